// The signature clean-up on drawn pages: turning, paper levels on unevenly
// lit paper, the ink map's thresholds, specks either side of the limit,
// levelling writing that rises, the crop's baseline and the finished size.
#include <gtest/gtest.h>

#include <cmath>

#include "output/signature_tidy.h"

using qv::render::Image;
namespace tidy = qv::tidy;

namespace {

// Draws grey pages with dots and strokes of known size and place, runs the signature clean-up on
// them and reads single pixels or boxes of the result. Most tests follow the same path: a picture
// goes through InkMap, which gives one ink value from 0 to 1 per pixel, and that map goes on to
// InkBounds, AutoCrop or FinalPicture. The map holds no size of its own, so it must be used with
// the width and height of the picture it was made from. Pages are opaque, and the drawing helpers
// change grey but leave alpha alone.
Image Page(int w, int h, uint8_t grey)
{
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * size_t(h) * 4, grey);
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

// Points off the picture are dropped, so strokes and dots may run over an edge.
void Set(Image& image, int x, int y, uint8_t grey)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    p[0] = p[1] = p[2] = grey;
}

// A filled square dot of exactly n pixels laid out row by row.
void Dot(Image& image, int x, int y, int n, uint8_t grey = 20)
{
    // The side is rounded up and the last row may fall short: 41 pixels give a side of 7, five
    // full rows and a row of 6.
    const int side = int(std::ceil(std::sqrt(double(n))));
    for (int k = 0; k < n; ++k)
        Set(image, x + k % side, y + k / side, grey);
}

// A stroke 5 pixels thick from (x0, y0) to (x1, y1).
void Stroke(Image& image, float x0, float y0, float x1, float y1, uint8_t grey = 20)
{
    // Two steps for each pixel of length leave no gaps, and the added one keeps a stroke of no
    // length from dividing by zero.
    const int steps = int(std::hypot(x1 - x0, y1 - y0)) * 2 + 1;
    for (int s = 0; s <= steps; ++s) {
        const float t = float(s) / float(steps);
        const int cx = int(std::lround(x0 + (x1 - x0) * t)), cy = int(std::lround(y0 + (y1 - y0) * t));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                Set(image, cx + dx, cy + dy, grey);
    }
}

// Handwriting-like: loops of ink along a line rising `degrees` to the right.
Image Writing(int w, int h, float degrees, uint8_t paper)
{
    Image image = Page(w, h, paper);
    // Negative because y grows downwards: writing that rises to the right has a smaller y there.
    const float slope = -std::tan(degrees * 3.1415927f / 180.0f);
    const float cy = float(h) / 2;
    for (int letter = 0; letter < 14; ++letter) {
        const float x = float(w) * 0.1f + float(letter) * float(w) * 0.057f;
        const float base = cy + (x - float(w) / 2) * slope;
        Stroke(image, x, base, x + 10, base - 30);
        Stroke(image, x + 10, base - 30, x + 20, base);
        // The base stroke follows the slope while the loop's peak stays 30 pixels above its start,
        // so these strokes are what gives the line its angle.
        Stroke(image, x, base, x + 32, base + (32 * slope));
    }
    return image;
}

float InkAt(const std::vector<float>& ink, const Image& image, int x, int y)
{
    return ink[size_t(y) * size_t(image.width) + size_t(x)];
}

} // namespace

TEST(SignatureTidy, RotateKeepsTinyTurnsAndTheSizeAndWhitensCorners)
{
    Image image = Page(40, 20, 90);
    Set(image, 3, 4, 7);
    // A turn this small hands the pixels back untouched, with no resampling to blur them.
    const Image same = tidy::Rotate(image, 0.005f);
    EXPECT_EQ(same.pixels, image.pixels);

    const Image turned = tidy::Rotate(image, 90.0f);
    ASSERT_EQ(turned.width, 40);
    ASSERT_EQ(turned.height, 20);
    // The picture keeps its 40 x 20 size, so a quarter turn about the middle brings this corner
    // from 10 rows outside it. Such pixels become opaque white, like paper.
    EXPECT_EQ(turned.pixels[0], 255); // a corner from outside the picture
    EXPECT_EQ(turned.pixels[3], 255);
    const size_t middle = (size_t(10) * 40 + 20) * 4;
    EXPECT_EQ(turned.pixels[middle], 90);
}

TEST(SignatureTidy, ShrinkAveragesWholeSourceBlocks)
{
    Image image = Page(4, 2, 0);
    Set(image, 0, 0, 200);
    Set(image, 1, 1, 100);
    const Image small = tidy::ShrinkToSide(image, 2);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 1);
    EXPECT_EQ(small.pixels[0], 75); // (200 + 100) / 4
    EXPECT_EQ(small.pixels[4], 0);
    // A picture whose longer side already equals the limit is returned as it is.
    EXPECT_EQ(tidy::ShrinkToSide(image, 4).pixels, image.pixels);
}

