#include "editor/word_lists.h"

#include "core/text.h"

namespace qv::spelling {

void LoadWordList(WordSet& set, std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    for (std::string_view line : SplitLines(text)) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (!line.empty() && line[0] != '#')
            set.words.emplace(line);
    }
}

std::string JoinWords(const WordSet& set)
{
    std::string text;
    bool first = true;
    for (const std::string& word : set.words) { // a std::set is in byte order already
        if (!first)
            text += '\r';
        first = false;
        text += word;
    }
    return text;
}

} // namespace qv::spelling
