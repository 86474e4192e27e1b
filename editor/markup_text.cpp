/*
 * Searches and rewrites texts for the markup readers. Both public replace functions share
 * ReplaceAll and differ only in the search they pass in, which must return npos when nothing is
 * left. StraightApostrophes stands apart and works on the UTF-8 bytes directly.
 */
#include "editor/markup_text.h"

namespace qv {

std::string StraightApostrophes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        // Both quotes take three bytes in UTF-8, E2 80 98 and E2 80 99. The loop's own step adds
        // the third byte to the i += 2 below.
        if (text[i] == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80'
            && (text[i + 2] == '\x98' || text[i + 2] == '\x99')) {
            out += '\'';
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace markup {

std::string LowerCopy(std::string_view text)
{
    return ToLower(std::string(text));
}

size_t FindNoCase(std::string_view text, std::string_view piece, size_t from)
{
    // Besides refusing an empty piece, this keeps the subtraction for last from wrapping below
    // zero.
    if (piece.empty() || piece.size() > text.size())
        return std::string_view::npos;
    const char first = LowerAscii(piece[0]);
    const char firstUpper = IsAsciiLetter(first) ? static_cast<char>(first - 'a' + 'A') : first;
    const size_t last = text.size() - piece.size();
    for (size_t i = from; i <= last; i++) {
        if (text[i] != first && text[i] != firstUpper)
            continue;
        size_t k = 1;
        while (k < piece.size() && LowerAscii(text[i + k]) == LowerAscii(piece[k]))
            k++;
        if (k == piece.size())
            return i;
    }
    return std::string_view::npos;
}

// One pass that copies the text with each match replaced; a text without a
// match is left untouched, which is the common case for most codes.
template <typename Find>
static void ReplaceAll(std::string& text, std::string_view code, std::string_view value, Find find)
{
    // An empty code would be found at the same place again and again, and the loop below wouldn't
    // end.
    if (code.empty())
        return;
    size_t at = find(text, code, 0);
    if (at == std::string_view::npos)
        return;
    std::string out;
    out.reserve(text.size() + value.size());
    size_t from = 0;
    while (at != std::string_view::npos) {
        out.append(text, from, at - from);
        out.append(value);
        // Continues in the old text behind the match, so a value that contains its own code isn't
        // replaced again.
        from = at + code.size();
        at = find(text, code, from);
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

void ReplaceAllNoCase(std::string& text, std::string_view code, std::string_view value)
{
    ReplaceAll(text, code, value,
        [](std::string_view t, std::string_view c, size_t from) { return FindNoCase(t, c, from); });
}

void ReplaceAllExact(std::string& text, std::string_view code, std::string_view value)
{
    ReplaceAll(text, code, value,
        [](std::string_view t, std::string_view c, size_t from) { return t.find(c, from); });
}

} // namespace markup
} // namespace qv
