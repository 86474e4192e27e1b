// A page bitmap as PNG bytes (pages shown to AIs, the page tool), and PNG
// bytes back as a bitmap (the tests that compare pictures).
#pragma once
#include <string>

#include "output/raster_primitives.h"

namespace qv::render {

// "" when it can't be encoded: no pixels, or fewer bytes than its size needs.
std::string EncodePng(const Bitmap& bitmap);
// false when the bytes aren't a PNG or JPEG picture that can be read.
bool DecodePng(const std::string& bytes, Bitmap& out);

} // namespace qv::render
