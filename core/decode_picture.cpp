#include "core/decode_picture.h"

#include <climits>
#include <cstdint>

#include "core/png_decoder.h"
#include "stb_image.h"

namespace qv::render {

bool MeasurePicture(std::string_view bytes, int& width, int& height)
{
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    if (png::IsPng(bytes))
        return png::Measure(bytes, width, height);
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &width,
               &height, &channels)
        && width >= 1 && height >= 1;
}

bool DecodeToRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba)
{
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    if (png::IsPng(bytes))
        return png::DecodeRgba(bytes, width, height, rgba, kMaxDecodedPixels);
    // Measured first: a file claiming a vast size is refused before any
    // pixel memory is taken.
    int w = 0, h = 0, channels = 0;
    if (!MeasurePicture(bytes, w, h) || int64_t(w) * h > kMaxDecodedPixels)
        return false;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels)
        return false;
    width = w;
    height = h;
    rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace qv::render
