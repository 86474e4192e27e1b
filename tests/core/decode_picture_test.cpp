/*
 * Encodes small pictures in memory with stb_image_write and checks that measuring, decoding and
 * reading them agree. The encoders pass their bytes through a callback into a std::string, and
 * that string goes straight to the qv::render functions. The second test follows a DecodeRefusal
 * from the call that fills it in to the sentences made from it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "core/decode_picture.h"
#include "core/out_of_memory.h"
#include "stb_image_write.h"
#include "tests/support/large_pictures.h"

namespace {

// The encoders may call this several times for one picture, so it adds to the string, which has to
// start empty.
void Append(void* to, void* data, int size)
{
    static_cast<std::string*>(to)->append(static_cast<char*>(data), size_t(size));
}

} // namespace

// Each format's header gives the size DecodeToRgba then decodes to; what
// isn't a picture measures as nothing.
TEST(DecodePicture, MeasuresWhatItDecodes)
{
    // Neither side is a multiple of JPEG's 8 by 8 blocks, so a reader that gave the padded size
    // instead of the real one would fail here.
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
    // The first 8 bytes of a PNG are just its signature: the format is recognisable, but no size
    // follows.
    for (const std::string& bad : {std::string(), std::string("not a picture"), png.substr(0, 8)}) {
        int mw = -1, mh = -1;
        EXPECT_FALSE(qv::render::MeasurePicture(bad, mw, mh)) << bad.size();
    }
}

// A picture over the limit is refused from its header, with its size for
// the sentence; memory running out part-way is said too, not thrown.
TEST(DecodePicture, RefusalsSayWhy)
{
    std::vector<uint8_t> pixels(2 * 2 * 4, 90);
    std::string jpeg;
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpeg, 2, 2, 4, pixels.data(), 90));
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the 2-byte marker come a 2-byte length and 1 byte of precision, so height and width
    // start at 5. Both are big-endian: 0xFDE8 is 65000.
    jpeg.replace(sof + 5, 4, "\xFD\xE8\xFD\xE8"); // 65000 by 65000
    struct Case {
        std::string file;
        // 10001 by 10000 is 100,010,000 pixels, just over the limit; 65000 by 65000 is
        // 4,225,000,000, more than a signed 32-bit int holds.
        int64_t width, height;
    } cases[] = {{qv::test::WhitePng(10001, 10000), 10001, 10000}, {jpeg, 65000, 65000}};
    for (const Case& c : cases) {
        qv::render::DecodeRefusal refusal;
        int w = 0, h = 0;
        // Three marked bytes show whether a refusal leaves the caller's buffer as it was.
        std::vector<uint8_t> rgba(3, 1);
        EXPECT_FALSE(qv::render::DecodeToRgba(c.file, w, h, rgba, &refusal));
        EXPECT_EQ(rgba, std::vector<uint8_t>(3, 1));
        EXPECT_EQ(refusal.width, c.width);
        EXPECT_EQ(refusal.height, c.height);
        EXPECT_FALSE(refusal.outOfMemory);
        qv::render::DecodeRefusal read;
        // The callback must not run at all for a refused picture.
        EXPECT_FALSE(qv::render::ReadDecoded(c.file, [](const uint8_t*, int, int) { FAIL(); }, &read));
        EXPECT_EQ(read.width, c.width);
    }
    EXPECT_EQ(qv::render::RefusalText({10001, 10000, false}),
        "That picture is too large to open (10001 by 10000 pixels, and at most 100 million can be read): save or scan "
        "it smaller, and try again.");
    EXPECT_EQ(qv::render::RefusalReason({10001, 10000, false}),
        "it is too large (10001 by 10000 pixels, and at most 100 million can be read)");

    // What a caller makes of the pixels running out of memory.
    std::string png;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 2, 2, 4, pixels.data(), 8));
    qv::render::DecodeRefusal refusal;
    // An exception from the callback comes back as a flag; the size stays 0, since it isn't the
    // reason.
    EXPECT_FALSE(qv::render::ReadDecoded(png, [](const uint8_t*, int, int) { throw std::bad_alloc(); }, &refusal));
    EXPECT_TRUE(refusal.outOfMemory);
    EXPECT_EQ(refusal.width, 0);
    EXPECT_EQ(qv::render::RefusalText(refusal), qv::kOutOfMemoryText);
    EXPECT_EQ(qv::render::RefusalReason(refusal), "there isn't enough memory to read it");
    EXPECT_EQ(qv::render::RefusalText({}), "");
}
