// A PNG, JPEG, BMP or GIF file in memory decoded to 8-bit RGBA pixels.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::render {

// Larger pictures are refused unread, by every decoder of the program and
// of the system: a picture this size is already 400 MB of pixels.
inline constexpr int64_t kMaxDecodedPixels = 100'000'000;

// Why a decoder gave no picture, for a caller that says so: the size the
// header gave when it was over kMaxDecodedPixels (0 by 0 when it wasn't, or
// the decoder couldn't tell), or memory running out part-way.
struct DecodeRefusal {
    int64_t width = 0;
    int64_t height = 0;
    bool outOfMemory = false;

    bool Any() const { return outOfMemory || (width > 0 && height > 0); }
};

// The sentence for a refusal; "" when it is neither of the two.
std::string RefusalText(const DecodeRefusal& refusal);
// The same as a reason for a caller's sentence ("The picture wasn't added: "
// and the reason): small first letter, no full stop.
std::string RefusalReason(const DecodeRefusal& refusal);

// Records a picture of width by height as too large in refusal (when given);
// false when it isn't.
bool RefusedAsTooLarge(int64_t width, int64_t height, DecodeRefusal* refusal);

// The picture's size from its header, without decoding; false when the bytes
// are no picture DecodeToRgba reads.
bool MeasurePicture(std::string_view bytes, int& width, int& height);

// Rows top down, width x height x 4 bytes; 16-bit channels keep their high
// byte; a GIF gives its first frame. False when the bytes don't decode, hold
// more than kMaxDecodedPixels (known from the header) or need more memory
// than there is; rgba is then left as it was, or emptied when memory ran out.
// Why, when it was one of the last two, goes into refusal when given.
bool DecodeToRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba,
    DecodeRefusal* refusal = nullptr);

// The pixels DecodeToRgba gives, lent to read where the decoder left them,
// for a caller that keeps only something made from them (a smaller picture):
// a large picture isn't copied whole first. False, with read not called, where
// DecodeToRgba is false; false too when read runs out of memory.
bool ReadDecoded(std::string_view bytes, const std::function<void(const uint8_t* rgba, int width, int height)>& read,
    DecodeRefusal* refusal = nullptr);

} // namespace qv::render
