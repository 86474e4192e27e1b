#include "editor/title_translations.h"

#include "core/text.h"

namespace qv::spelling {

void ParseTranslations(TitleTranslations& table, std::string_view text)
{
    for (std::string_view line : SplitLines(text)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        // Only spaces go from the front: a leading TAB is an empty title.
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty())
            continue;
        const std::vector<std::string_view> fields = SplitAt(line, '\t');
        if (fields.size() < 2 || fields[0].empty())
            continue;
        table[std::string(fields[0])] = std::vector<std::string>(fields.begin() + 1, fields.end());
    }
}

} // namespace qv::spelling