TEST(SignatureTidy, PaperLevelBounds)
{
    const std::vector<float> black(64, 0.0f);
    // The level has a floor of 0.2, so solid black is not taken for black paper. A box with no
    // pixels, as in the next check, counts as white.
    EXPECT_FLOAT_EQ(tidy::PaperLevel(black, 8, 0, 0, 8, 8), 0.2f);
    EXPECT_FLOAT_EQ(tidy::PaperLevel(black, 8, 3, 3, 3, 3), 1.0f);
}

TEST(SignatureTidy, InkMapThresholdsRelativeToThePaper)
{
    Image image = Page(50, 50, 204); // paper at 0.8
    // Cut to 183 and 81, about 0.9 and 0.4 of the paper's 204. The first is near enough to paper
    // to vanish, the second dark enough to be full ink.
    Set(image, 10, 10, uint8_t(204 * 0.9));
    Set(image, 20, 20, uint8_t(204 * 0.4));
    tidy::Settings settings;
    // Speck removal must be off, or the single dark pixel could go as a speck.
    settings.specks = 0;
    for (bool even : {false, true}) {
        settings.evenShading = even;
        const std::vector<float> ink = tidy::InkMap(image, settings);
        EXPECT_EQ(InkAt(ink, image, 10, 10), 0.0f) << even;
        EXPECT_EQ(InkAt(ink, image, 20, 20), 1.0f) << even;
        EXPECT_EQ(InkAt(ink, image, 30, 30), 0.0f) << even;
    }
}

TEST(SignatureTidy, EvenShadingWhitensUnevenlyLitPaper)
{
    // Paper 0 is a marker: the loop below repaints whatever isn't ink grey 20, from 240 at the
    // left down to 121 at the right.
    Image image = Writing(400, 200, 0, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * 400 + size_t(x)) * 4];
            if (p[0] != 20)
                p[0] = p[1] = p[2] = uint8_t(240 - x * 120 / 400); // darker to the right
        }
    tidy::Settings settings;
    const std::vector<float> even = tidy::InkMap(image, settings);
    settings.evenShading = false;
    const std::vector<float> once = tidy::InkMap(image, settings);
    EXPECT_EQ(InkAt(even, image, 390, 20), 0.0f);
    // At x = 390 the paper is 240 - 117 = 123. One level for the whole picture takes that for ink,
    // while shading evened out locally sees paper.
    EXPECT_GT(InkAt(once, image, 390, 20), 0.5f);
    const tidy::Rect box = tidy::InkBounds(even, 400, 200, 0.4f);
    // box[2] is a width. Paper mistaken for ink at the right edge would stretch it past 360, where
    // the writing takes about 333.
    EXPECT_LT(box[2], 400 * 0.9f); // the writing only
}

TEST(SignatureTidy, SpecksGoByTheirSize)
{
    Image image = Page(200, 100, 230);
    Dot(image, 10, 10, 40);
    Dot(image, 40, 10, 41);
    Dot(image, 80, 10, 150);
    Stroke(image, 20, 70, 180, 70);
    // A speck whose faint edge touches the stroke's.
    Set(image, 100, 66, 150);
    Dot(image, 99, 62, 4);
    struct Case {
        // The limit is inclusive: 40 removes the dot of 40 pixels and keeps the one of 41. At 200
        // the dot of 150 goes as well, while the stroke, over 800 pixels, stays.
        int specks;
        bool small, justOver, large;
    } cases[] = {{0, true, true, true}, {40, false, true, true}, {200, false, false, false}};
    for (const Case& c : cases) {
        tidy::Settings settings;
        settings.specks = c.specks;
        const std::vector<float> ink = tidy::InkMap(image, settings);
        EXPECT_EQ(InkAt(ink, image, 11, 11) > 0.35f, c.small) << c.specks;
        EXPECT_EQ(InkAt(ink, image, 41, 11) > 0.35f, c.justOver) << c.specks;
        EXPECT_EQ(InkAt(ink, image, 81, 11) > 0.35f, c.large) << c.specks;
        EXPECT_GT(InkAt(ink, image, 100, 68), 0.35f) << c.specks; // the stroke stays
        EXPECT_GT(InkAt(ink, image, 30, 70), 0.35f) << c.specks;
        // A limit of 0 removes nothing, so the little dot above the stroke must be gone just for
        // the other two.
        if (c.specks >= 40) {
            EXPECT_EQ(InkAt(ink, image, 100, 63), 0.0f);
        }
    }
}

TEST(SignatureTidy, LevelsWritingThatRises)
{
    tidy::Settings settings;
    EXPECT_EQ(tidy::AutoLevel(Page(300, 200, 230), settings), 0.0f);
    Image few = Page(300, 200, 230);
    // Sixteen dark pixels are too few to judge an angle from, so the answer is 0, as for a blank
    // page.
    Dot(few, 100, 100, 16, 10);
    EXPECT_EQ(tidy::AutoLevel(few, settings), 0.0f);

    const Image rising = Writing(700, 400, 5.0f, 215);
    const float angle = tidy::AutoLevel(rising, settings);
    EXPECT_NEAR(angle, 5.0f, 0.6f);
    // The angle comes in tenths of a degree. A positive one means rising to the right, and is
    // passed to Rotate unchanged to level the writing.
    EXPECT_FLOAT_EQ(angle * 10, std::round(angle * 10));
    // Turned by it, the baseline strokes run level: the writing is no taller
    // than its letters.
    const Image level = tidy::Rotate(rising, angle);
    const tidy::Rect before = tidy::InkBounds(tidy::InkMap(rising, settings), 700, 400, 0.4f);
    const tidy::Rect after = tidy::InkBounds(tidy::InkMap(level, settings), 700, 400, 0.4f);
    // Over about 519 pixels a rise of 5 degrees adds some 45 to the height, so levelling must win
    // back more than 30.
    EXPECT_LT(after[3], before[3] - 30);
}

