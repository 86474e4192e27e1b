// Small texts of the layouts: names that can be a file's, and the school's
// variables text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace layout {

// Only ASCII letters, digits, space, "-", "/" and "_", trimmed.
std::string CleanName(std::string_view text);

} // namespace layout

namespace page {

// A whole number as layouts write them: after spaces and tabs, one sign, then
// digits up to the first other byte; the size stops growing at 100000000.
// 0 when nothing reads.
int64_t ParseNumber(std::string_view text);

} // namespace page

// The variables text (key=value lines) with each key set: the key's line is
// replaced (keys compared trimmed and without case), a new key is appended.
// Line breaks in a value become spaces; blank lines are dropped and lines
// joined by CR LF.
std::string MergeVariables(std::string_view variables, const std::vector<std::pair<std::string, std::string>>& values);

} // namespace qv
