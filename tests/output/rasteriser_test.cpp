// The page rasteriser, pixel by pixel: coverage at the edges of shapes, the
// bands of outlines and decorations, clipping to regions, glyphs and
// emboldening, pictures scaled with their alpha, and the size bound.
#include <gtest/gtest.h>

#include <cmath>

#include "output/page_rasteriser.h"
#include "tests/output/pinned_fonts.h"

using namespace qv;
using namespace qv::render;
using qv::test::Channels;
using qv::test::Rgb;

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

Rgb At(const Bitmap& b, int x, int y)
{
    return qv::test::PixelAt(b.pixels.data(), b.width * 3, x, y, Channels::RGB);
}

int Grey(const Bitmap& b, int x, int y)
{
    return At(b, x, y).r;
}

// A page of w x h page units holding the items.
struct OnePage {
    page::Document doc;
    explicit OnePage(float w = 100, float h = 100)
    {
        doc.width = w;
        doc.pages.emplace_back().height = h;
    }
    page::Item& Add(page::Item item)
    {
        doc.pages[0].items.push_back(std::move(item));
        return doc.pages[0].items.back();
    }
    Bitmap Draw(float scale, FontLibrary& fonts, const ImageSource* pictures = nullptr)
    {
        Bitmap out;
        EXPECT_TRUE(DrawPage(doc, doc.pages[0], scale, fonts, pictures, out));
        return out;
    }
};

page::Item Shape(uint8_t kind, float x, float y, float w, float h, float lineWidth = 0)
{
    page::Item item;
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    item.lineWidth = lineWidth;
    return item;
}

struct Pictures : ImageSource {
    std::map<std::string, Image> images;
    const Image* ImageByName(const std::string& name) const override
    {
        auto it = images.find(name);
        return it == images.end() ? nullptr : &it->second;
    }
};

// The expected byte after a black band covering [y0, y1) of row i.
int BandByte(int i, float y0, float y1)
{
    const float c = std::clamp(std::min(float(i + 1), y1) - std::max(float(i), y0), 0.0f, 1.0f);
    return int((0 - 255) * c + 255 + 0.5f);
}

} // namespace

TEST(Rasteriser, AnEmptyPageIsWhiteAtItsScaledSizeAndNeverSmallerThanAPixel)
{
    FontLibrary fonts(test::PinnedFontFiles());
    OnePage p(2100, 2970);
    Bitmap b = p.Draw(0.1f, fonts);
    EXPECT_EQ(b.width, 210);
    EXPECT_EQ(b.height, 297);
    EXPECT_EQ(b.pixels.size(), 210u * 297 * 3);
    EXPECT_TRUE(std::all_of(b.pixels.begin(), b.pixels.end(), [](uint8_t v) { return v == 255; }));
    b = p.Draw(0.0001f, fonts);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.height, 1);
    b = p.Draw(0.25f, fonts); // 524.5 x 742.5 round away from zero
    EXPECT_EQ(b.width, 525);
    EXPECT_EQ(b.height, 743);
}

TEST(Rasteriser, ThePageSizeIsCheckedBeforeTheBitmapIsMade)
{
    FontLibrary fonts(test::PinnedFontFiles());
    int w = 0, h = 0;
    page::Document a3;
    a3.width = 2970;
    a3.pages.emplace_back().height = 4200;
    EXPECT_TRUE(PageBitmapSize(a3, a3.pages[0], 508.0f / 254, w, h)); // A3 at the best PDF resolution
    EXPECT_EQ(w, 5940);
    EXPECT_EQ(h, 8400);
    for (float scale : {100.0f, std::nanf(""), INFINITY}) {
        Bitmap out;
        out.width = 5;
        EXPECT_FALSE(DrawPage(a3, a3.pages[0], scale, fonts, nullptr, out)) << scale;
        EXPECT_EQ(out.width, 0);
        EXPECT_TRUE(out.pixels.empty());
    }
    a3.pages[0].height = 1e9f; // a layout that ran on and on
    Bitmap out;
    EXPECT_FALSE(DrawPage(a3, a3.pages[0], 1, fonts, nullptr, out));
}

