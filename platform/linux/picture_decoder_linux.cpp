#include "platform/picture_decoder.h"

#include <climits>

#include "stb_image.h"

namespace qv::platform {

// Debian's stb_image carries every decoder it has (BMP, GIF, TGA, PSD, PNM
// besides PNG and JPEG), which covers the formats here that need no codec.
bool DecodePictureWic(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels)
{
    width = height = 0;
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int w = 0, h = 0, channels = 0;
    // From the header first: no pixel memory for a size that is refused.
    if (!stbi_info_from_memory(data, int(bytes.size()), &w, &h, &channels) || w < 1 || h < 1
        || int64_t(w) * h > 200'000'000)
        return false;
    unsigned char* rgba = stbi_load_from_memory(data, int(bytes.size()), &w, &h, &channels, 4);
    if (!rgba)
        return false;
    pixels.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
    stbi_image_free(rgba);
    width = w;
    height = h;
    return true;
}

} // namespace qv::platform
