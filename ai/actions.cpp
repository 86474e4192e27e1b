/*
 * Turns the school's stored actions text into a list and back, with the built-in list standing in
 * when the text holds no action. ParseActions and FormatActions share one line form and one limit,
 * so a change to either must be matched in the other.
 */
#include "ai/actions.h"

namespace qv::ai {

const std::vector<Action>& DefaultActions()
{
    static const std::vector<Action> defaults = [] {
        std::vector<Action> list;
        for (const char* words : {"using different words", "as if they wrote it about themself", "with more enthusiasm",
                 "reversing the meaning", "reducing the word count", "with more feeling", "in a more sarcastic style",
                 "making each sentence rhyme", "in Spanish", "as a poem", "as a fairy tale",
                 "as the plot of a horror movie", "in a suspenseful and mysterious style", "in the style of a pirate",
                 "more formal", "less formal"})
            list.push_back({true, words});
        return list;
    }();
    return defaults;
}

std::vector<Action> ParseActions(std::string_view text)
{
    std::vector<Action> actions;
    size_t at = 0;
    // The limit counts actions, not lines. "1in Spanish\r\n0as a poem" gives an offered "in
    // Spanish" and an unoffered "as a poem"; the empty line between CR and LF is under two bytes
    // and is skipped.
    while (at < text.size() && actions.size() < kMaxActions) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.size() >= 2)
            actions.push_back({line[0] == '1', std::string(line.substr(1))});
        at = end + 1;
    }
    if (actions.empty())
        return DefaultActions();
    return actions;
}

std::string FormatActions(const std::vector<Action>& actions)
{
    std::string out;
    size_t written = 0;
    for (const Action& action : actions) {
        if (action.words.empty())
            continue;
        // Tested after the wordless actions are passed over, so they don't use up the limit.
        if (written++ == kMaxActions)
            break;
        out += action.offered ? '1' : '0';
        for (char c : action.words)
            if (c != '\r' && c != '\n')
                out += c;
        out += '\r';
    }
    return out;
}

std::vector<std::string> OfferedActions(std::string_view text)
{
    std::vector<std::string> out;
    // An empty text offers all the defaults, but one whose actions are all marked "0" offers none.
    for (const Action& action : ParseActions(text))
        if (action.offered)
            out.push_back(action.words);
    return out;
}

} // namespace qv::ai
