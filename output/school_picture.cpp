#include "output/school_picture.h"

#include <algorithm>

#include "core/png_encoder.h"
#include "stb_image_write.h"

namespace qv {

namespace {

// The first source index under each of n new pixels across a side of size
// source pixels, and one past the last; every new pixel covers at least one.
std::vector<int> BoxEdges(int size, int n)
{
    std::vector<int> edges(size_t(n) + 1);
    for (int i = 0; i <= n; i++)
        edges[size_t(i)] = int(int64_t(i) * size / n);
    for (int i = 0; i < n; i++)
        if (edges[size_t(i) + 1] <= edges[size_t(i)])
            edges[size_t(i) + 1] = edges[size_t(i)] + 1;
    return edges;
}

} // namespace

void WriteToString(void* context, void* data, int size)
{
    if (size > 0)
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

void ShrinkPicture(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (width < 1 || height < 1 || int64_t(width) * height < kShrinkFrom
        || rgba.size() < size_t(width) * size_t(height) * 4)
        return;
    double scale = 1;
    int w = width, h = height;
    while (int64_t(w) * h >= kShrinkFrom) {
        scale /= 1.1;
        w = std::max(1, int(width * scale));
        h = std::max(1, int(height * scale));
    }
    const std::vector<int> xs = BoxEdges(width, w), ys = BoxEdges(height, h);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    std::vector<uint32_t> sums(size_t(w) * 4);
    for (int y = 0; y < h; y++) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y0 = ys[size_t(y)], y1 = std::min(ys[size_t(y) + 1], height);
        for (int sy = y0; sy < y1; sy++) {
            const uint8_t* row = rgba.data() + size_t(sy) * size_t(width) * 4;
            for (int x = 0; x < w; x++) {
                uint32_t* sum = &sums[size_t(x) * 4];
                const int x1 = std::min(xs[size_t(x) + 1], width);
                for (int sx = xs[size_t(x)]; sx < x1; sx++) {
                    const uint8_t* p = row + size_t(sx) * 4;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    sum[3] += p[3];
                }
            }
        }
        uint8_t* dest = out.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; x++) {
            const uint32_t count = uint32_t((y1 - y0) * (std::min(xs[size_t(x) + 1], width) - xs[size_t(x)]));
            for (int c = 0; c < 4; c++)
                dest[size_t(x) * 4 + size_t(c)] = uint8_t(sums[size_t(x) * 4 + size_t(c)] / count);
        }
    }
    rgba = std::move(out);
    width = w;
    height = h;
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
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; i++) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    const std::string png = png::Encode(rgb.data(), width, height, 3, size_t(width) * 3);
    std::string jpeg;
    stbi_write_jpg_to_func(WriteToString, &jpeg, width, height, 3, rgb.data(), 90);
    if (png.empty())
        return jpeg;
    return !jpeg.empty() && jpeg.size() < png.size() ? jpeg : png;
}

} // namespace qv
