/*
 * Sorts 16-bit characters into classes and converts them to and from UTF-8. The class tests answer
 * ASCII directly and search sorted range tables for the rest. The decoder reports at least one
 * byte per character, even for malformed input, so a loop that advances by that count ends.
 */
#include "texteditor/chars.h"

#include <algorithm>

#include "texteditor/unicode_tables.h"

namespace qv::texteditor {

using namespace tables;

// The range from first to last that holds c, or null.
template <class Range>
static const Range* rangeOf(std::span<const Range> ranges, char16_t c)
{
    // Finds the first range that starts beyond c; the only candidate is the one before it. The
    // tables must therefore be sorted and free of overlaps.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c, [](char16_t v, const Range& r) { return v < r.first; });
    if (it == ranges.begin() || c > (--it)->last)
        return nullptr;
    return &*it;
}

static bool inRanges(std::span<const CharRange> ranges, char16_t c)
{
    const CharRange* r = rangeOf(ranges, c);
    // With stride 2 a range holds every second character from its first: first + 2 is in, first +
    // 1 is not.
    return r && (c - r->first) % r->stride == 0;
}

static bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
static bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isWhiteSpace(char16_t c)
{
    if (c < 0x7F)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return inRanges(whiteSpace, c);
}

bool isWordChar(char16_t c)
{
    if (c < 0x7F)
        return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
    return inRanges(wordChars, c);
}

bool isIdentifierStart(char16_t c)
{
    if (c < 0x7F)
        return isAsciiLetter(c) || c == u'_';
    return inRanges(identifierStart, c);
}

bool isIdentifierChar(char16_t c)
{
    if (c < 0x7F)
        return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
    return inRanges(identifierChars, c);
}

char16_t toLowerChar(char16_t c)
{
    if (c < 0x7F)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    const CaseRange* r = rangeOf(caseMapping, c);
    return r ? char16_t(c + r->toLower) : c;
}

int columnWidth(char16_t c)
{
    if (c < 0x1100)
        return 1;
    return rangeOf(wide, c) ? 2 : 1;
}

int encodeUtf8Char(char16_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    // U+00E9 becomes C3 A9: the upper bits go in the first byte, the lower six in the second.
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
}

void appendUtf8(std::string& out, char16_t c)
{
    char bytes[3];
    out.append(bytes, size_t(encodeUtf8Char(c, bytes)));
}

Utf8Char decodeUtf8(std::string_view text, size_t at)
{
    unsigned char c = (unsigned char)text[at];
    if (c < 0x80)
        return {char16_t(c), 1};
    // 0 marks a byte that can't start a sequence, such as a stray continuation byte; it is
    // consumed alone.
    size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0)
        return {u'\uFFFD', 1};
    // Only continuation bytes belong to the sequence.
    size_t n = 1;
    // For E2 82 41 this stops at n = 2: the two bytes become one U+FFFD and the 41 is read next as
    // A.
    while (n < length && at + n < text.size() && ((unsigned char)text[at + n] & 0xC0) == 0x80)
        n++;
    if (n < length || length == 4)
        return {u'\uFFFD', n};
    auto next = [&](size_t i) { return char16_t((unsigned char)text[at + i] & 0x3F); };
    if (length == 2)
        return {char16_t((c & 0x1F) << 6 | next(1)), 2};
    return {char16_t((c & 0x0F) << 12 | next(1) << 6 | next(2)), 3};
}

std::u16string decodeUtf8(std::string_view text)
{
    std::u16string units;
    for (size_t i = 0; i < text.size();) {
        Utf8Char u = decodeUtf8(text, i);
        units.push_back(u.codepoint);
        i += u.bytes;
    }
    return units;
}

} // namespace qv::texteditor
