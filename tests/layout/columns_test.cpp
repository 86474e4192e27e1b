#include <gtest/gtest.h>

#include "layout/columns.h"

using qv::layout::ColumnSpans;
using Spans = std::vector<std::pair<float, float>>;

TEST(ColumnSpans, BlankWidthsAreTwoEqualShares)
{
    EXPECT_EQ(ColumnSpans("", 150, 1950, 80), (Spans{{150, 1010}, {1090, 1950}}));
    EXPECT_EQ(ColumnSpans("  ", 0, 1000, 0), (Spans{{0, 500}, {500, 1000}}));
}

TEST(ColumnSpans, FixedWidthsAndSharesOfWhatIsLeft)
{
    // 1800 wide, two gaps of 50: 600 fixed, two shares of 550.
    EXPECT_EQ(ColumnSpans("600,0,-5", 150, 1950, 50), (Spans{{150, 750}, {800, 1350}, {1400, 1950}}));
    EXPECT_EQ(ColumnSpans(" 300 , x", 0, 1000, 0), (Spans{{0, 300}, {300, 1000}}));
}

TEST(ColumnSpans, FixedWidthsThatDontFitAreScaledDown)
{
    EXPECT_EQ(ColumnSpans("1000,1000", 0, 1000, 0), (Spans{{0, 500}, {500, 1000}}));
    // Scaled to the room, so a share is left nothing and gets the least width.
    EXPECT_EQ(ColumnSpans("3000,0", 0, 1000, 0), (Spans{{0, 1000}, {1000, 1100}}));
}

TEST(ColumnSpans, AtMostEightColumnsEachAtLeast100)
{
    Spans spans = ColumnSpans("0,0,0,0,0,0,0,0,0,0", 0, 400, 0);
    ASSERT_EQ(spans.size(), 8u);
    for (const auto& [x0, x1] : spans)
        EXPECT_EQ(x1 - x0, 100);
    EXPECT_EQ(ColumnSpans("50,0", 0, 1000, 0).front(), (std::pair<float, float>{0, 100}));
}
