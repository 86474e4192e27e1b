// Custom surfaces: texts, text boxes, pictures, boxes, circles and frames as
// their command lines place them, the elements' boxes for the designer, and
// numbers from a layout file held to sane sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "output/page_builder.h"
#include "output/page_rasteriser.h"
#include "tests/output/page_fixture.h"
#include "tests/output/ten_metrics.h"

using namespace qv;
using namespace qv::page;
using qv::test::MakePart;

namespace {

// Ten metrics that also remember which faces were asked for.
struct FaceMetrics : test::TenMetrics {
    struct Face {
        std::string family;
        bool bold, italic;
    };
    // A font's id is its index here, so an Item's font leads straight back to the face that was
    // asked for. Entries are only appended, which keeps earlier ids valid.
    std::vector<Face> faces;
    // Asking again for the same family, bold and italic gives the same id; a change in any of the
    // three makes a new face.
    int FontId(const std::string& face, bool bold, bool italic) override
    {
        for (size_t i = 0; i < faces.size(); i++)
            if (faces[i].family == face && faces[i].bold == bold && faces[i].italic == italic)
                return int(i);
        faces.push_back({face, bold, italic});
        return int(faces.size() - 1);
    }
    int Big(int font) const { return faces.at(size_t(font)).family == "Big" ? 1 : 0; }
    // Heights are for size 1 and scale with the text: at size 40 a plain line is 1.25 * 40 = 50
    // high, while "Big" at size 56 gives 2.5 * 56 = 140. The two factors let a test see from
    // positions alone which face was measured.
    float LineHeight(int font) override { return Big(font) ? 2.5f : 1.25f; }
};

// One custom surface with all that its layout reads. Tests change the public fields after
// construction and then call LayOut, which picks up whatever they hold at that moment.
struct SurfaceCase {
    Style style;
    std::vector<Part> parts;
    FaceMetrics metrics;
    ReportPupil pupil;
    bool editor = false;
    bool readOnly = false;
    bool placeholders = true;
    bool hitAreas = false;

    explicit SurfaceCase(std::string commands)
    {
        Part surface = MakePart(kCustomSurface, std::move(commands));
        parts = {surface};
        // Every style font starts out the same, so a test that replaces one slot can tell that
        // slot from the rest. Only the custom font gets a colour of its own.
        for (StyleFont& f : style.fonts)
            f = StyleFont{"Face", 10, false, false, false, false, 0};
        style.fonts[kCustomFont].colour = 0x224466;
        pupil.forename = "Amy";
        pupil.surname = "Able";
    }

    // Input points at this object's own members, so the case has to stay alive during the call. It
    // can be called again after a field changes; the faces gathered in metrics carry over from one
    // call to the next.
    Document LayOut()
    {
        Input input;
        input.style = &style;
        input.parts = &parts;
        input.context.pupil = &pupil;
        input.context.school = "Oakfield Primary School";
        input.editor = editor;
        input.readOnly = readOnly;
        input.placeholders = placeholders;
        input.hitAreas = hitAreas;
        return LayOutReport(input, metrics);
    }
};

// Items of one kind from the first page's first region, in the order they were laid out. They are
// copies, so a caller may pass a temporary Document and keep the result. A document without pages
// throws from at(0) and fails the test.
std::vector<Item> ItemsOf(const Document& doc, uint8_t kind)
{
    std::vector<Item> out;
    for (const Item& item : doc.pages.at(0).items)
        if (item.kind == kind && item.region == 0)
            out.push_back(item);
    return out;
}

} // namespace

TEST(CustomSurface, ATextIsCentredWithItsFirstLineBottomOnY)
{
    SurfaceCase c("text c,300,c:[school]");
    const Document doc = c.LayOut();
    // A command's y counts from the top of its region while items hold page positions, so the
    // region's top is added to each expected y.
    const float top = doc.regions.at(0).y;
    const std::vector<Item> texts = ItemsOf(doc, kText);
    ASSERT_EQ(texts.size(), 1u);
    const Item& t = texts[0];
    EXPECT_EQ(t.text, "Oakfield Primary School");
    EXPECT_FLOAT_EQ(t.x + t.w / 2, 1050);
    EXPECT_FLOAT_EQ(t.y + t.h, top + 300) << "the line's bottom on y";
    // The style's 10 points come out as 40 units, four to a point.
    EXPECT_EQ(t.size, 40);
    EXPECT_EQ(t.colour, 0x224466u) << "customf's colour";
    EXPECT_EQ(c.metrics.faces.at(size_t(t.font)).family, "Face");
}

