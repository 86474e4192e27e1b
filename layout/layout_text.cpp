/*
 * Cleans names, reads whole numbers and sets keys in the variables text; the functions share no
 * state. MergeVariables splits the text into lines with a comparison key each, applies the values
 * one by one to that list and joins it again. Lines it doesn't replace therefore keep their
 * spelling and order.
 */
#include "layout/layout_text.h"

#include <algorithm>

#include "core/text.h"

namespace qv {

namespace layout {

std::string CleanName(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (letter || digit || c == ' ' || c == '-' || c == '/' || c == '_')
            kept += c;
    }
    // Trimmed after the filter, because a dropped character can leave a space at the end: "Year 3
    // !" is "Year 3 " at this point.
    return Trim(kept);
}

} // namespace layout

namespace page {

int64_t ParseNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        i++;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Capping at each digit keeps value * 10 + 9 far inside int64_t however long the number is;
    // further digits are read but change nothing.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 100000000);
    return negative ? -value : value;
}

} // namespace page

std::string MergeVariables(std::string_view variables, const std::vector<std::pair<std::string, std::string>>& values)
{
    struct Line {
        std::string key; // trimmed, lower-case; "" for a line without "="
        std::string text;
    };
    std::vector<Line> lines;
    while (!variables.empty()) {
        size_t end = variables.find_first_of("\r\n");
        std::string_view line = variables.substr(0, end);
        // CR LF leaves an empty piece between its two bytes, which the blank check drops.
        variables.remove_prefix(end == std::string_view::npos ? variables.size() : end + 1);
        if (Trim(line).empty())
            continue;
        size_t equals = line.find('=');
        lines.push_back({equals == std::string_view::npos ? std::string() : ToLower(Trim(line.substr(0, equals))),
                         std::string(line)});
    }

    for (const auto& [key, value] : values) {
        const std::string wanted = ToLower(Trim(key));
        // One line per key: a line break can't be held, so it becomes a space.
        std::string text = Trim(key) + "=" + value;
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        bool done = false;
        for (size_t i = 0; i < lines.size();) {
            // An empty key must not match, or it would overwrite the lines without "=", whose key
            // is empty too. With "A=1", "b=2", "a=3" and a set to 9, the first line becomes "a=9"
            // and the third is erased.
            if (wanted.empty() || lines[i].key != wanted) {
                i++;
            } else if (!done) {
                lines[i++].text = text;
                done = true;
            } else {
                // A later line of the same key would win when read back.
                lines.erase(lines.begin() + std::ptrdiff_t(i));
            }
        }
        if (!done)
            lines.push_back({wanted, text});
    }

    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += "\r\n";
        out += lines[i].text;
    }
    return out;
}

} // namespace qv
