/*
 * Pairs pages for folding and turns page bitmaps by a quarter. Both turns use the same mapping of
 * source rows to target columns, so a direction means the same in each.
 */
#include "output/booklet.h"

#include <algorithm>
#include <cstring>

namespace qv {

// Pairs from both ends inwards after rounding up to whole sheets of four. Five pages need 8 places
// and give (0,-1), (1,-1), (2,-1), (3,4); none give an empty list.
std::vector<std::pair<int, int>> ImposeBooklet(int pageCount)
{
    std::vector<std::pair<int, int>> sides;
    if (pageCount <= 0)
        return sides;
    const int sheets = (pageCount + 3) / 4;
    const int positions = 4 * sheets;
    auto page = [pageCount](int i) { return i < pageCount ? i : -1; };
    for (int k = 0; k < 2 * sheets; k++)
        sides.emplace_back(page(k), page(positions - 1 - k));
    return sides;
}

namespace render {

// Source row i becomes a column, counted from the right when clockwise. Out must be another
// bitmap, since it is resized before the source is read.
void Bitmap::Rotate90(bool clockwise, Bitmap& out) const
{
    const int W = width, H = height;
    out.width = H;
    out.height = W;
    out.pixels.assign(size_t(W) * size_t(H) * 3, 0);
    for (int i = 0; i < H; i++) {
        const uint8_t* row = pixels.data() + size_t(i) * size_t(W) * 3;
        for (int j = 0; j < W; j++) {
            const int x = clockwise ? H - 1 - i : i;
            const int y = clockwise ? j : W - 1 - j;
            std::memcpy(out.pixels.data() + (size_t(y) * size_t(H) + size_t(x)) * 3, row + size_t(j) * 3, 3);
        }
    }
}

void PlaceHalfSheet(Bitmap& sheet, int bandHeight, bool clockwise, const Bitmap* page, int top)
{
    if (!page)
        return;
    const int W = page->width, H = page->height;
    // A page too large for the band starts at its left or top edge instead of being centred.
    const int ox = std::max(0, (sheet.width - H) / 2);
    const int oy = top + std::max(0, (bandHeight - W) / 2);
    const int rowEnd = std::min(top + bandHeight, sheet.height);
    for (int i = 0; i < H; i++) {
        const uint8_t* row = page->pixels.data() + size_t(i) * size_t(W) * 3;
        for (int j = 0; j < W; j++) {
            const int x = ox + (clockwise ? H - 1 - i : i);
            const int y = oy + (clockwise ? j : W - 1 - j);
            // Tested for each pixel, since the copy below has no bounds of its own.
            if (x < 0 || x >= sheet.width || y < top || y >= rowEnd)
                continue;
            std::memcpy(sheet.pixels.data() + (size_t(y) * size_t(sheet.width) + size_t(x)) * 3, row + size_t(j) * 3,
                        3);
        }
    }
}

} // namespace render
} // namespace qv
