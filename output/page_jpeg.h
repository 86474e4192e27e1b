// A page picture as one baseline JPEG at quality 90, made by the JPEG
// encoder in bands of rows at once: each band is encoded on a thread of its
// own and the bands' coded data are joined with restart markers, so the
// file decodes to exactly the pixels of a single-pass encoding.
#pragma once
#include <string>

namespace qv::pdf {

// rgb: width x height pixels, three bytes each, rows top to bottom. bands
// 0 lets the processor count decide. Empty when encoding fails.
std::string EncodeJpegInBands(const unsigned char* rgb, int width, int height, int bands = 0);

} // namespace qv::pdf
