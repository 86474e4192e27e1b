// Folded booklets: which pages share each side of a sheet, and pages turned
// a quarter turn into one half of a sheet (two portrait pages on one
// portrait sheet). Bitmap::Rotate90, the same turn for a whole page, lives
// in booklet.cpp too.
#pragma once
#include <utility>
#include <vector>

#include "output/raster_primitives.h"

namespace qv {

// The page indexes of each sheet side in printing order, so that the folded
// stack reads from first to last; -1 is an empty half.
std::vector<std::pair<int, int>> ImposeBooklet(int pageCount);

namespace render {

// Copies page, turned a quarter turn, centred into the band of rows of sheet
// that starts at top and is bandHeight high; whatever doesn't fit is cut off
// and never reaches the other half. A null page leaves the band as it is.
void PlaceHalfSheet(Bitmap& sheet, int bandHeight, bool clockwise, const Bitmap* page, int top);

} // namespace render
} // namespace qv
