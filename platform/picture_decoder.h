// Picture files the bundled decoder can't read, decoded by the system's
// imaging component.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/decode_picture.h"

namespace qv::platform {

// A whole image file in memory to 8-bit RGBA, width x height x 4 bytes, the
// first frame of an animation. Files of 2 GiB or more, a side of 0 and
// pictures over render::kMaxDecodedPixels are refused, the last from the
// header before any pixel is decoded. On failure width and height are 0, and
// refusal (when given) says whether the picture was too large (with its size,
// when the decoder tells it) or memory ran out.
bool DecodePictureWic(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels,
    render::DecodeRefusal* refusal = nullptr);

} // namespace qv::platform
