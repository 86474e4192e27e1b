// A school picture made ready to send: shrunk to what a report page needs,
// then encoded as the smaller of a PNG and a JPEG (a PNG whenever it has
// transparency).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/decode_picture.h"

namespace qv {

// Pictures of this many pixels or more are shrunk below it.
inline constexpr int64_t kShrinkFrom = 786432;

// RGBA rows top down, changed in place: from kShrinkFrom pixels up, the
// scale goes from 1 down by steps of 1/1.1 until the whole-number sides
// multiply to less than kShrinkFrom (each side at least 1); each new pixel
// is the average, rounded down, of the source pixels under it.
void ShrinkPicture(std::vector<uint8_t>& rgba, int& width, int& height);

// render::DecodeToRgba and then ShrinkPicture, shrunk straight from the
// decoder's pixels so that a large picture is never copied whole. False when
// the bytes don't decode (refusal, when given, says when it was for the
// picture's size or for memory); rgba is then left as it was.
bool DecodeShrunk(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba,
    render::DecodeRefusal* refusal = nullptr);

// The encoders' write callback: appends size bytes of data to the
// std::string at context.
void WriteToString(void* context, void* data, int size);

// A PNG with alpha when any alpha byte isn't 255 (every fourth byte of the
// whole vector, extra bytes past the picture included); otherwise the smaller
// of a PNG without alpha and a JPEG of quality 90 (the PNG when equal).
// Empty for a size below 1 x 1 or fewer pixels than the size needs.
std::string EncodePicture(const std::vector<uint8_t>& rgba, int width, int height);

} // namespace qv
