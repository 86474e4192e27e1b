// Page bitmaps as PNG: what can't be a picture gives nothing, and what can
// reads back pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "output/bitmap_png.h"

namespace {

using qv::render::Bitmap;

// Each byte is its index times 37 modulo 256. As 37 is odd, no value repeats within 256 bytes, so
// a shifted or swapped byte shows anywhere in the 105 bytes of a 7 by 5 picture. extra appends
// bytes past the last row.
Bitmap Pattern(int width, int height, size_t extra = 0)
{
    Bitmap b;
    b.width = width;
    b.height = height;
    for (size_t i = 0; i < size_t(width) * size_t(height) * 3 + extra; i++)
        b.pixels.push_back(uint8_t(i * 37));
    return b;
}

TEST(BitmapPng, WhatIsntAPictureGivesNoBytes)
{
    Bitmap shortOfPixels = Pattern(4, 3);
    shortOfPixels.pixels.pop_back();
    // The width turns negative only after the pixels exist: Pattern casts it to size_t, where -4
    // would become a huge loop count.
    Bitmap negative = Pattern(4, 3);
    negative.width = -4;
    for (const Bitmap& b : {Bitmap{}, Pattern(0, 3), Pattern(4, 0), negative, shortOfPixels})
        EXPECT_EQ(qv::render::EncodePng(b), "") << b.width << " by " << b.height;
}

TEST(BitmapPng, PixelsComeBackAsTheyWent)
{
    // With 5 extra bytes the buffer holds 110, and only the first 7 * 5 * 3 = 105 may come back.
    for (size_t extra : {size_t(0), size_t(5)}) {
        const Bitmap b = Pattern(7, 5, extra);
        const std::string png = qv::render::EncodePng(b);
        ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        Bitmap back;
        ASSERT_TRUE(qv::render::DecodePng(png, back));
        EXPECT_EQ(back.width, 7);
        EXPECT_EQ(back.height, 5);
        EXPECT_EQ(back.pixels, std::vector<uint8_t>(b.pixels.begin(), b.pixels.begin() + 7 * 5 * 3)) << extra;
    }
    Bitmap none;
    EXPECT_FALSE(qv::render::DecodePng("not a picture", none));
    EXPECT_EQ(none.width, 0);
}

} // namespace
