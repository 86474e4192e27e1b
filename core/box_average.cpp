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

// sums[i] += row[i] for n bytes. In runs of a fixed 16 so that the
// compiler makes vector adds of it at -O2 as well.
void AddRow(const uint8_t* row, uint32_t* sums, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (size_t k = 0; k < 16; k++)
            sums[i + k] += row[i + k];
    for (; i < n; i++)
        sums[i] += row[i];
}

} // namespace

std::vector<uint8_t> BoxAverage(const uint8_t* rgba, int w, int h, int newW, int newH, Rounding rounding)
{
    const std::vector<int> xs = BoxEdges(w, newW), ys = BoxEdges(h, newH);
    std::vector<uint8_t> out(size_t(newW) * size_t(newH) * 4);
    const size_t rowBytes = size_t(w) * 4;
    // Each block of source rows is first summed down into one row of column
    // sums, and only that row is then summed across.
    std::vector<uint32_t> columns(rowBytes);
    for (int y = 0; y < newH; y++) {
        const int y0 = ys[size_t(y)], y1 = ys[size_t(y) + 1];
        std::fill(columns.begin(), columns.end(), 0u);
        for (int sy = y0; sy < y1; sy++)
            AddRow(rgba + size_t(sy) * rowBytes, columns.data(), rowBytes);
        uint8_t* dest = out.data() + size_t(y) * size_t(newW) * 4;
        // Blocks along a row are of two widths at most: the quotient comes
        // from a reciprocal kept for the last count, in place of a division
        // for every channel. floor(2^32 / count) makes it at most one short.
        uint32_t lastCount = 0;
        uint64_t reciprocal = 0;
        for (int x = 0; x < newW; x++) {
            const int x0 = xs[size_t(x)], x1 = xs[size_t(x) + 1];
            const uint32_t count = uint32_t((y1 - y0) * (x1 - x0));
            if (count != lastCount) {
                lastCount = count;
                reciprocal = (uint64_t(1) << 32) / count;
            }
            const uint32_t half = rounding == Rounding::Nearest ? count / 2 : 0;
            uint32_t sum[4] = {half, half, half, half};
            for (int sx = x0; sx < x1; sx++)
                for (int c = 0; c < 4; c++)
                    sum[c] += columns[size_t(sx) * 4 + size_t(c)];
            for (int c = 0; c < 4; c++) {
                uint32_t mean = uint32_t((sum[c] * reciprocal) >> 32);
                mean += sum[c] - mean * count >= count;
                dest[size_t(x) * 4 + size_t(c)] = uint8_t(mean);
            }
        }
    }
    return out;
}

} // namespace qv
