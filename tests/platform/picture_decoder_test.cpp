// The system's picture decoder: a BMP and an uncompressed TIFF decoded pixel
// for pixel, and what it must refuse. Formats the decoder here lacks (TIFF on
// Linux) are skipped.
#include <gtest/gtest.h>

#include "platform/picture_decoder.h"

#include "stb_image_write.h"

namespace {

std::string Bmp(int w, int h, const std::vector<uint8_t>& rgb)
{
    std::string out;
    stbi_write_bmp_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
        &out, w, h, 3, rgb.data());
    return out;
}

void Put16(std::string& s, uint16_t v) { s += char(v & 255), s += char(v >> 8); }
void Put32(std::string& s, uint32_t v)
{
    Put16(s, uint16_t(v & 0xffff));
    Put16(s, uint16_t(v >> 16));
}

// A little-endian, uncompressed, 8-bit RGB TIFF of one strip.
std::string Tiff(int w, int h, const std::vector<uint8_t>& rgb)
{
    std::string s = "II";
    Put16(s, 42);
    Put32(s, 8);
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t entries = 10, ifdEnd = 8 + 2 + entries * 12 + 4;
    const uint32_t bits = ifdEnd, data = ifdEnd + 6;
    const Entry list[] = {{256, 4, 1, uint32_t(w)}, {257, 4, 1, uint32_t(h)}, {258, 3, 3, bits}, {259, 3, 1, 1},
        {262, 3, 1, 2}, {273, 4, 1, data}, {277, 3, 1, 3}, {278, 4, 1, uint32_t(h)},
        {279, 4, 1, uint32_t(rgb.size())}, {284, 3, 1, 1}};
    Put16(s, uint16_t(entries));
    for (const Entry& e : list) {
        Put16(s, e.tag);
        Put16(s, e.type);
        Put32(s, e.count);
        if (e.type == 3 && e.count == 1) {
            Put16(s, uint16_t(e.value));
            Put16(s, 0);
        } else
            Put32(s, e.value);
    }
    Put32(s, 0);
    for (int i = 0; i < 3; ++i)
        Put16(s, 8);
    s.append(reinterpret_cast<const char*>(rgb.data()), rgb.size());
    return s;
}

std::vector<uint8_t> Pattern(int w, int h)
{
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 7 + i / 5);
    return rgb;
}

void ExpectSame(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& rgba)
{
    ASSERT_EQ(rgba.size(), rgb.size() / 3 * 4);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        ASSERT_EQ(rgba[i * 4], rgb[i * 3]) << i;
        ASSERT_EQ(rgba[i * 4 + 1], rgb[i * 3 + 1]) << i;
        ASSERT_EQ(rgba[i * 4 + 2], rgb[i * 3 + 2]) << i;
        ASSERT_EQ(rgba[i * 4 + 3], 255) << i;
    }
}

} // namespace

TEST(PictureDecoder, DecodesBmpAndTiffToRgba)
{
    const std::vector<uint8_t> rgb = Pattern(13, 7);
    int w = -1, h = -1;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(qv::platform::DecodePictureWic(Bmp(13, 7, rgb), w, h, rgba));
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    ExpectSame(rgb, rgba);
#ifdef _WIN32
    rgba.clear();
    ASSERT_TRUE(qv::platform::DecodePictureWic(Tiff(13, 7, rgb), w, h, rgba));
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    ExpectSame(rgb, rgba);
#else
    (void)&Tiff;
#endif
}

TEST(PictureDecoder, RefusesWhatIsNoPicture)
{
    int w = 5, h = 5;
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(qv::platform::DecodePictureWic("", w, h, rgba));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    w = h = 5;
    EXPECT_FALSE(qv::platform::DecodePictureWic("hello, not a picture", w, h, rgba));
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(rgba.empty());
    // A BMP header claiming 100000 x 100000 pixels is refused before any pixel is read.
    std::string vast = Bmp(2, 2, Pattern(2, 2));
    vast[18] = char(0xa0), vast[19] = char(0x86), vast[20] = char(0x01), vast[21] = 0;
    vast[22] = char(0xa0), vast[23] = char(0x86), vast[24] = char(0x01), vast[25] = 0;
    EXPECT_FALSE(qv::platform::DecodePictureWic(vast, w, h, rgba));
    EXPECT_EQ(w, 0);
}
