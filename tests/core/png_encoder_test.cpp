#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/png_encoder.h"
#include "stb_image.h"
#include "tests/support/support.h"

namespace {

// Pictures whose rows favour each filter in turn: noise, flat runs, ramps
// across and down.
std::vector<uint8_t> Picture(int width, int height, int channels, size_t stride, int kind)
{
    std::vector<uint8_t> px(stride * size_t(height), 0xEE); // the padding past each row is never read
    const std::string noise = qv::test::RandomBytes(px.size(), 5);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width * channels; x++) {
            uint8_t& b = px[size_t(y) * stride + size_t(x)];
            switch (kind) {
            case 0: b = uint8_t(noise[size_t(y) * stride + size_t(x)]); break;
            case 1: b = y < height / 2 ? 255 : 0; break;
            case 2: b = uint8_t(x * 7 + y); break;
            default: b = uint8_t(y * 13 + (x % channels) * 50 + ((x / 5) % 2) * 90); break;
            }
        }
    return px;
}

} // namespace

// stb_image as the independent reader: every channel count, odd sizes, a
// stride wider than the row, pictures packed in several bands of rows and
// rows too long for a band to hold more than one.
TEST(PngEncoder, WritesPicturesAReaderGivesBackExactly)
{
    for (int channels = 1; channels <= 4; channels++)
        for (int kind = 0; kind < 4; kind++)
            for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{37, 19}, std::pair{300, 41},
                                std::pair{700, 120}, std::pair{17000, 3}}) {
                const size_t stride = size_t(w * channels) + (kind % 2 ? 5 : 0);
                const std::vector<uint8_t> px = Picture(w, h, channels, stride, kind);
                const std::string png = qv::png::Encode(px.data(), w, h, channels, stride);
                ASSERT_FALSE(png.empty());
                int rw = 0, rh = 0, rc = 0;
                unsigned char* back = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                            int(png.size()), &rw, &rh, &rc, 0);
                ASSERT_NE(back, nullptr) << stbi_failure_reason();
                EXPECT_EQ(rw, w);
                EXPECT_EQ(rh, h);
                EXPECT_EQ(rc, channels);
                for (int y = 0; y < h; y++)
                    ASSERT_EQ(std::memcmp(back + size_t(y) * size_t(w * channels), px.data() + size_t(y) * stride,
                                          size_t(w * channels)), 0)
                        << channels << " channels, kind " << kind << ", " << w << "x" << h << ", row " << y;
                stbi_image_free(back);
            }
}

// Every chunk's CRC checks, and a flat picture packs small.
TEST(PngEncoder, WritesChunksWithTheirChecksums)
{
    const std::vector<uint8_t> px(640 * 480 * 3, 200);
    const std::string png = qv::png::Encode(px.data(), 640, 480, 3, 640 * 3);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_LT(png.size(), px.size() / 100);
    size_t at = 8;
    std::vector<std::string> types;
    while (at + 12 <= png.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
        const uint32_t length = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        ASSERT_LE(at + 12 + length, png.size());
        const uint32_t crc = uint32_t(crc32(0, p + 4, length + 4));
        const unsigned char* c = p + 8 + length;
        EXPECT_EQ(crc, uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3]);
        types.push_back(png.substr(at + 4, 4));
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST(PngEncoder, GivesNothingForAPictureWithoutPixels)
{
    const uint8_t px[4] = {};
    EXPECT_EQ(qv::png::Encode(px, 0, 1, 3, 3), "");
    EXPECT_EQ(qv::png::Encode(px, 1, 0, 3, 3), "");
    EXPECT_EQ(qv::png::Encode(px, 1, 1, 5, 5), "");
    EXPECT_EQ(qv::png::Encode(px, 2, 1, 3, 3), "") << "stride shorter than a row";
    EXPECT_EQ(qv::png::Encode(nullptr, 1, 1, 3, 3), "");
}

// Given a limit, the file comes out whole and the same while it fits, and as
// nothing from one byte over, for pictures that pack small and ones that don't,
// past several of the bands it's packed in.
TEST(PngEncoder, GivesNothingForAFileLongerThanTheLimit)
{
    for (int kind : {0, 2, 3})
        for (auto [w, h] : {std::pair{5, 3}, std::pair{300, 41}, std::pair{700, 500}}) {
            const std::vector<uint8_t> px = Picture(w, h, 3, size_t(w) * 3, kind);
            const std::string whole = qv::png::Encode(px.data(), w, h, 3, size_t(w) * 3);
            ASSERT_FALSE(whole.empty());
            EXPECT_EQ(qv::png::Encode(px.data(), w, h, 3, size_t(w) * 3, whole.size()), whole);
            EXPECT_EQ(qv::png::Encode(px.data(), w, h, 3, size_t(w) * 3, whole.size() - 1), "")
                << "kind " << kind << ", " << w << "x" << h;
            EXPECT_EQ(qv::png::Encode(px.data(), w, h, 3, size_t(w) * 3, whole.size() / 4), "");
        }
}
