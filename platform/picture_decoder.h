// Picture files the bundled decoder can't read, decoded by the system's
// imaging component.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv::platform {

// A whole image file in memory to 8-bit RGBA, width x height x 4 bytes, the
// first frame of an animation. Files of 2 GiB or more, a side of 0 and
// pictures over 200,000,000 pixels are refused. On failure width and height
// are 0.
bool DecodePictureWic(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels);

} // namespace qv::platform
