// The columns of a Columns part across the room between two x positions.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

namespace qv::layout {

// One (x0, x1) per column from a widths text such as "600,0,0": widths
// separated by ","; a blank text is two equal shares; at most 8 columns. A
// width above 0 is fixed (scaled down when the fixed widths don't fit), 0 or
// below a share of what is left. Every column is at least 100 wide.
std::vector<std::pair<float, float>> ColumnSpans(std::string_view widths, float left, float right, float gap);

} // namespace qv::layout
