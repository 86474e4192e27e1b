/*
 * Joins an answer to a section's text without doubling spaces or putting a separator at the start
 * of a line. Both functions return a new string and leave their inputs alone.
 */
#include "ai/answer_text.h"

namespace qv::ai {

namespace {

bool LineBreak(char c) { return c == '\n' || c == '\r'; }

} // namespace

std::string AppendAnswer(const std::string& current, const std::string& answer, const std::string& separator)
{
    std::string out = current;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && !LineBreak(out.back()))
        out += separator;
    return out + answer;
}

std::string InsertAnswerAtCaret(const std::string& current, size_t caret, const std::string& answer,
                                const std::string& separator)
{
    size_t p = caret < current.size() ? caret : current.size();
    // With the caret at 4 in "He reads. She writes.", the full stop at 8 moves it to 9. A caret
    // after a space or line break isn't moved on.
    if (p > 0 && p < current.size() && current[p - 1] != ' ' && !LineBreak(current[p - 1])) {
        const size_t end = current.find_first_of(".!?\r\n", p);
        if (end == std::string::npos)
            p = current.size();
        else
            p = LineBreak(current[end]) ? end : end + 1;
    }
    while (p > 0 && current[p - 1] == ' ')
        p--;
    const std::string before = current.substr(0, p);
    size_t rest = p;
    // Spaces on both sides are dropped and the separators take their place, so a " " separator
    // gives "He reads. X She writes." for the answer "X".
    while (rest < current.size() && current[rest] == ' ')
        rest++;
    const std::string after = current.substr(rest);
    std::string out = before;
    if (!before.empty() && !LineBreak(before.back()))
        out += separator;
    out += answer;
    if (!after.empty() && !LineBreak(after.front()))
        out += separator;
    return out + after;
}

} // namespace qv::ai
