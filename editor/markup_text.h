// Byte-wise text helpers of the markup readers and converters. Only ASCII
// letters fold; every other byte must match exactly.
#pragma once
#include <string>
#include <string_view>

#include "core/text.h" // EqualsNoCase

namespace qv {

// Curly single quotes (U+2018, U+2019) become "'"; a cut-off sequence stays.
std::string StraightApostrophes(std::string_view text);

namespace markup {

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view TrimView(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsAsciiSpace(text[b]))
        b++;
    while (e > b && IsAsciiSpace(text[e - 1]))
        e--;
    return text.substr(b, e - b);
}
std::string LowerCopy(std::string_view text);
// Where piece starts in text at or after from, letters compared without
// case; npos when nowhere. An empty piece is never found.
size_t FindNoCase(std::string_view text, std::string_view piece, size_t from = 0);
// Every occurrence of code (never empty) in text becomes value, letters of
// the code compared without case; the search resumes after each value.
void ReplaceAllNoCase(std::string& text, std::string_view code, std::string_view value);
// ReplaceAllNoCase with the code's case kept exact.
void ReplaceAllExact(std::string& text, std::string_view code, std::string_view value);

} // namespace markup
} // namespace qv
