// PNG files written with zlib: 8 bits a channel, each row with the filter
// that leaves it smallest.
#pragma once
#include <cstdint>
#include <string>

namespace qv::png {

// The PNG of width x height pixels of 1 (grey), 2 (grey, alpha), 3 (RGB) or
// 4 (RGBA) channels, rows top to bottom, stride bytes apart. Empty for a
// picture without pixels or when compression fails.
std::string Encode(const uint8_t* pixels, int width, int height, int channels, size_t stride);

} // namespace qv::png
