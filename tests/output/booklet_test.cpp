// Folded booklets: the page pairs of each sheet side, and pages turned a
// quarter turn, into a half of a sheet or whole.
#include <gtest/gtest.h>

#include "output/booklet.h"

using qv::render::Bitmap;

namespace {

// Every pixel holds its own position, so a moved pixel says where it came from.
Bitmap Numbered(int w, int h)
{
    Bitmap b;
    b.width = w;
    b.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            b.pixels.insert(b.pixels.end(), {uint8_t(x), uint8_t(y), 7});
    return b;
}

Bitmap White(int w, int h)
{
    Bitmap b;
    b.width = w;
    b.height = h;
    b.pixels.assign(size_t(w) * size_t(h) * 3, 255);
    return b;
}

const uint8_t* At(const Bitmap& b, int x, int y) { return &b.pixels[(size_t(y) * size_t(b.width) + size_t(x)) * 3]; }

} // namespace

TEST(Booklet, PairsTheFoldedStacksPages)
{
    using Sides = std::vector<std::pair<int, int>>;
    EXPECT_EQ(qv::ImposeBooklet(0), Sides{});
    EXPECT_EQ(qv::ImposeBooklet(1), (Sides{{0, -1}, {-1, -1}}));
    EXPECT_EQ(qv::ImposeBooklet(4), (Sides{{0, 3}, {1, 2}}));
    EXPECT_EQ(qv::ImposeBooklet(5), (Sides{{0, -1}, {1, -1}, {2, -1}, {3, 4}}));
    EXPECT_EQ(qv::ImposeBooklet(8), (Sides{{0, 7}, {1, 6}, {2, 5}, {3, 4}}));
}

TEST(Booklet, RotationTurnsEachPixelAndBackAgain)
{
    const Bitmap page = Numbered(5, 3);
    Bitmap cw, back;
    page.Rotate90(true, cw);
    ASSERT_EQ(cw.width, 3);
    ASSERT_EQ(cw.height, 5);
    ASSERT_EQ(cw.pixels.size(), 45u);
    // Source (column j, row i) lands at column H - 1 - i, row j.
    EXPECT_EQ(At(cw, 2, 0)[0], 0);
    EXPECT_EQ(At(cw, 2, 0)[1], 0);
    EXPECT_EQ(At(cw, 0, 4)[0], 4);
    EXPECT_EQ(At(cw, 0, 4)[1], 2);
    cw.Rotate90(false, back);
    EXPECT_EQ(back.width, page.width);
    EXPECT_EQ(back.pixels, page.pixels);
}

TEST(Booklet, AHalfSheetPageIsCentredAndCutAtItsBand)
{
    // A 10 x 4 page turned is 4 wide and 10 high: in a 6-row band of a
    // 8 x 12 sheet it starts at column 2, the band's top, and loses 4 rows.
    Bitmap sheet = White(8, 12);
    const Bitmap page = Numbered(10, 4);
    qv::render::PlaceHalfSheet(sheet, 6, false, &page, 6);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 8; x++) {
            const bool inside = y >= 6 && x >= 2 && x < 6;
            EXPECT_EQ(At(sheet, x, y)[2], inside ? 7 : 255) << x << "," << y;
        }
    // Anticlockwise: page (column j, row i) at column ox + i, row oy + W - 1 - j.
    EXPECT_EQ(At(sheet, 2, 6)[0], 9);
    EXPECT_EQ(At(sheet, 5, 11)[1], 3);
    EXPECT_EQ(At(sheet, 5, 11)[0], 4);

    Bitmap untouched = White(8, 12);
    qv::render::PlaceHalfSheet(untouched, 6, true, nullptr, 0);
    EXPECT_EQ(untouched.pixels, White(8, 12).pixels);
}
