/*
 * Passes bitmaps of three bytes a pixel to the shared PNG encoder, and cuts decoded four-byte
 * pixels back to three.
 */
#include "output/bitmap_png.h"

#include <climits>
#include <cstring>
#include <vector>

#include "core/decode_picture.h"
#include "core/png_encoder.h"

namespace qv::render {

std::string EncodePng(const Bitmap& bitmap)
{
    // The width limit keeps width * 3 within an int. Dividing the byte count avoids an overflowing
    // product: 2 x 2 with 11 bytes gives 11 / 3 / 2 = 1 row, fewer than 2, and is refused.
    if (bitmap.width < 1 || bitmap.height < 1 || bitmap.width > INT_MAX / 3
        || bitmap.pixels.size() / 3 / size_t(bitmap.width) < size_t(bitmap.height))
        return {};
    return png::Encode(bitmap.pixels.data(), bitmap.width, bitmap.height, 3, size_t(bitmap.width) * 3);
}

bool DecodePng(const std::string& bytes, Bitmap& out)
{
    // Emptied first, so a failure leaves no old picture behind.
    out = Bitmap{};
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!DecodeToRgba(bytes, w, h, rgba))
        return false;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * size_t(h) * 3);
    // Drops the fourth byte, alpha, without blending.
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; i++)
        std::memcpy(&out.pixels[i * 3], &rgba[i * 4], 3);
    return true;
}

} // namespace qv::render
