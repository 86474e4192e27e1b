// Pictures made smaller by averaging: the blocks each new pixel covers and
// the two roundings (nearest for the textures' smaller levels, down for
// school pictures).
#include <gtest/gtest.h>
#include <vector>
#include "core/box_average.h"

namespace {

// A picture of one channel's values, the same in all four.
std::vector<uint8_t> Grey(const std::vector<int>& values)
{
    std::vector<uint8_t> rgba;
    for (int v : values)
        rgba.insert(rgba.end(), 4, static_cast<uint8_t>(v));
    return rgba;
}

} // namespace

TEST(BoxAverage, EachPixelIsTheMeanOfTheBlockUnderIt)
{
    using qv::Rounding;
    struct Case {
        const char* what;
        int w, h;
        std::vector<int> pixels;
        int newW, newH;
        Rounding rounding;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"two by two", 2, 2, {10, 20, 30, 41}, 1, 1, Rounding::Nearest, {25}}, // 101 / 4
        {"two by two, down", 2, 2, {10, 20, 30, 41}, 1, 1, Rounding::Down, {25}},
        {"a half rounds up", 2, 1, {0, 1}, 1, 1, Rounding::Nearest, {1}},
        {"a half rounds down", 2, 1, {0, 1}, 1, 1, Rounding::Down, {0}},
        {"a row of four", 4, 1, {0, 100, 200, 255}, 2, 1, Rounding::Nearest, {50, 228}},
        {"a column of four", 1, 4, {0, 100, 200, 255}, 1, 2, Rounding::Nearest, {50, 228}},
        // An odd pixel joins the last block, so nothing is dropped.
        {"a row of three", 3, 1, {0, 0, 255}, 1, 1, Rounding::Nearest, {85}},
        {"a row of five", 5, 1, {10, 20, 30, 60, 90}, 2, 1, Rounding::Nearest, {15, 60}},
        {"five to three", 5, 1, {10, 20, 30, 60, 90}, 3, 1, Rounding::Down, {10, 25, 75}},
        {"one pixel stays", 1, 1, {77}, 1, 1, Rounding::Nearest, {77}},
        {"the same size", 2, 1, {3, 4}, 2, 1, Rounding::Down, {3, 4}},
        {"four by two", 4, 2, {0, 4, 100, 100, 8, 12, 200, 200}, 2, 1, Rounding::Nearest, {6, 150}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> in = Grey(c.pixels);
        std::vector<uint8_t> out = qv::BoxAverage(in.data(), c.w, c.h, c.newW, c.newH, c.rounding);
        EXPECT_EQ(out, Grey(c.want)) << c.what;
    }
}

TEST(BoxAverage, KeepsTheChannelsApart)
{
    const uint8_t in[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0};
    EXPECT_EQ(qv::BoxAverage(in, 2, 2, 1, 1, qv::Rounding::Nearest), (std::vector<uint8_t>{64, 64, 64, 128}));
    EXPECT_EQ(qv::BoxAverage(in, 2, 2, 1, 1, qv::Rounding::Down), (std::vector<uint8_t>{63, 63, 63, 127}));
}

TEST(BoxAverage, HalvingAnIconDownToOnePixelKeepsItsMean)
{
    // 64 x 64, left half black and right half white, opaque: six halvings.
    std::vector<uint8_t> level(64 * 64 * 4);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            for (int c = 0; c < 4; c++)
                level[size_t((y * 64 + x) * 4 + c)] = c == 3 || x >= 32 ? 255 : 0;
    int side = 64;
    while (side > 1) {
        level = qv::BoxAverage(level.data(), side, side, side / 2, side / 2, qv::Rounding::Nearest);
        side /= 2;
        ASSERT_EQ(level.size(), size_t(side) * size_t(side) * 4);
    }
    EXPECT_EQ(level, (std::vector<uint8_t>{128, 128, 128, 255}));
}

// Random pictures against the mean worked out pixel by pixel: boxes of every
// shape (tall, wide, of many thousand pixels), rows not a whole number of
// runs of sixteen bytes, and sums near the top of each count's range, where
// a quotient taken by multiplying would be one out.
TEST(BoxAverage, MatchesTheMeanWorkedOutForEachBox)
{
    struct Case {
        int w, h, newW, newH;
        int fill; // 0 noise, 1 all 255, 2 255 and 254
    };
    const Case cases[] = {
        {37, 23, 5, 7, 0}, {400, 300, 95, 71, 0}, {400, 300, 95, 71, 1}, {400, 300, 95, 71, 2},
        {1, 9000, 1, 7, 1}, {9000, 1, 3, 1, 2}, {129, 130, 1, 1, 1}, {250, 250, 3, 2, 2}, {17, 5, 17, 5, 0},
    };
    uint32_t seed = 11;
    for (const Case& c : cases) {
        std::vector<uint8_t> in(size_t(c.w) * size_t(c.h) * 4);
        for (uint8_t& b : in) {
            seed = seed * 1664525 + 1013904223;
            b = c.fill == 0 ? uint8_t(seed >> 24) : c.fill == 1 ? 255 : uint8_t(254 + (seed >> 31));
        }
        for (qv::Rounding rounding : {qv::Rounding::Down, qv::Rounding::Nearest}) {
            const std::vector<uint8_t> out = qv::BoxAverage(in.data(), c.w, c.h, c.newW, c.newH, rounding);
            ASSERT_EQ(out.size(), size_t(c.newW) * size_t(c.newH) * 4);
            for (int y = 0; y < c.newH; y++)
                for (int x = 0; x < c.newW; x++)
                    for (int ch = 0; ch < 4; ch++) {
                        const int x0 = x * c.w / c.newW, x1 = (x + 1) * c.w / c.newW;
                        const int y0 = y * c.h / c.newH, y1 = (y + 1) * c.h / c.newH;
                        uint64_t sum = 0;
                        for (int sy = y0; sy < y1; sy++)
                            for (int sx = x0; sx < x1; sx++)
                                sum += in[(size_t(sy) * size_t(c.w) + size_t(sx)) * 4 + size_t(ch)];
                        const uint64_t count = uint64_t(x1 - x0) * uint64_t(y1 - y0);
                        const uint64_t want = (sum + (rounding == qv::Rounding::Nearest ? count / 2 : 0)) / count;
                        ASSERT_EQ(out[(size_t(y) * size_t(c.newW) + size_t(x)) * 4 + size_t(ch)], want)
                            << c.w << "x" << c.h << " to " << c.newW << "x" << c.newH << " at " << x << "," << y;
                    }
        }
    }
}
