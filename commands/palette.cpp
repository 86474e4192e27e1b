/*
 * Matches filter words against commands, keeps list rows in range and turns a run's result into a
 * message and a decision to close. Nothing is stored between calls, and the indices returned for a
 * filter hold only while the command list keeps its order.
 */
#include "commands/palette.h"

#include <algorithm>

#include "core/text.h"

namespace qv::cmd {

bool IsPaletteLine(std::string_view filter)
{
    return filter.find('=') != std::string_view::npos;
}

std::vector<int> PaletteMatches(const std::vector<Command>& commands, std::string_view filter)
{
    std::string lower = ToLower(std::string(filter));
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < lower.size()) {
        size_t end = lower.find(' ', at);
        if (end == std::string::npos)
            end = lower.size();
        // These views point into lower, which must stay unchanged while words is in use.
        std::string_view word(lower.data() + at, end - at);
        // Two blanks in a row give an empty word, dropped here; "zoom level=3" searches for "zoom"
        // alone.
        if (!word.empty() && word.find('=') == std::string_view::npos)
            words.push_back(word);
        at = end + 1;
    }
    std::vector<int> found;
    for (size_t i = 0; i < commands.size(); i++) {
        std::string haystack = ToLower(commands[i].name + " " + commands[i].title);
        // all_of is true for no words, so an empty filter finds every command.
        bool all = std::all_of(words.begin(), words.end(),
            [&](std::string_view w) { return haystack.find(w) != std::string::npos; });
        if (all)
            found.push_back(static_cast<int>(i));
    }
    return found;
}

int ClampPaletteRow(int selected, size_t matches)
{
    // std::clamp needs low <= high, and no matches would make high -1.
    if (matches == 0)
        return 0;
    return std::clamp(selected, 0, static_cast<int>(matches) - 1);
}

int PaletteRows(size_t matches)
{
    // The minimum is taken as size_t, before the cast, so a huge count can't turn negative.
    return std::clamp(static_cast<int>(std::min<size_t>(matches, kPaletteRows)), 1, kPaletteRows);
}

std::string PaletteResultText(const Result& result)
{
    std::string text = result.text.empty() ? "Done." : result.text;
    return result.ok ? text : "\xE2\x9A\xA0 " + text; // U+26A0 warning sign
}

bool PaletteClosesAfter(const Result& result, bool readOnly)
{
    return result.ok && result.text.find('\n') == std::string::npos && !readOnly;
}

} // namespace qv::cmd