TEST(Rasteriser, APageTooLargeAtAScaleFitsAtTheFinestScaleWithinTheBounds)
{
    FontLibrary fonts(test::PinnedFontFiles());
    // A4 run on to 13,693 units (a long report in two columns, which never
    // split): too many pixels at 508 dots per inch, fine at 254.
    page::Document tall;
    tall.width = 2100;
    tall.pages.emplace_back().height = 13693;
    page::Item text;
    text.kind = page::kText;
    text.x = 100;
    text.y = 13500;
    text.size = 40;
    text.text = "The last line";
    tall.pages[0].items.push_back(text);
    const float asked = 508.0f / 254;
    Bitmap out;
    ASSERT_FALSE(DrawPage(tall, tall.pages[0], asked, fonts, nullptr, out));
    EXPECT_EQ(FittingScale(tall, tall.pages[0], 1.0f), 1.0f); // fits as asked
    const float fit = FittingScale(tall, tall.pages[0], asked);
    ASSERT_GT(fit, 1.5f);
    ASSERT_LT(fit, asked);
    ASSERT_TRUE(DrawPage(tall, tall.pages[0], fit, fonts, nullptr, out));
    EXPECT_LE(int64_t(out.width) * out.height, kMaxPagePixels);
    EXPECT_GT(int64_t(out.width) * out.height, kMaxPagePixels * 99 / 100); // no coarser than it must be
    EXPECT_TRUE(std::any_of(out.pixels.begin() + ptrdiff_t(size_t(out.width) * 3 * size_t(out.height - 300)),
                            out.pixels.end(), [](uint8_t v) { return v < 128; }))
        << "the foot of the page wasn't drawn";
    // Taller than a side may be, and no scale at all.
    tall.pages[0].height = 1e9f;
    const float sliver = FittingScale(tall, tall.pages[0], asked);
    int w = 0, h = 0;
    EXPECT_TRUE(PageBitmapSize(tall, tall.pages[0], sliver, w, h));
    EXPECT_LE(h, kMaxPageSide);
    EXPECT_EQ(FittingScale(tall, tall.pages[0], std::nanf("")), 0.0f);
}

TEST(Rasteriser, EdgesBlendByHowMuchOfThePixelTheyCover)
{
    Bitmap b{20, 4, std::vector<uint8_t>(20 * 4 * 3, 255)};
    Canvas canvas{&b, 0, 0, 20, 4};
    FillRect(canvas, 10.25f, 0, 10.75f, 1, 0x000000, 1);
    EXPECT_EQ(At(b, 10, 0), (Rgb{128, 128, 128})); // (0 - 255) x 0.5 + 255 + 0.5
    EXPECT_EQ(At(b, 9, 0), kWhite);
    EXPECT_EQ(At(b, 11, 0), kWhite);
    EXPECT_EQ(At(b, 10, 1), kWhite);
    // Half opacity over a full pixel, and a colour's own bytes.
    FillRect(canvas, 0, 2, 1, 3, 0xFF0000, 0.5f);
    EXPECT_EQ(At(b, 0, 2), (Rgb{255, 128, 128}));
    // Nothing outside the clip, whatever the coordinates.
    canvas = Canvas{&b, 2, 0, 5, 4};
    FillRect(canvas, -1e30f, -1e30f, 1e30f, 1e30f, 0x0000FF, 1);
    EXPECT_EQ(At(b, 1, 3), kWhite);
    EXPECT_EQ(At(b, 2, 3), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(b, 5, 3), kWhite);
    BlendPixel(canvas, 100, 100, 0, 1);
    BlendPixel(canvas, -1, 0, 0, 1);
}

TEST(Rasteriser, OutlinesAreBandsCentredOnTheEdges)
{
    FontLibrary fonts(test::PinnedFontFiles());
    OnePage p;
    p.Add(Shape(page::kRect, 10, 10, 20, 20, 3)); // bands 8.5 to 11.5 round a 10..30 square
    Bitmap b = p.Draw(1, fonts);
    for (int y = 7; y <= 13; y++)
        EXPECT_EQ(Grey(b, 20, y), BandByte(y, 8.5f, 11.5f)) << y; // three pixels thick
    EXPECT_EQ(At(b, 9, 9), kBlack);   // the corners, by the top band once
    EXPECT_EQ(At(b, 30, 9), kBlack);
    EXPECT_EQ(At(b, 30, 30), kBlack);
    EXPECT_EQ(At(b, 9, 20), kBlack);  // the left band
    EXPECT_EQ(Grey(b, 8, 20), 128);
    EXPECT_EQ(At(b, 20, 20), kWhite); // the inside
    EXPECT_EQ(At(b, 20, 33), kWhite);
}

TEST(Rasteriser, LinesAreAtLeastAPixelWideAndRoundEndedWhenSloping)
{
    FontLibrary fonts(test::PinnedFontFiles());
    OnePage p;
    p.Add(Shape(page::kLine, 5, 10, 25, 10, 0.5f)); // 0.5 wide: drawn 1 wide, rows 9.5 to 10.5
    p.Add(Shape(page::kLine, 40, 40, 80, 80, 4));
    Bitmap b = p.Draw(1, fonts);
    EXPECT_EQ(Grey(b, 15, 9), 128);
    EXPECT_EQ(Grey(b, 15, 10), 128);
    EXPECT_EQ(At(b, 15, 8), kWhite);
    EXPECT_EQ(At(b, 15, 11), kWhite);
    EXPECT_EQ(At(b, 4, 10), kWhite); // the ends aren't extended
    EXPECT_EQ(At(b, 60, 60), kBlack);
    EXPECT_EQ(At(b, 60, 66), kWhite);
    EXPECT_EQ(At(b, 37, 37), kWhite); // round, not square, at the ends
    EXPECT_LT(Grey(b, 39, 39), 255);
}

