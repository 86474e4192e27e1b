// Pages drawn at a low resolution for the cases that matter, against the
// golden pictures in tests/fixtures/pages/renders, with a tolerance. With
// QV_UPDATE_GOLDEN=1 the golden pictures are written afresh instead.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/word_lists.h"
#include "layout/parts.h"
#include "output/page_rasteriser.h"
#include "tests/output/page_fixture.h"
#include "tests/output/page_pictures.h"

using namespace qv;
using qv::test::MakePart;
using qv::test::MakeSection;

namespace {

// Lays out small reports, draws the first page of each into a bitmap and counts the pixels that
// differ from a stored picture. Each case goes through Render, which builds the page, registers
// the one picture it may use, lays the report out and rasterises it with the same font library.
// The case's name picks the golden file, and also the file a failing picture is saved to. The
// limits here are shared by the drawing and by the comparison, which has a test of its own on a
// tiny bitmap.
constexpr float kDpi = 72;
constexpr int kFuzz = 24;         // grey levels a pixel may move by
constexpr int64_t kAllowed = 40;  // pixels that may move by more

struct Crest : render::ImageSource {
    render::Image image;
    Crest()
    {
        // A blue-to-red square with a clear ring round a disc in its middle.
        image.width = image.height = 32;
        // Rows run from the top, four bytes to a pixel with the opacity last. The colour steps by
        // 8, so the largest value is 31 * 8 = 248 and still fits a byte.
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                // The middle of pixels 0 to 31 is 15.5. Pixels between 9 and 12 away from it are
                // fully clear, so the page shows through the ring.
                const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
                image.pixels.insert(image.pixels.end(),
                                    {uint8_t(x * 8), 40, uint8_t(255 - x * 8), uint8_t(d > 9 && d < 12 ? 0 : 255)});
            }
    }
    const render::Image* ImageByName(const std::string& name) const override
    {
        // The pointer is into this object, so it has to live until the page is drawn.
        return name == "image:crest" ? &image : nullptr;
    }
};

struct RenderCase {
    const char* name;
    std::string text;
    int32_t box = 0;
    bool editor = false;
    std::string surface = {}; // a custom surface's commands in place of the report
};

std::vector<RenderCase> Cases()
{
    return {
        {"styles", "Plain [b]bold[/b] [i]italic[/i] [u]underlined[/u] [s]struck through[/s] "
                   "[b][i][u]all three[/u][/i][/b] and [u][s]both lines[/s][/u]."},
        {"tabs", "Subject\tTerm 1\tTerm 2\nMaths\t5\t6\nEnglish\t\t7\n\tindented\tx"},
        {"split_line", "[forename] listens carefully, asks thoughtful questions and is always willing to share "
                       "ideas with the class; her written work is neat and well organised.", 2},
        {"picture", "Before [image,25%,crest] after the crest, and [image,60,crest] a small one."},
        {"highlight", "[forename] is very kind and [he/she] often helps; she has been a helpfull friend.", 0, true},
        {"front_page", "", 0, false, layout::FrontPageTemplates()[0]},
    };
}

render::Bitmap Render(const RenderCase& c)
{
    test::PageCase page;
    page.style.paper = "A5";
    page.parts = {MakePart(page::kHeader), MakePart(page::kSubjectStart, {}, c.box),
                  MakePart(page::kTitle, c.name, c.box), MakePart(page::kReport, {}, c.box),
                  MakePart(page::kSubjectEnd, {}, c.box), MakePart(page::kFooter)};
    // The front page is laid out on A4 and takes the place of the whole subject, so its case needs
    // no text.
    if (!c.surface.empty())
        page.style.paper = "A4";
    if (!c.surface.empty())
        page.parts = {MakePart(page::kHeader), MakePart(page::kCustomSurface, c.surface), MakePart(page::kFooter)};
    page.sections = {MakeSection(c.text)};
    page.editor = c.editor;
    // These are all the plain words of the highlight case except "helpfull", which leaves that one
    // as the misspelling to mark.
    spelling::WordSet dictionary;
    for (const char* w : {"is", "very", "kind", "and", "often", "helps", "she", "has", "been", "a", "friend"})
        dictionary.words.insert(w);
    page::Input input = page.MakeInput();
    input.dictionary = &dictionary;
    // Layout needs the picture's size before anything is drawn, so it is registered apart from the
    // pixels.
    page.fonts.pictureSizes["image:crest"] = {320, 320};
    const page::Document doc = page::LayOutReport(input, page.fonts);
    render::Bitmap out;
    Crest crest;
    // Page measures are tenths of a millimetre, 254 to the inch, so the scale is 72 / 254, about
    // 0.283 pixels each. An A5 page, 1480 wide, comes to about 420 pixels. The check is an EXPECT
    // because an ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(render::DrawPage(doc, doc.pages.at(0), kDpi / 254, page.fonts, &crest, out));
    return out;
}

} // namespace

TEST(GoldenRenders, TheCasesThatMatterDrawAsTheGoldenPicturesShow)
{
    const char* update = std::getenv("QV_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the pictures; unset or anything else compares.
    const bool regenerate = update && std::string(update) == "1";
    for (const RenderCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const render::Bitmap drawn = Render(c);
        const std::filesystem::path golden = test::FixturePath(std::string("pages/renders/") + c.name + ".png");
        if (regenerate) {
            ASSERT_TRUE(test::WriteWholeFile(golden, render::EncodePng(drawn)));
            continue;
        }
        render::Bitmap expected;
        ASSERT_TRUE(render::DecodePng(test::FileText(golden), expected))
            << golden.string() << " can't be read (QV_UPDATE_GOLDEN=1 writes it afresh)";
        const int64_t differing = test::DifferingPixels(drawn, expected, kFuzz);
        // A negative count means the two sizes differ, so it fails however many pixels are
        // allowed.
        if (differing < 0 || differing > kAllowed) {
            const std::filesystem::path mine = test::ArtefactPath(std::string("renders/") + c.name + ".png");
            test::WriteWholeFile(mine, render::EncodePng(drawn));
            ADD_FAILURE() << c.name << ": " << differing << " pixels differ from " << golden.string()
                          << " (the new picture is in " << mine.string() << "; QV_UPDATE_GOLDEN=1 writes it afresh)";
        }
    }
}

TEST(GoldenRenders, TheComparisonToleratesAGreyLevelButNotAMovedWord)
{
    // Four pixels in one row, three bytes each.
    render::Bitmap a{4, 1, std::vector<uint8_t>(12, 200)}, b = a;
    EXPECT_EQ(test::DifferingPixels(a, b, kFuzz), 0);
    b.pixels[0] = 201;
    EXPECT_EQ(test::DifferingPixels(a, b, kFuzz), 0);
    // Byte 5 is the last one of the second pixel. It moves by 200, far over the 24 allowed, and
    // counts as one pixel.
    b.pixels[5] = 0;
    EXPECT_EQ(test::DifferingPixels(a, b, kFuzz), 1);
    b.width = 2;
    EXPECT_EQ(test::DifferingPixels(a, b, kFuzz), -1);
}
