// The rows of a large reply read in one pass, as Outline reads them, for
// readers that take one row at a time and keep only what they need of it.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace qv::json {

// For each object among the items of the array that is the top object's
// first member named member (ignoring ASCII case), each is handed the pieces
// Outline(item, 1, ...) would list (the row first, then its members), and
// returns false to stop. NotJson where Parse would fail: the rows handed
// over before the fault are what they were. Whole also when there is no
// such array.
enum class RowsRead { Whole, Stopped, NotJson };
using RowVisitor = std::function<bool(const std::vector<Piece>& row)>;
RowsRead EachRow(std::string_view text, std::string_view member, const RowVisitor& each);

} // namespace qv::json