TEST(CustomSurface, TextFontsSizesAttributesColoursAndLines)
{
    // The fields after the position are alignment, font, size, attributes and colour; an empty or
    // absent one falls back to the font's own setting. The first command overrides all that the
    // title font sets except its family, and the bar splits its text into two lines.
    SurfaceCase c("text 100,200,l,title,14,bi,#a00000:First|Second\n"
                  "text 1000,200,r,3:Right\n"
                  "text l,400,,toolbar:Black\n"
                  "text 500,600,,report,,n:Plain");
    c.style.fonts[kTitleFont] = StyleFont{"Big", 20, false, false, true, false, 0x00FF00};
    c.style.fonts[kCustomFont + 3] = StyleFont{"Third", 10, true, false, false, false, 0x0000FF};
    c.style.fonts[kReportFont] = StyleFont{"Face", 10, true, true, true, true, 0x123456};
    const Document doc = c.LayOut();
    const float top = doc.regions.at(0).y;
    std::vector<Item> texts = ItemsOf(doc, kText);
    // Four commands make five items because First|Second gives two. Commands run backwards but
    // lines within a command run forwards: Plain, Black, Right, First, Second.
    ASSERT_EQ(texts.size(), 5u);
    // Drawn from the last line up: the first command's texts come last.
    EXPECT_EQ(texts[0].text, "Plain");
    EXPECT_EQ(texts[3].text, "First");
    EXPECT_EQ(texts[4].text, "Second");

    const Item& first = texts[3];
    const FaceMetrics::Face& face = c.metrics.faces.at(size_t(first.font));
    EXPECT_EQ(face.family, "Big");
    EXPECT_TRUE(face.bold && face.italic);
    EXPECT_EQ(first.size, 56) << "14 points";
    EXPECT_EQ(first.decoration, 0) << "bi turns the underline off";
    EXPECT_EQ(first.colour, 0xA00000u);
    EXPECT_FLOAT_EQ(first.x, 100);
    // The line is 2.5 * 56 = 140 high, so First covers 60 to 200 below the region's top and Second
    // starts at 200.
    const float L = 2.5f * 56;
    EXPECT_FLOAT_EQ(first.y, top + 200 - L);
    EXPECT_FLOAT_EQ(texts[4].y, top + 200) << "the next line below";

    const Item& right = texts[2];
    EXPECT_EQ(c.metrics.faces.at(size_t(right.font)).family, "Third");
    EXPECT_EQ(right.colour, 0x0000FFu);
    // With r the given x is the text's right edge, not its left.
    EXPECT_FLOAT_EQ(right.x + right.w, 1000);

    EXPECT_EQ(texts[1].colour, 0u) << "a user-interface font name prints in black";
    EXPECT_FLOAT_EQ(texts[1].x, float(c.style.left)) << "l is the left margin";

    const FaceMetrics::Face& plain = c.metrics.faces.at(size_t(texts[0].font));
    EXPECT_FALSE(plain.bold || plain.italic);
    EXPECT_EQ(texts[0].decoration, 0);
}

TEST(CustomSurface, ReadOnlyEditorTextIsGrey)
{
    SurfaceCase c("text c,300,c,,,,#306090:Grey");
    c.editor = c.readOnly = true;
    const std::vector<Item> texts = ItemsOf(c.LayOut(), kText);
    // Found by its words, so the check doesn't rest on the item's place in the list. The ASSERT_NE
    // must come before the dereference, as end() can't be read.
    auto grey = std::find_if(texts.begin(), texts.end(), [](const Item& t) { return t.text == "Grey"; });
    ASSERT_NE(grey, texts.end());
    // 0x60 is the mean of the colour's three channels: (0x30 + 0x60 + 0x90) / 3 is (48 + 96 + 144)
    // / 3 = 96.
    EXPECT_EQ(grey->colour, 0x606060u);
}

