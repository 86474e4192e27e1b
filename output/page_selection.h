// Which pages of each pupil's report an output job prints or saves, read
// from the pages-to-print text ("all", "odd", "1-3", "3-1", "blank" ...).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv::page {

// The page indexes to output, in order, for a report whose last page index
// is last; -1 is a blank page. Never fails: what it can't read is ignored,
// and no index below 0 other than the blank's ever comes out.
std::vector<int32_t> ParsePageSelection(const std::string& text, int32_t last);

} // namespace qv::page