TEST(Rasteriser, HalfCirclesLeaveTheOtherSideUntouched)
{
    FontLibrary fonts(test::PinnedFontFiles());
    OnePage p;
    page::Item& disc = p.Add(Shape(page::kCircle, 20, 20, 10, 0));
    disc.half = 1;
    page::Item ring = Shape(page::kCircle, 70, 70, 10, 0, 4); // radii 8 to 12
    p.Add(ring);
    Bitmap b = p.Draw(1, fonts);
    for (int y = 0; y < 40; y++)
        for (int x = 20; x < 40; x++)
            ASSERT_EQ(At(b, x, y), kWhite) << x << "," << y;
    EXPECT_EQ(At(b, 15, 20), kBlack);
    EXPECT_EQ(At(b, 70, 60), kBlack); // on the ring
    EXPECT_EQ(At(b, 70, 70), kWhite); // its hole
    EXPECT_EQ(At(b, 70, 56), kWhite);
}

TEST(Rasteriser, ARegionsItemsPaintOnlyItsBandOfRows)
{
    FontLibrary fonts(test::PinnedFontFiles());
    OnePage p(300, 300);
    page::Region region;
    region.y = 100;
    region.height = 100;
    p.doc.regions.push_back(region);
    page::Item& item = p.Add(Shape(page::kRect, 10, 0, 50, 300));
    item.region = 0;
    p.Add(Shape(page::kRect, 100, 0, 50, 300)); // no region: unclipped
    Bitmap b = p.Draw(1, fonts);
    EXPECT_EQ(At(b, 20, 99), kWhite);
    EXPECT_EQ(At(b, 20, 100), kBlack);
    EXPECT_EQ(At(b, 20, 199), kBlack);
    EXPECT_EQ(At(b, 20, 200), kWhite);
    EXPECT_EQ(At(b, 120, 5), kBlack);
}

TEST(Rasteriser, UnderlineAndStrikeAreBandsAtTheirOffsetsToThePensEnd)
{
    FontLibrary fonts(test::PinnedFontFiles());
    OnePage p(1000, 400);
    page::Item text = Shape(page::kText, 100, 100, 0, 0);
    text.font = fonts.FontId("Arial", false, false);
    text.size = 100; // 40 pixels at scale 0.4
    text.decoration = 3;
    text.text = "  "; // no glyphs: only the bands
    p.Add(text);
    const float scale = 0.4f, P = 40;
    Bitmap b = p.Draw(scale, fonts);
    const float B = (100 + 100 * fonts.Ascent(text.font)) * scale;
    const float half = std::max(1.0f, 0.07f * P) * 0.5f; // 2.8 pixels thick
    const int column = 50;
    for (int y = 0; y < b.height; y++) {
        int expected = 255;
        if (y >= int(B + 0.11f * P - half) - 1 && y <= int(B + 0.11f * P + half) + 1)
            expected = BandByte(y, B + 0.11f * P - half, B + 0.11f * P + half);
        if (y >= int(B - 0.26f * P - half) - 1 && y <= int(B - 0.26f * P + half) + 1)
            expected = BandByte(y, B - 0.26f * P - half, B - 0.26f * P + half);
        EXPECT_NEAR(Grey(b, column, y), expected, 1) << "row " << y;
    }
    // The bands run from the text's x to where the pen ended: under the spaces too.
    const float end = 100 * scale + 2 * P * fonts.Advance(text.font, ' ');
    const int row = int(std::lround(B + 0.11f * P));
    EXPECT_LT(Grey(b, int(end) - 1, row), 128);
    EXPECT_EQ(Grey(b, int(end) + 1, row), 255);
    EXPECT_EQ(Grey(b, 39, row), 255);
}

