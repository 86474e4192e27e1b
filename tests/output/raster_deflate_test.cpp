// The page pictures' own Flate coder: what it writes inflates back to the
// Up-filtered rows, with the right checksum, whatever the runs.
#include <gtest/gtest.h>

#include "core/deflate.h"
#include "output/raster_deflate.h"
#include "tests/support/support.h"

using qv::render::Bitmap;

namespace {

// The rows as PNG's Up filter makes them: the filter byte 2, then each byte
// less the one above.
std::string UpRows(const Bitmap& b, bool grey = false)
{
    const size_t stride = size_t(b.width) * 3, step = grey ? 3 : 1;
    std::string rows;
    for (size_t y = 0; y < size_t(b.height); y++) {
        rows += '\x02';
        for (size_t i = 0; i < stride; i += step)
            rows += char(uint8_t(b.pixels[y * stride + i] - (y ? b.pixels[(y - 1) * stride + i] : 0)));
    }
    return rows;
}

uint32_t Adler32(const std::string& data)
{
    uint32_t a = 1, s = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        s = (s + a) % 65521;
    }
    return s << 16 | a;
}

// The stream's rows, inflated by core's decoder, and its checksum.
void ExpectRoundTrip(const Bitmap& b, bool grey = false)
{
    const std::string z = qv::pdf::DeflateRows(b, grey);
    ASSERT_GE(z.size(), 7u);
    EXPECT_EQ((uint8_t(z[0]) * 256 + uint8_t(z[1])) % 31, 0); // a valid zlib header
    const std::string rows = UpRows(b, grey);
    std::string inflated;
    ASSERT_TRUE(qv::archive::Inflate(std::string_view(z).substr(2, z.size() - 6), rows.size(), inflated));
    EXPECT_TRUE(inflated == rows);
    const uint32_t adler = uint32_t(uint8_t(z[z.size() - 4])) << 24 | uint32_t(uint8_t(z[z.size() - 3])) << 16
        | uint32_t(uint8_t(z[z.size() - 2])) << 8 | uint8_t(z[z.size() - 1]);
    EXPECT_EQ(adler, Adler32(rows));
}

Bitmap Make(int w, int h, const std::function<uint8_t(int x, int y, int c)>& f)
{
    Bitmap b;
    b.width = w;
    b.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                b.pixels.push_back(f(x, y, c));
    return b;
}

} // namespace

TEST(RasterDeflate, WhitePagesTextLikeRowsAndNoiseAllComeBackWhole)
{
    // A white page (all zeros after the first row), small enough to be quick.
    ExpectRoundTrip(Make(700, 300, [](int, int, int) { return uint8_t(255); }));
    // Runs of every length from 1 to 300 in a row, of zeros and of other bytes.
    ExpectRoundTrip(Make(2000, 3, [](int x, int y, int) { return uint8_t((x * x / 7 + y) % 300 < 150 ? 255 : x / 37); }));
    // Text-like: dark strokes on white, a few rows apart.
    ExpectRoundTrip(Make(400, 200, [](int x, int y, int c) { return uint8_t(y % 12 < 3 && x % 9 < 4 ? 20 * c : 255); }));
    // Nothing repeats.
    const std::string noise = qv::test::RandomBytes(123 * 45 * 3, 3);
    ExpectRoundTrip(Make(123, 45, [&](int x, int y, int c) { return uint8_t(noise[size_t((y * 123 + x) * 3 + c)]); }));
    // One pixel.
    ExpectRoundTrip(Make(1, 1, [](int, int, int c) { return uint8_t(c); }));
}

TEST(RasterDeflate, AWhiteA4PageIsSmallAndAPictureWithoutPixelsIsNothing)
{
    const Bitmap white = Make(2100, 2970, [](int, int, int) { return uint8_t(255); });
    const std::string z = qv::pdf::DeflateRows(white);
    EXPECT_LT(z.size(), 200000u); // 18.7 MB of pixels
    EXPECT_TRUE(qv::pdf::DeflateRows(Bitmap{}).empty());
}

// A grey page as one channel: the red of each pixel, filtered the same way.
TEST(RasterDeflate, AGreyPageComesBackAsOneChannel)
{
    ExpectRoundTrip(Make(700, 300, [](int, int, int) { return uint8_t(255); }), true);
    ExpectRoundTrip(Make(401, 77, [](int x, int y, int) { return uint8_t(y % 12 < 3 && x % 9 < 4 ? x + y : 255); }), true);
    ExpectRoundTrip(Make(1, 1, [](int, int, int) { return uint8_t(9); }), true);
    struct Case { Bitmap picture; bool grey; };
    const Case cases[] = {
        {Make(50, 20, [](int x, int, int) { return uint8_t(x); }), true},
        {Make(50, 20, [](int x, int y, int c) { return uint8_t(x == 49 && y == 19 && c == 2 ? 1 : 0); }), false},
        // Colour only in a row that repeats the one above it, and only below it.
        {Make(30, 6, [](int, int y, int c) { return uint8_t(y >= 4 && c == 0 ? 200 : 100); }), false},
        {Make(5000, 3, [](int x, int, int c) { return uint8_t(x == 4100 && c == 1 ? 7 : 8); }), false},
    };
    // A picture with any colour gives nothing as one channel.
    for (const Case& c : cases)
        EXPECT_EQ(qv::pdf::DeflateRows(c.picture, true).empty(), !c.grey) << c.picture.width;
}
