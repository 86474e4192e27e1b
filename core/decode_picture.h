// A PNG, JPEG, BMP or GIF file in memory decoded to 8-bit RGBA pixels.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace qv::render {

// Larger pictures are refused unread.
inline constexpr int64_t kMaxDecodedPixels = 100'000'000;

// The picture's size from its header, without decoding; false when the bytes
// are no picture DecodeToRgba reads.
bool MeasurePicture(std::string_view bytes, int& width, int& height);

// Rows top down, width x height x 4 bytes; 16-bit channels keep their high
// byte; a GIF gives its first frame. False when the bytes don't decode or
// hold more than kMaxDecodedPixels; rgba is then left as it was.
bool DecodeToRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba);

// The pixels DecodeToRgba gives, lent to read where the decoder left them,
// for a caller that keeps only something made from them (a smaller picture):
// a large picture isn't copied whole first. False, with read not called, where
// DecodeToRgba is false.
bool ReadDecoded(std::string_view bytes, const std::function<void(const uint8_t* rgba, int width, int height)>& read);

} // namespace qv::render
