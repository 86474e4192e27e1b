// Small byte-wise text helpers (C locale: only ASCII is touched).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Without leading and trailing isspace bytes (space, \t \n \v \f \r).
std::string Trim(std::string_view text);
// Without leading and trailing space, tab, CR and LF only: other white
// space (form feed, no-break space) is kept.
std::string TrimBlanks(std::string_view text);
// A hexadecimal digit's value (either case); -1 for any other byte.
int HexDigitValue(char c);
// A to Z become a to z; every other byte stays.
std::string ToLower(std::string text);
// Same length and the same bytes once A-Z are folded to a-z.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The UTF-8 bytes of a code point below 0x200000, written as they come:
// callers that must not write surrogates or zero bytes replace them first.
void AppendUtf8(std::string& out, uint32_t code);

// The text as valid UTF-8: every sequence that isn't one code point in its
// shortest form (a stray or cut-short byte, an overlong form, a surrogate,
// past U+10FFFF) becomes U+FFFD; valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// The text's lines, split at every CR and every LF: CR LF gives an empty
// line between, which callers that skip empty lines never see.
std::vector<std::string_view> SplitLines(std::string_view text);
// The text's fields between every separator, empty ones kept: "a||b" gives
// "a", "" and "b"; "" gives one empty field.
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

// A number read as strtod reads it in the C locale, whatever locale the
// process is in: leading isspace bytes skipped, an optional sign, then a
// decimal form with an optional exponent, a "0x" hexadecimal form, or "inf"
// and "nan". Returns how many bytes it took (0 when no number starts the
// text; value is then 0). Too large a number gives an infinity and too
// small a one 0, as strtod gives them.
size_t ReadNumberC(std::string_view text, double& value);

// A number as text, the same on every computer: "%.0f" when it is integral
// and below 1e15 in size, else "%.17g" (C locale).
std::string NumberText(double value);

} // namespace qv
