// Small byte-wise text helpers (C locale: only ASCII is touched).
#pragma once
#include <string>
#include <string_view>

namespace qv {

// Without leading and trailing isspace bytes (space, \t \n \v \f \r).
std::string Trim(std::string_view text);
// A to Z become a to z; every other byte stays.
std::string ToLower(std::string text);
// Same length and the same bytes once A-Z are folded to a-z.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace qv
