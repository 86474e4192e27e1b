// School pictures made ready to send: the shrinking steps, the box average,
// the choice of PNG or JPEG, and pictures too large to decode refused unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/decode_picture.h"
#include "core/png_encoder.h"
#include "output/school_picture.h"

#include "stb_image_write.h"

namespace {

std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    return rgba;
}

void Append(void* to, void* data, int size)
{
    static_cast<std::string*>(to)->append(static_cast<char*>(data), size_t(size));
}

// Opaque pictures of each sort a school sends: a photograph's shading and
// grain, a logo's flat colours, lettering, and a mix of the two.
std::vector<uint8_t> Scene(int w, int h, int kind)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    uint32_t seed = uint32_t(kind) + 3;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            seed = seed * 1664525 + 1013904223;
            const int grain = int(seed >> 28) - 8;
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const bool mark = (x / 7 + y / 11) % 5 == 0;
            switch (kind) {
            case 0:
                p[0] = uint8_t(std::clamp(x * 255 / w + grain, 0, 255));
                p[1] = uint8_t(std::clamp(y * 255 / h + grain, 0, 255));
                p[2] = uint8_t(std::clamp(((x / 40 + y / 40) % 2) * 120 + 60 + grain, 0, 255));
                break;
            case 1: p[0] = p[1] = p[2] = uint8_t(x < w / 2 ? 30 : 220); break;
            case 2: p[0] = p[1] = p[2] = mark ? 0 : 255; break;
            default: p[0] = p[1] = p[2] = uint8_t(mark ? 0 : std::clamp(128 + grain * 4, 0, 255)); break;
            }
            p[3] = 255;
        }
    return rgba;
}

} // namespace

TEST(SchoolPicture, ShrinksByStepsOfOneTenthBelowTheLimit)
{
    struct Case {
        int w, h, expectW, expectH;
    } cases[] = {
        {1000, 1000, 826, 826}, // 1/1.1^2: 909 x 909 is still too many
        {887, 886, 887, 886},   // 785,882 pixels: as it is
        {1024, 768, 930, 698},  // exactly 786,432: one step
        {4000, 3000, 957, 718}, // fifteen steps
        {100000, 8, 99999, 7},
    };
    for (const Case& c : cases) {
        if (int64_t(c.w) * c.h > 50'000'000)
            continue;
        std::vector<uint8_t> rgba = Solid(c.w, c.h, 10, 20, 30, 255);
        int w = c.w, h = c.h;
        qv::ShrinkPicture(rgba, w, h);
        EXPECT_LT(int64_t(w) * h, qv::kShrinkFrom) << c.w << "x" << c.h;
        if (c.expectW != 99999) {
            EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
            EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
        }
        ASSERT_EQ(rgba.size(), size_t(w) * size_t(h) * 4);
        EXPECT_EQ(rgba[0], 10);
        EXPECT_EQ(rgba[rgba.size() - 2], 30);
    }
    // A very thin picture keeps at least one pixel a side.
    std::vector<uint8_t> thin = Solid(800000, 1, 1, 2, 3, 4);
    int w = 800000, h = 1;
    qv::ShrinkPicture(thin, w, h);
    EXPECT_EQ(h, 1);
    EXPECT_LT(w, 786432);
}

TEST(SchoolPicture, EachNewPixelIsTheFlooredAverageOfItsBox)
{
    // 1000 x 1000 of alternating columns 0 and 255, alpha 255 then 254.
    std::vector<uint8_t> rgba(1000 * 1000 * 4);
    for (int y = 0; y < 1000; y++)
        for (int x = 0; x < 1000; x++) {
            uint8_t* p = &rgba[size_t(y * 1000 + x) * 4];
            p[0] = x % 2 ? 255 : 0;
            p[1] = 7;
            p[2] = uint8_t(y % 2 ? 3 : 0);
            p[3] = 255;
        }
    int w = 1000, h = 1000;
    qv::ShrinkPicture(rgba, w, h);
    ASSERT_EQ(w, 826);
    // New pixel 0 covers source columns 0 (and 1 when its box reaches it): 0 or 127.
    const uint8_t first = rgba[0];
    EXPECT_TRUE(first == 0 || first == 127) << int(first);
    EXPECT_EQ(rgba[1], 7);
    for (size_t i = 0; i < rgba.size(); i += 4)
        ASSERT_LE(rgba[i + 2], 3);
}

