#include "editor/word_lists.h"

#include <cstdint>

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

bool IsKnownWord(std::string_view word, const WordSet& dictionary, const WordSet* ownWords)
{
    const std::string exact(word);
    const std::string lower = ToLower(exact);
    auto holds = [&](const WordSet& set) { return set.words.count(exact) || set.words.count(lower); };
    return holds(dictionary) || (ownWords && holds(*ownWords));
}

namespace {

// Bytes of the word character at text[at], 0 when there is none: ASCII
// letters, ' - _ ` and U+00C0 to U+017F less the multiplication and
// division signs.
size_t WordCharacter(std::string_view text, size_t at)
{
    const uint8_t c = uint8_t(text[at]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '-' || c == '_' || c == '`')
        return 1;
    if (c < 0xC3 || c > 0xC5 || at + 1 >= text.size())
        return 0;
    const uint8_t next = uint8_t(text[at + 1]);
    if (next < 0x80 || next > 0xBF || (c == 0xC3 && (next == 0x97 || next == 0xB7)))
        return 0;
    return 2;
}

} // namespace

std::string LeadingWord(std::string_view text)
{
    size_t end = 0;
    while (end < text.size())
        if (size_t n = WordCharacter(text, end))
            end += n;
        else
            break;
    if (end > 0 && text[end - 1] == '\'')
        end--;
    return std::string(text.substr(0, end));
}

} // namespace qv::spelling
