#include "core/box_average.h"

#include <algorithm>
#include <cstddef>

namespace qv {

namespace {

// The first source pixel under each of n new pixels along a side of size,
// and one past the last.
std::vector<int> BoxEdges(int size, int n)
{
    std::vector<int> edges(size_t(n) + 1);
    for (int i = 0; i <= n; i++)
        edges[size_t(i)] = int(int64_t(i) * size / n);
    return edges;
}

} // namespace

std::vector<uint8_t> BoxAverage(const uint8_t* rgba, int w, int h, int newW, int newH, Rounding rounding)
{
    const std::vector<int> xs = BoxEdges(w, newW), ys = BoxEdges(h, newH);
    std::vector<uint8_t> out(size_t(newW) * size_t(newH) * 4);
    // A row of sums at a time, so that the source is read in order.
    std::vector<uint32_t> sums(size_t(newW) * 4);
    for (int y = 0; y < newH; y++) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y0 = ys[size_t(y)], y1 = ys[size_t(y) + 1];
        for (int sy = y0; sy < y1; sy++) {
            const uint8_t* row = rgba + size_t(sy) * size_t(w) * 4;
            for (int x = 0; x < newW; x++) {
                uint32_t* sum = &sums[size_t(x) * 4];
                for (int sx = xs[size_t(x)]; sx < xs[size_t(x) + 1]; sx++) {
                    const uint8_t* p = row + size_t(sx) * 4;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    sum[3] += p[3];
                }
            }
        }
        uint8_t* dest = out.data() + size_t(y) * size_t(newW) * 4;
        for (int x = 0; x < newW; x++) {
            const uint32_t count = uint32_t((y1 - y0) * (xs[size_t(x) + 1] - xs[size_t(x)]));
            const uint32_t half = rounding == Rounding::Nearest ? count / 2 : 0;
            for (int c = 0; c < 4; c++)
                dest[size_t(x) * 4 + size_t(c)] = uint8_t((sums[size_t(x) * 4 + size_t(c)] + half) / count);
        }
    }
    return out;
}

} // namespace qv
