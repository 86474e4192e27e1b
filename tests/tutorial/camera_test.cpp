// The camera's framing and its spring.
#include "tutorial/camera.h"

#include <gtest/gtest.h>

namespace {

qv::tutorial::Camera Window1600x900()
{
    qv::tutorial::Camera c;
    c.viewMaxX = 1600;
    c.viewMaxY = 900;
    c.centreX = c.targetX = 800;
    c.centreY = c.targetY = 450;
    return c;
}

TEST(Camera, FramesAControlWithinTheZoomLimitAndTheWindow)
{
    struct Case {
        float minX, minY, maxX, maxY;
        double margin, maxZoom;
        double zoom, x, y;
    } cases[] = {
        // 1600/220 and 900/160 would give 5.625: the limit of "auto" holds it at 1.6.
        {750, 430, 850, 470, 60, 1.6, 1.6, 800, 450},
        // Near the corner the centre moves in so the view stays in the window.
        {0, 0, 100, 40, 60, 1.6, 1.6, 500, 281.25},
        // Two controls far apart: a zoom near 1.
        {0, 0, 1500, 800, 60, 1.6, 1600.0 / 1620, 800, 450},
        // Larger than the window: never below 1.
        {-100, -100, 1700, 1000, 16, 2, 1, 800, 450},
    };
    for (const Case& k : cases) {
        qv::tutorial::Camera c = Window1600x900();
        c.Frame(k.minX, k.minY, k.maxX, k.maxY, k.margin, k.maxZoom);
        EXPECT_DOUBLE_EQ(c.targetZoom, std::max(k.zoom, 1.0));
        EXPECT_DOUBLE_EQ(c.targetX, k.x);
        EXPECT_DOUBLE_EQ(c.targetY, k.y);
    }
    qv::tutorial::Camera frozen = Window1600x900();
    frozen.frozen = true;
    frozen.Frame(0, 0, 10, 10, 0, 2);
    EXPECT_EQ(frozen.targetZoom, 1);
    qv::tutorial::Camera unknown;
    unknown.Frame(0, 0, 10, 10, 0, 2);
    EXPECT_EQ(unknown.targetZoom, 1);
}

TEST(Camera, EasesToWideAndSettlesOnExactlyOneWithoutOvershoot)
{
    qv::tutorial::Camera c = Window1600x900();
    c.Frame(750, 430, 850, 470, 60, 1.6);
    for (int i = 0; i < 120 && c.IsMoving(); i++)
        c.Update(1.0 / 60);
    EXPECT_EQ(c.zoom, 1.6);

    c.targetZoom = 1;
    c.targetX = 800;
    c.targetY = 450;
    double seconds = 0;
    while (c.IsMoving() && seconds < 5) {
        c.Update(1.0 / 60);
        seconds += 1.0 / 60;
        ASSERT_GE(c.zoom, 1.0);
    }
    EXPECT_LT(seconds, 1.2);
    EXPECT_EQ(c.zoom, 1.0); // snapped exactly, never past it
    EXPECT_EQ(c.zoomVelocity, 0);
}

TEST(Camera, StepsTheSameWhateverTheFrameRate)
{
    qv::tutorial::Camera a = Window1600x900(), b = Window1600x900();
    a.Frame(100, 100, 300, 200, 0, 2);
    b.Frame(100, 100, 300, 200, 0, 2);
    a.Update(0.25);
    for (int i = 0; i < 60; i++)
        b.Update(0.25 / 60);
    EXPECT_NEAR(a.zoom, b.zoom, 0.02);
    EXPECT_NEAR(a.centreX, b.centreX, 2);
}

} // namespace
