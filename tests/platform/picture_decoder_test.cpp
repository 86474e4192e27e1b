// The system's picture decoder: a BMP and an uncompressed TIFF decoded pixel
// for pixel, files real tools write read as those tools read them (Linux),
// and what it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/picture_decoder.h"
#include "tests/support/large_pictures.h"
#include "tests/support/support.h"
#ifndef _WIN32
#include "tests/support/sound_tools.h"
#endif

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
    rgba.clear();
    ASSERT_TRUE(qv::platform::DecodePictureWic(Tiff(13, 7, rgb), w, h, rgba));
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    ExpectSame(rgb, rgba);
}

#ifndef _WIN32
// Pillow's BMP, LZW TIFF, lossless WebP with alpha and two-frame GIF with a
// transparent colour, tiffcp's fax-compressed scan and heif-enc's HEIC photo,
// each against another reader's pixels.
TEST(PictureDecoder, ReadsWhatRealToolsWriteAsTheirReadersDo)
{
    qv::test::TempFolder folder{"qv_pictures"};
    int code = -1;
    std::string made = qv::test::Shell("/usr/bin/python3 "
            + qv::test::ShellQuote(std::string(QV_SOURCE_DIR) + "/tests/platform/make_pictures.py") + " "
            + qv::test::ShellQuote(folder.Utf8()),
        &code);
    ASSERT_EQ(code, 0) << made;
    struct Case {
        std::string file;
        int tolerance; // HEIC comes through YUV, where two converters may round apart
    };
    const Case cases[] = {{"pattern.bmp", 0}, {"pattern.tif", 0}, {"pattern.webp", 0}, {"frames.gif", 0},
        {"scan.tif", 0}, {"photo.heic", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string want = qv::test::FileText(folder / (c.file + ".rgba"));
        int wantW = 0, wantH = 0;
        ASSERT_EQ(std::sscanf(qv::test::FileText(folder / (c.file + ".size")).c_str(), "%d %d", &wantW, &wantH), 2);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(qv::platform::DecodePictureWic(qv::test::FileText(folder / c.file), w, h, rgba));
        EXPECT_EQ(w, wantW);
        EXPECT_EQ(h, wantH);
        ASSERT_EQ(rgba.size(), want.size());
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const auto* p = reinterpret_cast<const uint8_t*>(want.data() + i);
            int off = std::abs(rgba[i + 3] - p[3]);
            if (p[3] != 0) // what lies under a transparent pixel is nobody's to say
                for (int k = 0; k < 3; ++k)
                    off = std::max(off, std::abs(rgba[i + size_t(k)] - p[k]));
            if (off > worst)
                worst = off, worstAt = i / 4;
        }
        EXPECT_LE(worst, c.tolerance) << "at pixel " << worstAt;
    }
}
#endif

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
    // So is a TIFF's, whose size only its decoder reads.
    EXPECT_FALSE(qv::platform::DecodePictureWic(Tiff(100000, 100000, Pattern(2, 2)), w, h, rgba));
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(rgba.empty());
}

// The program's own limit holds here too, known from the header: a PNG of
// 10001 x 10000 pixels (100 KB; 400 MB decoded), a BMP header claiming
// 11000 x 10000 and a WebP of 16382 x 12000 (a few dozen bytes; 786 MB
// decoded) are refused before their pixels are read, and pictures within it
// are read. The WebP where the system has a codec for it: Linux always,
// Windows from its media extensions (Wine has none).
TEST(PictureDecoder, PicturesOverTheProgramsLimitAreRefused)
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(qv::platform::DecodePictureWic(qv::test::WhitePng(2000, 1000), w, h, rgba));
    EXPECT_EQ(w, 2000);
    EXPECT_EQ(h, 1000);
    EXPECT_EQ(rgba, std::vector<uint8_t>(size_t(2000) * 1000 * 4, 255));
    std::vector<uint8_t> webpPixels;
    const bool webp = qv::platform::DecodePictureWic(qv::test::WhiteWebp(2000, 1000), w, h, webpPixels);
#ifndef _WIN32
    EXPECT_TRUE(webp);
#endif
    if (webp) {
        EXPECT_EQ(webpPixels, rgba);
    }

    std::string bmp = Bmp(2, 2, Pattern(2, 2));
    bmp[18] = char(0xF8), bmp[19] = char(0x2A), bmp[20] = 0, bmp[21] = 0; // 11000
    bmp[22] = char(0x10), bmp[23] = char(0x27), bmp[24] = 0, bmp[25] = 0; // 10000
    struct Case {
        std::string file;
        int64_t width;
    };
    std::vector<Case> cases = {{qv::test::WhitePng(10001, 10000), 10001}, {bmp, 11000}};
    if (webp)
        cases.push_back({qv::test::WhiteWebp(16382, 12000), 16382});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        w = h = 5;
        rgba.clear();
        qv::render::DecodeRefusal refusal;
        EXPECT_FALSE(qv::platform::DecodePictureWic(c.file, w, h, rgba, &refusal));
        EXPECT_EQ(w, 0);
        EXPECT_TRUE(rgba.empty());
        EXPECT_FALSE(refusal.outOfMemory);
        // The size read from the header, for the sentence.
        EXPECT_EQ(refusal.width, c.width);
        EXPECT_TRUE(refusal.Any());
    }
}