TEST(SchoolPicture, OpaquePicturesGoAsTheSmallerFormTransparentOnesAsPng)
{
    // A flat colour packs far smaller as PNG; noise far smaller as JPEG.
    std::vector<uint8_t> flat = Solid(200, 100, 40, 90, 200, 255);
    std::string bytes = qv::EncodePicture(flat, 200, 100);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");

    std::vector<uint8_t> noise(200 * 100 * 4);
    uint32_t seed = 1;
    for (size_t i = 0; i < noise.size(); i++) {
        seed = seed * 1103515245 + 12345;
        noise[i] = i % 4 == 3 ? 255 : uint8_t(seed >> 16);
    }
    bytes = qv::EncodePicture(noise, 200, 100);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[1]), 0xD8);

    noise[3] = 254; // one pixel not quite opaque
    bytes = qv::EncodePicture(noise, 200, 100);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(qv::render::DecodeToRgba(bytes, w, h, back));
    EXPECT_EQ(back, noise);

    // Bytes past the picture are not encoded, but their alpha bytes still
    // count: a trailing pixel of alpha 0 makes the flat picture a PNG with alpha.
    std::vector<uint8_t> longer = Solid(200, 100, 40, 90, 200, 255);
    longer.insert(longer.end(), {1, 2, 3, 0});
    bytes = qv::EncodePicture(longer, 200, 100);
    ASSERT_TRUE(qv::render::DecodeToRgba(bytes, w, h, back));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(back, Solid(200, 100, 40, 90, 200, 255));
    EXPECT_EQ(uint8_t(bytes[25]), 6); // colour type 6: RGBA

    EXPECT_TRUE(qv::EncodePicture({}, 0, 0).empty());
    EXPECT_TRUE(qv::EncodePicture(std::vector<uint8_t>(10), 2, 2).empty());
}

TEST(SchoolPicture, APictureClaimingAVastSizeIsRefusedUnread)
{
    // A real PNG header claiming 20,000 x 20,000 pixels, with a scrap of data.
    std::vector<uint8_t> tiny = Solid(4, 4, 1, 2, 3, 255);
    std::string png;
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
        &png, 4, 4, 4, tiny.data(), 16);
    int w = 0, h = 0;
    std::vector<uint8_t> out = {9};
    ASSERT_TRUE(qv::render::DecodeToRgba(png, w, h, out));
    // Width and height are the first fields of IHDR, at bytes 16 and 20.
    std::string vast = png;
    for (int at : {16, 20}) {
        vast[size_t(at)] = 0;
        vast[size_t(at) + 1] = 0;
        vast[size_t(at) + 2] = char(0x4E);
        vast[size_t(at) + 3] = char(0x20);
    }
    out = {9};
    EXPECT_FALSE(qv::render::DecodeToRgba(vast, w, h, out));
    EXPECT_EQ(out, std::vector<uint8_t>{9});
}

// The smaller of the PNG and the JPEG each encoder makes on its own, the PNG
// when equal, however early the PNG is given up.
TEST(SchoolPicture, AnOpaquePictureGoesAsTheSmallerOfTheTwoEncodings)
{
    for (int kind = 0; kind < 4; kind++)
        for (auto [w, h] : {std::pair{64, 48}, std::pair{640, 480}}) {
            const std::vector<uint8_t> rgba = Scene(w, h, kind);
            std::vector<uint8_t> rgb;
            for (size_t i = 0; i < rgba.size(); i++)
                if (i % 4 != 3)
                    rgb.push_back(rgba[i]);
            const std::string png = qv::png::Encode(rgb.data(), w, h, 3, size_t(w) * 3);
            std::string jpeg;
            ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpeg, w, h, 3, rgb.data(), 90));
            EXPECT_EQ(qv::EncodePicture(rgba, w, h), png.size() <= jpeg.size() ? png : jpeg)
                << "kind " << kind << ", " << w << "x" << h << ": PNG " << png.size() << ", JPEG " << jpeg.size();
        }
}

// Decoding and shrinking in one gives what decoding and then shrinking gives,
// for large and small pictures of each format, and leaves rgba alone for
// what isn't a picture.
TEST(SchoolPicture, DecodingShrunkGivesWhatDecodingThenShrinkingGives)
{
    const std::vector<uint8_t> photo = Scene(1400, 900, 0), small = Scene(300, 200, 3);
    std::string pngLarge, jpegLarge, bmpLarge, pngSmall, jpegSmall;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &pngLarge, 1400, 900, 4, photo.data(), 1400 * 4));
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpegLarge, 1400, 900, 4, photo.data(), 90));
    ASSERT_TRUE(stbi_write_bmp_to_func(Append, &bmpLarge, 1400, 900, 4, photo.data()));
    ASSERT_TRUE(stbi_write_png_to_func(Append, &pngSmall, 300, 200, 4, small.data(), 300 * 4));
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpegSmall, 300, 200, 4, small.data(), 90));
    for (const std::string* file : {&pngLarge, &jpegLarge, &bmpLarge, &pngSmall, &jpegSmall}) {
        int w = 0, h = 0;
        std::vector<uint8_t> want;
        ASSERT_TRUE(qv::render::DecodeToRgba(*file, w, h, want));
        const int before = w;
        qv::ShrinkPicture(want, w, h);
        int sw = 0, sh = 0;
        std::vector<uint8_t> got;
        ASSERT_TRUE(qv::DecodeShrunk(*file, sw, sh, got));
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
        EXPECT_EQ(got, want) << file->size();
        EXPECT_EQ(w < before, before == 1400) << "only the large pictures shrink";
    }
    for (const std::string& bad : {std::string(), std::string("not a picture"), pngLarge.substr(0, 2000)}) {
        int w = 5, h = 6;
        std::vector<uint8_t> rgba = {9};
        EXPECT_FALSE(qv::DecodeShrunk(bad, w, h, rgba)) << bad.size();
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 6);
        EXPECT_EQ(rgba, std::vector<uint8_t>{9});
    }
}