TEST(SignatureTidy, CropPutsAStrokeOnTheLine)
{
    Image image = Page(300, 200, 240);
    Stroke(image, 50, 100, 250, 100);
    tidy::Settings settings;
    const std::vector<float> ink = tidy::InkMap(image, settings);
    const tidy::Rect crop = tidy::AutoCrop(ink, 300, 200);
    ASSERT_FALSE(tidy::IsEmpty(crop));
    // The signature line lies 5/9 of the way down the crop. The stroke fills rows 98 to 102, so
    // the line falls at its foot or just below.
    const float line = crop[1] + crop[3] * 5 / 9;
    EXPECT_GT(line, 100.0f);
    EXPECT_LT(line, 106.0f);
    // The stroke covers columns 48 to 252, so the crop must leave some paper at both ends.
    EXPECT_LT(crop[0], 48.0f);
    EXPECT_GT(crop[0] + crop[2], 252.0f);
    EXPECT_TRUE(tidy::IsEmpty(tidy::AutoCrop(tidy::InkMap(Page(30, 30, 240), settings), 30, 30)));
}

TEST(SignatureTidy, FinalPictureSizesAndClearPaper)
{
    Image image = Page(300, 200, 240);
    Stroke(image, 50, 100, 250, 100);
    tidy::Settings settings;
    const std::vector<float> ink = tidy::InkMap(image, settings);
    struct Case {
        float widthMm;
        tidy::Rect crop;
        int w, h;
    } cases[] = {
        {50, {0, 0, 100, 50}, 500, 250},
        {1, {0, 0, 100, 50}, 16, 8},
        {120, {0, 0, 10, 100}, 1200, 4000},
    };
    for (const Case& c : cases) {
        settings.widthMm = c.widthMm;
        settings.crop = c.crop;
        const Image out = tidy::FinalPicture(image, ink, settings);
        EXPECT_EQ(out.width, c.w);
        EXPECT_EQ(out.height, c.h);
    }
    settings.widthMm = 50;
    settings.crop = {0, 0, 0, 0}; // fitted to the writing
    const Image clear = tidy::FinalPicture(image, ink, settings);
    ASSERT_EQ(clear.width, 500);
    EXPECT_EQ(clear.pixels[0], 16); // paper: see-through, in the ink colour
    EXPECT_EQ(clear.pixels[1], 52);
    EXPECT_EQ(clear.pixels[2], 150);
    EXPECT_EQ(clear.pixels[3], 0);
    // Six rows above the signature line, halfway across, which lands in the stroke.
    const size_t onLine = (size_t(clear.height * 5 / 9 - 6) * 500 + 250) * 4;
    EXPECT_GT(clear.pixels[onLine + 3], 200);

    settings.clearPaper = false;
    settings.inkColour = 1;
    const Image white = tidy::FinalPicture(image, ink, settings);
    EXPECT_EQ(white.pixels[0], 255);
    EXPECT_EQ(white.pixels[3], 255);
    // The crop and width are unchanged, so this picture has the same size as the clear one and
    // onLine still points into the stroke.
    EXPECT_LT(white.pixels[onLine], 60);
}

TEST(SignatureTidy, AWholePageIsCutToTheWriting)
{
    Image page = Page(1240, 1754, 235); // A4 at 150 dpi
    Stroke(page, 700, 1500, 900, 1480);
    Stroke(page, 720, 1470, 760, 1520);
    const Image prepared = tidy::PrepareScan(page);
    EXPECT_LT(prepared.width, 500);
    EXPECT_LT(prepared.height, 400);
    EXPECT_GT(prepared.width, 200);
    // The writing is in it, with paper round it.
    const std::vector<float> ink = tidy::InkMap(prepared, tidy::Settings());
    // Measured in the cut picture's own pixels: more than 20 columns of paper must remain on
    // either side.
    const tidy::Rect box = tidy::InkBounds(ink, prepared.width, prepared.height, 0.4f);
    EXPECT_GT(box[0], 20.0f);
    EXPECT_LT(box[0] + box[2], float(prepared.width) - 20);

    // A blank page has no writing to cut to, so it is just shrunk to a longer side of 1400. The
    // height, 1000 * 1400 / 3000 = 466.7, is cut down to 466.
    const Image large = Page(3000, 1000, 200);
    const Image shrunk = tidy::PrepareScan(large);
    EXPECT_EQ(shrunk.width, 1400);
    EXPECT_EQ(shrunk.height, 466);
}
