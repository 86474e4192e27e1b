// layout.ini, the UI library's window layout, is ours to read and write: the
// library's own loader trusts its input (a table section with a negative
// column count makes it write outside its buffer), so the text is checked
// first, and it is written through the safe writer rather than by the library.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr const char* kLayoutIniFileName = "layout.ini";
// A real layout is a few kilobytes; far more is damage, and would slow the start.
inline constexpr uint64_t kMaxLayoutIniSize = 1 << 20;

// The text without what the library can't take safely: table sections whose
// name isn't an id and a column count of 1 to 63 (its column masks are 64
// bits wide), with their lines; column lines whose display or sort order falls
// outside the table, or whose sizes it can't scale by; and, when a table's
// columns have display orders, the lines of a column without one. Sections
// and numbers are judged as the library reads them: every line cut at its
// first zero byte (and passed on cut), types compared by the library's hash,
// orders in its 16 bits. Everything else is kept as it is.
std::string CleanLayoutIni(std::string_view text);

// Hands the cleaned text to the current UI context's settings loader.
void LoadLayoutIniText(std::string_view text);

} // namespace qv