TEST(CustomSurface, PicturesKeepTheirProportionsAndFallBack)
{
    struct Case {
        const char* name;
        const char* commands;
        // The pictures the metrics know, by key, with their natural sizes. A key left out counts
        // as missing and brings on the fallback.
        std::map<std::string, test::TenMetrics::Box> known;
        bool editor;
        int32_t gender;
        std::string picture; // "" for none drawn
        Rect box;            // relative to the region
    };
    // Position is the picture's centre, then come width and height. The first logo is 500 by 250
    // and 900 high, so 1800 wide, from 1050 - 900 = 150 across and 900 - 450 = 450 down. A width
    // of 400 for a 200 by 100 crest gives a height of 200. In these cases gender 0 picks the boy,
    // 1 the girl and 2 the shared picture.
    const std::vector<Case> cases = {
        {"a logo twice its height", "logo c,900,,900", {{"logo", {500, 250}}}, false, 2, "logo", {150, 450, 1800, 900}},
        {"no logo: the demonstration picture", "logo c,900,,900", {{"demo", {256, 256}}}, false, 2, "demo",
         {600, 450, 900, 900}},
        {"nothing known at all", "logo c,900,,900", {}, false, 2, "demo", {600, 450, 900, 900}},
        {"a width alone", "image 1000,500,400:Crest", {{"image:crest", {200, 100}}}, false, 2, "image:crest",
         {800, 400, 400, 200}},
        {"the natural size", "classphoto 1000,500", {{"classphoto", {300, 200}}}, false, 2, "classphoto",
         {850, 400, 300, 200}},
        {"a printed portrait without a photo", "portrait 200,400,300", {}, false, 1, "", {}},
        {"a printed class photo without a photo", "formphoto 200,400,300", {}, false, 1, "", {}},
        {"on screen a girl", "portrait 200,400,300", {{"female", {256, 256}}}, true, 1, "female", {50, 250, 300, 300}},
        {"on screen a boy", "portrait 200,400,300", {{"male", {256, 256}}}, true, 0, "male", {50, 250, 300, 300}},
        {"on screen either", "portrait 200,400,300", {{"malefemale", {256, 256}}}, true, 2, "malefemale",
         {50, 250, 300, 300}},
        {"on screen no class photo", "classphoto 200,400,300", {{"formlogo", {256, 256}}}, true, 2, "formlogo",
         {50, 250, 300, 300}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh case for each entry keeps one entry's known pictures from answering for the
        // next.
        SurfaceCase c(k.commands);
        c.metrics.pictures = k.known;
        c.editor = k.editor;
        c.pupil.gender = k.gender;
        c.hitAreas = true;
        const Document doc = c.LayOut();
        const std::vector<Item> pictures = ItemsOf(doc, kPicture);
        const Region& region = doc.regions.at(0);
        // Where nothing is drawn there must be no element box either, or the designer would offer
        // an invisible thing to click.
        if (k.picture.empty()) {
            EXPECT_TRUE(pictures.empty());
            EXPECT_TRUE(region.hitAreas.empty());
            continue;
        }
        ASSERT_EQ(pictures.size(), 1u);
        const Item& p = pictures[0];
        EXPECT_EQ(p.text, k.picture);
        EXPECT_EQ((Rect{p.x, p.y - region.y, p.w, p.h}), k.box);
        ASSERT_EQ(region.hitAreas.size(), 1u);
        EXPECT_EQ((Rect{region.hitAreas[0].x, region.hitAreas[0].y - region.y, region.hitAreas[0].w,
                        region.hitAreas[0].h}),
                  k.box);
    }
}

TEST(CustomSurface, APictureIsMovedByItsStoredOffset)
{
    SurfaceCase c("logo 1000,500,200,100");
    // The natural size is square, yet the command gives both sides, so the picture is drawn 200 by
    // 100. Centred on 1000,500 it would start at 900,450, and the offset of 7,-3 moves it to
    // 907,447.
    c.metrics.pictures["logo"] = {50, 50};
    c.metrics.offsets["logo"] = {7, -3};
    const Document doc = c.LayOut();
    const std::vector<Item> pictures = ItemsOf(doc, kPicture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ((Rect{pictures[0].x, pictures[0].y - doc.regions[0].y, pictures[0].w, pictures[0].h}),
              (Rect{907, 447, 200, 100}));
}

TEST(CustomSurface, FramesAreRingsJustOutsideTheRectangle)
{
    // The first frame names no ring count and gets three in the style's colour. The second asks
    // for two rings, starts at 255,0,0 and adds -100,50,0 for the next, which makes 155,50,0 or
    // 0x9B3200.
    SurfaceCase c("frame c,850,1700,1500\n"
                  "frame 500,2000,200,100,2,255,0,0,-100,50,0");
    c.style.borderc = 0x123456;
    const Document doc = c.LayOut();
    const float top = doc.regions.at(0).y;
    const std::vector<Item> rects = ItemsOf(doc, kRect);
    ASSERT_EQ(rects.size(), 5u);
    // The last line's frame first: its own colour, stepping each ring.
    EXPECT_EQ(rects[0].colour, 0xFF0000u);
    EXPECT_EQ(rects[1].colour, 0x9B3200u);
    // The rectangle itself is 400,1950 and 200 by 100; the first ring lies one unit outside it on
    // every side.
    EXPECT_EQ((Rect{rects[0].x, rects[0].y - top, rects[0].w, rects[0].h}), (Rect{399, 1949, 202, 102}));
    for (int k = 1; k <= 3; k++) {
        const Item& ring = rects[size_t(1 + k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(ring.colour, 0x123456u) << "the style's border colour";
        EXPECT_EQ(ring.lineWidth, 2);
        EXPECT_EQ(ring.alpha, 255);
        EXPECT_EQ((Rect{ring.x, ring.y - top, ring.w, ring.h}),
                  (Rect{200.0f - float(k), 100.0f - float(k), 1700.0f + 2 * float(k), 1500.0f + 2 * float(k)}));
    }
}

TEST(CustomSurface, BoxesAndCircles)
{
    // The box leaves its height empty and becomes a square of its width. The circle has a radius,
    // a fill colour with an empty alpha that means opaque, then a line width with the line's own
    // colour and alpha.
    SurfaceCase c("box 1000,500,200,,255,0,0,128\n"
                  "circle 300,300,50,0,0,255,,4,0,255,0,99\n"
                  "box 100,100,0");
    c.hitAreas = true;
    const Document doc = c.LayOut();
    const float top = doc.regions.at(0).y;
    const std::vector<Item> rects = ItemsOf(doc, kRect);
    ASSERT_EQ(rects.size(), 1u) << "an empty box draws nothing";
    EXPECT_EQ((Rect{rects[0].x, rects[0].y - top, rects[0].w, rects[0].h}), (Rect{900, 400, 200, 200}));
    EXPECT_EQ(rects[0].colour, 0xFF0000u);
    EXPECT_EQ(rects[0].alpha, 128);
    EXPECT_EQ(rects[0].lineWidth, 0) << "no outline without a line width";

    const std::vector<Item> circles = ItemsOf(doc, kCircle);
    // Fill and outline are separate items, the fill first with line width 0, so the outline is
    // drawn over it.
    ASSERT_EQ(circles.size(), 2u);
    // A circle's x and y are its centre and w its radius, unlike a box's corner and width. Rect
    // only serves here to compare four numbers at once, the last being the line width.
    EXPECT_EQ((Rect{circles[0].x, circles[0].y - top, circles[0].w, circles[0].lineWidth}), (Rect{300, 300, 50, 0}));
    EXPECT_EQ(circles[0].colour, 0x0000FFu);
    EXPECT_EQ(circles[0].alpha, 255);
    EXPECT_EQ(circles[1].lineWidth, 4);
    EXPECT_EQ(circles[1].colour, 0x00FF00u);
    EXPECT_EQ(circles[1].alpha, 99);
    // The circle's two items share one element.
    EXPECT_EQ(doc.regions[0].hitAreas.size(), 2u) << "the empty box has no element";
}

TEST(CustomSurface, ElementBoxesCountBlankAndCommentLines)
{
    SurfaceCase c("\r\n; the school\r\ntext c,300,c:[school]\rbox 100,100,50\n\nunknown 1,2\ntextbox 1000,800,20:Hi");
    c.hitAreas = true;
    const Document doc = c.LayOut();
    const Region& region = doc.regions.at(0);
    ASSERT_EQ(region.hitAreas.size(), 3u);
    // Recorded as drawn, from the last line up.
    EXPECT_EQ(region.hitAreas[0].command, "textbox");
    EXPECT_EQ(region.hitAreas[0].line, 6);
    EXPECT_EQ(region.hitAreas[0].w, 50) << "a text box is at least 50 wide";
    // The width of 20 is raised to 50 before centring: 1000 - 25 = 975.
    EXPECT_EQ(region.hitAreas[0].x, 975);
    EXPECT_EQ(region.hitAreas[1].command, "box");
    EXPECT_EQ(region.hitAreas[1].line, 3);
    EXPECT_EQ(region.hitAreas[2].command, "text");
    EXPECT_EQ(region.hitAreas[2].line, 2);
    // Size 40 times the plain face's 1.25; the element covers the line above y, from 250 to 300.
    const float L = 50;
    EXPECT_FLOAT_EQ(region.hitAreas[2].y, region.y + 300 - L);
    EXPECT_FLOAT_EQ(region.hitAreas[2].h, L);

    c.hitAreas = false;
    EXPECT_TRUE(c.LayOut().regions.at(0).hitAreas.empty()) << "only when asked";
}

TEST(CustomSurface, TextBoxesWrapWithinTheirWidth)
{
    SurfaceCase c("textbox 1050,1000,400,,c:[forename] has a long line of words here that goes on and on past the edge|Next");
    c.hitAreas = true;
    const Document doc = c.LayOut();
    const Region& region = doc.regions.at(0);
    const std::vector<Item> texts = ItemsOf(doc, kText);
    ASSERT_GE(texts.size(), 3u);
    for (const Item& t : texts) {
        // 400 wide around 1050 runs from 850 to 1250; the half unit on the right allows for
        // rounding in the summed widths.
        EXPECT_GE(t.x, 850);
        EXPECT_LE(t.x + t.w, 1250.5f);
    }
    // Within a text box the items run from the top down, and the field's value is an item of its
    // own.
    EXPECT_EQ(texts[0].text, "Amy");
    ASSERT_EQ(region.hitAreas.size(), 1u);
    const SurfaceElementBox& box = region.hitAreas[0];
    EXPECT_EQ(box.x, 850);
    EXPECT_EQ(box.w, 400);
    EXPECT_NEAR(box.y - region.y + box.h / 2, 1000, 0.5f) << "centred on y";
}

// A layout file can say anything: a text of a hundred million points, a
// picture a kilometre wide, a frame a million rings thick. Each is held to
// the lengths other layout numbers may have before it is measured or drawn.
TEST(CustomSurface, HugeNumbersAreHeldToSaneSizes)
{
    SurfaceCase c("text c,300,c,,100000000:Huge\n"
                  "logo c,900,100000000,100000000\n"
                  "box c,500,100000000,100000000,0,0,0,255,100000000\n"
                  "circle c,500,100000000\n"
                  "frame c,850,1700,1500,100000000\n"
                  "textbox c,100000000,100000000,100000000:Wide");
    // One unit wide and a hundred million high, so keeping proportions could also blow up a side
    // that the command's own limits had held.
    c.metrics.pictures["logo"] = {1, 100000000};
    const Document doc = c.LayOut();
    for (const Item& item : doc.pages.at(0).items) {
        SCOPED_TRACE(item.kind);
        EXPECT_LE(item.size, 4000) << "a style font's largest";
        EXPECT_LE(std::max(item.w, item.h), 3 * kMaxLength);
        EXPECT_LE(std::fabs(item.x), 3 * kMaxLength);
        EXPECT_LE(item.lineWidth, float(kMaxFrame));
    }
    // At most kMaxFrame rings from the frame, plus the box's fill and its outline.
    EXPECT_LE(ItemsOf(doc, kRect).size(), size_t(kMaxFrame) + 2);

    // The real rasteriser draws the page in bounded memory and time.
    test::PageCase real;
    // Only the parts are taken over; the page is laid out again with the PageCase's own fonts,
    // since the rasteriser is handed those and not the fake metrics.
    real.parts = c.parts;
    const Document printed = real.LayOut();
    render::Bitmap bitmap;
    // The scale of 30 / 254 turns 2100 units into about 248 pixels, which keeps the bitmap small.
    EXPECT_TRUE(render::DrawPage(printed, printed.pages.at(0), 30.0f / 254, real.fonts, nullptr, bitmap));
}
