// A page bitmap as PNG bytes, and PNG bytes back as a bitmap, for the tool
// and the tests that compare its pictures.
#pragma once
#include <string>

#include "output/raster_primitives.h"

namespace qv::pagetool {

// "" when it can't be encoded.
std::string EncodePng(const render::Bitmap& bitmap);
// false when the bytes aren't a picture stb_image reads.
bool DecodePng(const std::string& bytes, render::Bitmap& out);

} // namespace qv::pagetool
