#include "core/decode_picture.h"

#include <climits>
#include <cstdint>
#include <memory>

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

bool ReadDecoded(std::string_view bytes, const std::function<void(const uint8_t* rgba, int width, int height)>& read)
{
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    int w = 0, h = 0;
    if (png::IsPng(bytes)) {
        std::vector<uint8_t> rgba;
        if (!png::DecodeRgba(bytes, w, h, rgba, kMaxDecodedPixels))
            return false;
        read(rgba.data(), w, h);
        return true;
    }
    // Measured first: a file claiming a vast size is refused before any
    // pixel memory is taken.
    int channels = 0;
    if (!MeasurePicture(bytes, w, h) || int64_t(w) * h > kMaxDecodedPixels)
        return false;
    const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &w, &h,
                              &channels, 4),
        stbi_image_free);
    if (!pixels)
        return false;
    read(pixels.get(), w, h);
    return true;
}

bool DecodeToRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba)
{
    // A PNG is read straight into rgba.
    if (png::IsPng(bytes) && bytes.size() <= size_t(INT_MAX))
        return png::DecodeRgba(bytes, width, height, rgba, kMaxDecodedPixels);
    return ReadDecoded(bytes, [&](const uint8_t* pixels, int w, int h) {
        width = w;
        height = h;
        rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    });
}

} // namespace qv::render
