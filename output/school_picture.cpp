/*
 * Brings RGBA pictures below a pixel limit and encodes them for sending. ShrinkPicture, for pixels
 * already in memory, and DecodeShrunk, for a file's bytes, take their target from the same
 * ShrunkSize and average the same way, so both shrink alike. EncodePicture is the separate last
 * step and doesn't shrink anything.
 */
#include "output/school_picture.h"

#include <algorithm>

#include "core/box_average.h"
#include "core/decode_picture.h"
#include "core/png_encoder.h"
#include "stb_image_write.h"

namespace qv {

void WriteToString(void* context, void* data, int size)
{
    // The encoder may call this many times for one picture, so each piece is appended.
    if (size > 0)
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

namespace {

// The size ShrinkPicture gives a picture of width x height.
void ShrunkSize(int width, int height, int& w, int& h)
{
    double scale = 1;
    w = width;
    h = height;
    // Each step scales the original sides, so rounding doesn't build up. 1024 x 768 is exactly
    // kShrinkFrom and takes one step, to 930 x 698. The 64-bit product can't overflow.
    while (int64_t(w) * h >= kShrinkFrom) {
        scale /= 1.1;
        w = std::max(1, int(width * scale));
        h = std::max(1, int(height * scale));
    }
}

} // namespace

void ShrinkPicture(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (width < 1 || height < 1 || rgba.size() < size_t(width) * size_t(height) * 4)
        return;
    int w = 0, h = 0;
    ShrunkSize(width, height, w, h);
    if (w == width && h == height)
        return;
    rgba = BoxAverage(rgba.data(), width, height, w, h, Rounding::Down);
    width = w;
    height = h;
}

bool DecodeShrunk(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba,
    render::DecodeRefusal* refusal)
{
    return render::ReadDecoded(bytes, [&](const uint8_t* pixels, int w, int h) {
        int newW = 0, newH = 0;
        ShrunkSize(w, h, newW, newH);
        if (newW == w && newH == h)
            rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
        else
            rgba = BoxAverage(pixels, w, h, newW, newH, Rounding::Down);
        width = newW;
        height = newH;
    }, refusal);
}

std::string EncodePicture(const std::vector<uint8_t>& rgba, int width, int height)
{
    if (width < 1 || height < 1 || rgba.size() < size_t(width) * size_t(height) * 4)
        return {};
    const size_t pixels = size_t(width) * size_t(height);
    bool opaque = true;
    for (size_t i = 3; i < rgba.size() && opaque; i += 4)
        opaque = rgba[i] == 255;
    if (!opaque) {
        return png::Encode(rgba.data(), width, height, 4, size_t(width) * 4);
    }
    // With every alpha at 255 nothing is lost by dropping it, and JPEG can't hold it.
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; i++) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    // The JPEG first: the PNG is wanted only as long as it's no longer, so a
    // photograph's PNG is given up early.
    std::string jpeg;
    stbi_write_jpg_to_func(WriteToString, &jpeg, width, height, 3, rgb.data(), 90);
    // If the JPEG encoder gave nothing, the PNG has no length limit.
    std::string png =
        png::Encode(rgb.data(), width, height, 3, size_t(width) * 3, jpeg.empty() ? SIZE_MAX : jpeg.size());
    // An empty PNG means it was given up as longer than the JPEG.
    return png.empty() ? jpeg : png;
}

} // namespace qv
