/*
 * Feeds FitCentred picture and area sizes and compares the rectangle it returns: the largest of
 * the picture's shape that fits, centred in the area.
 */
#include <gtest/gtest.h>
#include "platform/letterbox.h"

TEST(FitCentred, LetterboxesAWidePictureInATallerArea)
{
    struct Case {
        int pw, ph, aw, ah;
        qv::FitRect want;
    };
    // In the first case width limits the scale: 1000 / 1920 = 0.5208, so the height is 562.5 and y
    // is (800 - 562.5) / 2 = 118.75.
    const Case cases[] = {
        {1920, 1080, 1000, 800, {0, 118.75f, 1000, 562.5f}}, // bars above and below
        {200, 400, 1000, 800, {300, 0, 400, 800}},           // bars at the sides
        {500, 400, 1000, 800, {0, 0, 1000, 800}},            // same shape: no bars
        {382, 432, 382, 432, {0, 0, 382, 432}},              // same size
    };
    for (const Case& c : cases) {
        qv::FitRect r = qv::FitCentred(c.pw, c.ph, c.aw, c.ah);
        EXPECT_NEAR(r.x, c.want.x, 1e-3) << c.pw << "x" << c.ph;
        EXPECT_NEAR(r.y, c.want.y, 1e-3) << c.pw << "x" << c.ph;
        EXPECT_NEAR(r.w, c.want.w, 1e-3) << c.pw << "x" << c.ph;
        EXPECT_NEAR(r.h, c.want.h, 1e-3) << c.pw << "x" << c.ph;
    }
}

TEST(FitCentred, EmptySizesGiveNothing)
{
    // A picture with no width, then an area with no height.
    for (auto [pw, ph, aw, ah] : {std::array{0, 10, 10, 10}, std::array{10, 10, 10, 0}}) {
        qv::FitRect r = qv::FitCentred(pw, ph, aw, ah);
        EXPECT_EQ(r.w, 0);
        EXPECT_EQ(r.h, 0);
    }
}
