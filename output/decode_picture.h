// A PNG or JPEG file in memory decoded to 8-bit RGBA pixels.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace qv::render {

// Rows top down, width x height x 4 bytes; 16-bit channels keep their high
// byte. False when the bytes don't decode; rgba is then left as it was.
bool DecodeToRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba);

} // namespace qv::render
