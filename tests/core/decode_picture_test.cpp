#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/decode_picture.h"
#include "stb_image_write.h"

namespace {

void Append(void* to, void* data, int size)
{
    static_cast<std::string*>(to)->append(static_cast<char*>(data), size_t(size));
}

} // namespace

// Each format's header gives the size DecodeToRgba then decodes to; what
// isn't a picture measures as nothing.
TEST(DecodePicture, MeasuresWhatItDecodes)
{
    const int w = 7, h = 3;
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
    std::string png, bmp, jpeg;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, w, h, 4, pixels.data(), w * 4));
    ASSERT_TRUE(stbi_write_bmp_to_func(Append, &bmp, w, h, 4, pixels.data()));
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpeg, w, h, 4, pixels.data(), 90));
    for (const std::string* file : {&png, &bmp, &jpeg}) {
        int mw = 0, mh = 0, dw = 0, dh = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(qv::render::MeasurePicture(*file, mw, mh)) << file->substr(0, 4);
        EXPECT_EQ(mw, w);
        EXPECT_EQ(mh, h);
        ASSERT_TRUE(qv::render::DecodeToRgba(*file, dw, dh, rgba));
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        EXPECT_EQ(rgba.size(), size_t(w) * h * 4);
    }
    for (const std::string& bad : {std::string(), std::string("not a picture"), png.substr(0, 8)}) {
        int mw = -1, mh = -1;
        EXPECT_FALSE(qv::render::MeasurePicture(bad, mw, mh)) << bad.size();
    }
}