TEST(Rasteriser, GlyphsComeFromTheCacheAtTheirBaselineAndSyntheticBoldDrawsTwice)
{
    // A bold face that is only a regular file: emboldened by drawing twice.
    FontFiles files = test::PinnedFontFiles();
    auto find = files.find;
    files.find = [find](const std::string& face, bool, bool italic) {
        platform::SystemFont f = find(face, false, italic);
        f.exact = false;
        return f;
    };
    FontLibrary fonts(files);
    const int regular = fonts.FontId("Arial", false, false);
    const int bold = fonts.FontId("Arial", true, false);
    ASSERT_TRUE(fonts.FontAt(bold)->syntheticBold);
    ASSERT_FALSE(fonts.FontAt(regular)->syntheticBold);

    // The dark columns of an "l" stem across one row.
    auto stem = [&](int font, float size) {
        OnePage p(1000, 1000);
        page::Item text = Shape(page::kText, 100, 100, 0, 0);
        text.font = font;
        text.size = size;
        text.text = "l";
        p.Add(text);
        Bitmap b = p.Draw(1, fonts);
        const int row = int(std::lround((100 + size * fonts.Ascent(font)) - size * 0.3f));
        int first = -1, last = -1;
        for (int x = 0; x < b.width; x++)
            if (Grey(b, x, row) < 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        EXPECT_GE(first, 100);
        return std::pair<int, int>{first, last};
    };
    const auto small = stem(regular, 20), smallBold = stem(bold, 20); // 0.6 pixel: 1 apart
    EXPECT_EQ(smallBold.first, small.first);
    EXPECT_EQ(smallBold.second - small.second, 1);
    const auto large = stem(regular, 400), largeBold = stem(bold, 400); // 12 pixels apart
    EXPECT_NEAR(largeBold.second - large.second, 12, 1);

    // The glyph is the cached one, drawn with its top-left at the baseline
    // row plus its offset.
    OnePage p(1000, 1000);
    page::Item text = Shape(page::kText, 100, 100, 0, 0);
    text.font = regular;
    text.size = 100;
    text.text = "H";
    p.Add(text);
    Bitmap b = p.Draw(1, fonts);
    const GlyphBitmap& glyph = fonts.RenderGlyph(regular, 'H', 100, 0);
    const int top = int(std::lround(100 + 100 * fonts.Ascent(regular))) + glyph.yOffset;
    int differing = 0;
    for (int i = 0; i < glyph.height; i++)
        for (int j = 0; j < glyph.width; j++) {
            const int v = glyph.coverage[size_t(i * glyph.width + j)];
            differing += std::abs(Grey(b, 100 + glyph.xOffset + j, top + i) - (255 - v)) > 1;
        }
    EXPECT_EQ(differing, 0);
}

TEST(Rasteriser, TextOffThePagesLeftEdgeDrawsOnlyWhatIsOnThePage)
{
    // A layout can place text left of the paper: glyphs wholly outside are
    // passed by, and one across the edge keeps only its columns inside.
    FontLibrary fonts(test::PinnedFontFiles());
    OnePage p(1000, 300);
    for (float x : {-400.0f, -30.0f}) {
        page::Item text = Shape(page::kText, x, 100, 0, 0);
        text.font = fonts.FontId("Arial", false, false);
        text.size = 100;
        text.text = "HHH";
        p.Add(text);
    }
    Bitmap b = p.Draw(1, fonts);
    int ink = 0;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < 60; x++)
            ink += Grey(b, x, y) < 128;
    EXPECT_GT(ink, 0);
}

TEST(Rasteriser, PicturesScaleBilinearlyAndTheirAlphaShowsThePage)
{
    FontLibrary fonts(test::PinnedFontFiles());
    Pictures pictures;
    // Black on the left, white on the right.
    pictures.images["image:pair"] = {2, 1, {0, 0, 0, 255, 255, 255, 255, 255}};
    // Red, with clear corners.
    Image red{4, 4, {}};
    for (int i = 0; i < 16; i++) {
        const bool corner = i == 0 || i == 3 || i == 12 || i == 15;
        red.pixels.insert(red.pixels.end(), {255, 0, 0, uint8_t(corner ? 0 : 255)});
    }
    pictures.images["image:red"] = red;
    OnePage p(200, 100);
    page::Item pair = Shape(page::kPicture, 0, 0, 20, 10);
    pair.text = "image:pair";
    p.Add(pair);
    page::Item redItem = Shape(page::kPicture, 100, 0, 40, 40);
    redItem.text = "image:red";
    p.Add(redItem);
    page::Item unknown = Shape(page::kPicture, 50, 50, 40, 40);
    unknown.text = "image:nothing";
    p.Add(unknown);
    Bitmap b = p.Draw(1, fonts, &pictures);
    EXPECT_EQ(At(b, 2, 5), kBlack);
    EXPECT_EQ(At(b, 17, 5), kWhite);
    EXPECT_EQ(Grey(b, 9, 5), 115); // u = 0.45 between black and white
    EXPECT_EQ(Grey(b, 10, 5), 140);
    EXPECT_EQ(At(b, 20, 5), kWhite); // nothing past the box
    EXPECT_EQ(At(b, 100, 0), kWhite); // the clear corner
    EXPECT_EQ(At(b, 139, 39), kWhite);
    EXPECT_EQ(At(b, 120, 20), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(b, 70, 70), kWhite); // an unknown picture draws nothing
    // Without a picture source picture items are left out.
    b = p.Draw(1, fonts, nullptr);
    EXPECT_EQ(At(b, 120, 20), kWhite);
}
