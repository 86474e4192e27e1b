// PNG files written with zlib: 8 bits a channel, each row with the filter
// that leaves it smallest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qv::png {

// The PNG of width x height pixels of 1 (grey), 2 (grey, alpha), 3 (RGB) or
// 4 (RGBA) channels, rows top to bottom, stride bytes apart. Empty for a
// picture without pixels, when compression fails, or when the file would be
// longer than limit bytes (given up as soon as that is plain, for a caller
// that only wants the PNG if it is the smaller form).
std::string Encode(const uint8_t* pixels, int width, int height, int channels, size_t stride,
                   size_t limit = SIZE_MAX);

} // namespace qv::png
