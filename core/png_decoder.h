// PNG files read with zlib: every colour type, bit depth and the interlaced
// form, to 8-bit RGBA.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace qv::png {

// True when the bytes begin with PNG's signature.
bool IsPng(std::string_view bytes);

// The picture's size from its header, without decoding; false when the
// header isn't a PNG's.
bool Measure(std::string_view bytes, int& width, int& height);

// The pixels as 8-bit RGBA, rows top to bottom: 16-bit channels give their
// high byte, fewer bits are scaled up, a palette and its transparency are
// looked up. False for a damaged file or one of more than maxPixels pixels;
// rgba is then left as it was.
bool DecodeRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, int64_t maxPixels);

} // namespace qv::png
