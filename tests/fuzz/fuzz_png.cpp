// Random bytes into the PNG reader. Whatever it reads must come back the
// same through the writer and the reader again.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/png_decoder.h"
#include "core/png_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!qv::png::DecodeRgba(input, w, h, rgba, 1 << 20)) return 0;
    if (w < 1 || h < 1 || rgba.size() != size_t(w) * size_t(h) * 4) abort();
    const std::string png = qv::png::Encode(rgba.data(), w, h, 4, size_t(w) * 4);
    int w2 = 0, h2 = 0;
    std::vector<uint8_t> again;
    if (!qv::png::DecodeRgba(png, w2, h2, again, 1 << 20) || w2 != w || h2 != h || again != rgba) abort();
    return 0;
}
