#include "output/bitmap_png.h"

#include <climits>

#include "core/png_encoder.h"
#include "stb_image.h"

namespace qv::render {

std::string EncodePng(const Bitmap& bitmap)
{
    if (bitmap.width < 1 || bitmap.height < 1 || bitmap.width > INT_MAX / 3
        || bitmap.pixels.size() / 3 / size_t(bitmap.width) < size_t(bitmap.height))
        return {};
    return png::Encode(bitmap.pixels.data(), bitmap.width, bitmap.height, 3, size_t(bitmap.width) * 3);
}

bool DecodePng(const std::string& bytes, Bitmap& out)
{
    out = Bitmap{};
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  int(bytes.size()), &w, &h, &channels, 3);
    if (!pixels)
        return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + size_t(w) * size_t(h) * 3);
    stbi_image_free(pixels);
    return true;
}

} // namespace qv::render
