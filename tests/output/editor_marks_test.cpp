// The report editor's marks on its pages: state bars in the colour of the
// section's state and words, the assessment badge, and the buttons beside
// a report, inside and outside the paper.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/editor_marks.h"
#include "output/page_builder.h"
#include "tests/output/page_fixture.h"
#include "tests/output/ten_metrics.h"

using namespace qv::page;
using qv::test::MakePart;
using qv::test::MakeSection;

namespace {

using MarksCase = qv::test::TenCase;

// Gathers copies of a region's items over all the pages, in page order and then drawing order. The
// tests lean on that order: the first item found is the first one drawn, and the last is the
// latest.
std::vector<Item> ItemsOf(const Document& doc, int region)
{
    std::vector<Item> out;
    for (const Page& page : doc.pages)
        for (const Item& item : page.items)
            if (item.region == region)
                out.push_back(item);
    return out;
}

// Filled rectangles of that colour in the region.
std::vector<Item> Filled(const Document& doc, int region, uint32_t colour)
{
    // A rectangle counts as filled when its line width is 0, so an outline in the same colour is
    // left out.
    std::vector<Item> out;
    for (const Item& item : ItemsOf(doc, region))
        if (item.kind == kRect && item.lineWidth == 0 && item.colour == colour)
            out.push_back(item);
    return out;
}

// Picture names in drawing order. The tests compare the whole list, so a button too many, one
// missing or a changed order fails alike.
std::vector<std::string> Pictures(const Document& doc, int region)
{
    std::vector<std::string> out;
    for (const Item& item : ItemsOf(doc, region))
        if (item.kind == kPicture)
            out.push_back(item.text);
    return out;
}

} // namespace

TEST(EditorMarks, NoneWithoutEditorMode)
{
    // The same kind of report that gets a bar and a button elsewhere in these tests. With the
    // editor off its region remains, but the bar's height stays 0 and nothing is filled in a mark
    // colour.
    MarksCase c;
    c.parts = {MakePart(kReport, "Sample")};
    c.sections = {MakeSection("Works well.")};
    c.editor = false;
    Document doc = c.LayOut();
    ASSERT_EQ(doc.regions.size(), 1u);
    EXPECT_TRUE(Pictures(doc, 0).empty());
    for (uint32_t colour : {kMarkGreen, kMarkAmber, kMarkRed})
        EXPECT_TRUE(Filled(doc, 0, colour).empty()) << std::hex << colour;
    EXPECT_EQ(doc.regions[0].stateBar[3], 0);
}

TEST(EditorMarks, TheStateBarTakesTheColourOfTheSectionAndItsWords)
{
    struct Row {
        const char* what;
        const char* text;
        qv::SectionState state;
        int32_t minWords, maxWords;
        uint32_t upper, lower; // lower 0: the bar is one colour
    };
    // The last three rows turn on the word count. "Works well." has 2 words, under the least of 5,
    // so the lower part is amber although the section is finished. "One two three." has 3: with a
    // most of 3 the lower part is already red, so reaching the limit counts, while between 1 and 9
    // it is green.
    const Row rows[] = {
        {"empty", "", qv::SectionState::Empty, 0, 0, kMarkRed, 0},
        {"the layout's sample untouched", "Sample", qv::SectionState::Started, 0, 0, kMarkRed, 0},
        {"written", "Works well.", qv::SectionState::Started, 0, 0, kMarkAmber, 0},
        {"finished", "Works well.", qv::SectionState::Finished, 0, 0, kMarkGreen, 0},
        {"finished but short", "Works well.", qv::SectionState::Finished, 5, 0, kMarkGreen, kMarkAmber},
        {"at the most", "One two three.", qv::SectionState::Started, 0, 3, kMarkAmber, kMarkRed},
        {"within the limits", "One two three.", qv::SectionState::Started, 1, 9, kMarkAmber, kMarkGreen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MarksCase c;
        // The sample is the very text of the second row, which is red like an empty section
        // although its state is Started.
        c.parts = {MakePart(kReport, "Sample")};
        c.parts[0].minWords = row.minWords;
        c.parts[0].maxWords = row.maxWords;
        c.sections = {MakeSection(row.text)};
        c.sections[0].state = row.state;
        Document doc = c.LayOut();
        const Region& r = doc.regions[0];
        // The bar is kept as x, y, width and height. It leaves 2 units free above and below, hence
        // the height less 4.
        EXPECT_EQ(r.stateBar[0], 1);
        EXPECT_EQ(r.stateBar[1], r.y + 2);
        EXPECT_EQ(r.stateBar[2], kBarWidth);
        EXPECT_EQ(r.stateBar[3], r.height - 4);
        std::vector<Item> upper = Filled(doc, 0, row.upper);
        ASSERT_FALSE(upper.empty());
        EXPECT_EQ(upper[0].x, 1);
        if (row.lower == 0) {
            EXPECT_FLOAT_EQ(upper[0].h, r.height - 4);
        } else {
            // A split bar changes colour at 0.505 of its height. In a region 104 high the bar is
            // 100, the upper part 50.5, and the lower part starts 52.5 below the region's top.
            EXPECT_FLOAT_EQ(upper[0].h, (r.height - 4) * 0.505f);
            std::vector<Item> lower = Filled(doc, 0, row.lower);
            ASSERT_FALSE(lower.empty());
            EXPECT_FLOAT_EQ(lower.back().y - r.y, 2 + (r.height - 4) * 0.505f);
        }
    }
}

// Twelve words give the count "12", drawn as two separate text items, one below the other.
TEST(EditorMarks, TheWordCountIsWrittenDownTheBar)
{
    MarksCase c;
    c.parts = {MakePart(kReport)};
    c.parts[0].minHeight = 300;
    c.sections = {MakeSection("One two three four five six seven eight nine ten eleven twelve.")};
    Document doc = c.LayOut();
    // The text size tells the count from the section's own words, which are in the same region.
    std::vector<Item> digits;
    for (const Item& item : ItemsOf(doc, 0))
        if (item.kind == kText && item.size == kMarkTextSize)
            digits.push_back(item);
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(digits[0].text, "1");
    EXPECT_EQ(digits[1].text, "2");
    // One character a step of the font's ascent, each centred on the bar.
    EXPECT_FLOAT_EQ(digits[1].y - digits[0].y, kMarkTextSize);
    EXPECT_FLOAT_EQ(digits[0].x + digits[0].w / 2, 1 + kBarWidth / 2);
}

TEST(EditorMarks, TheBadgeShowsTheAssessmentOrItsResult)
{
    struct Row {
        qv::Assessment assessment;
        const char* result;
        int32_t setting;
        const char* text;
        uint32_t colour;
    };
    // With no assessment the badge is plain white and without text. A result replaces the word, as
    // EXS does for ABOVE, but the colour still comes from the assessment. The setting can change
    // the colour too: Above is kMarkGreen under 0 and another green under 1.
    const Row rows[] = {
        {qv::Assessment::None, "", 0, "", 0xFFFFFF},
        {qv::Assessment::Below, "", 0, "BELOW", kMarkRed},
        {qv::Assessment::At, "", 2, "AT", kMarkAmber},
        {qv::Assessment::Above, "EXS", 0, "EXS", kMarkGreen},
        {qv::Assessment::Above, "", 1, "ABOVE", 0x74AA01},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MarksCase c;
        c.outside = true; // a vertical badge
        c.style.assessment = row.setting;
        c.parts = {MakePart(kReport)};
        c.parts[0].minHeight = 400;
        c.sections = {MakeSection("Works.")};
        c.sections[0].assessment = row.assessment;
        c.sections[0].result = row.result;
        Document doc = c.LayOut();
        const Region& r = doc.regions[0];
        EXPECT_EQ(r.badge[0], 2100 + 4);
        std::vector<Item> badge = Filled(doc, 0, row.colour);
        ASSERT_FALSE(badge.empty());
        // Joins all text right of the paper's edge at 2100, so the check holds whether the word is
        // one item or one item a letter.
        std::string written;
        for (const Item& item : ItemsOf(doc, 0))
            if (item.kind == kText && item.x > 2100)
                written += item.text;
        EXPECT_EQ(written, row.text);
    }
}

TEST(EditorMarks, ControlsInsideThePaperOrAroundIt)
{
    MarksCase inside;
    inside.parts = {MakePart(kReport), MakePart(kGrid)};
    inside.parts[0].minHeight = 200;
    inside.sections = {MakeSection("Works."), MakeSection("")};
    Document doc = inside.LayOut();
    // Inside: one copy button by the right-hand edge, left of the badge.
    EXPECT_EQ(Pictures(doc, 0), std::vector<std::string>{"copy"});
    // The button starts at 2040 and is 25 wide, so it ends at 2065, 9 short of the badge at 2074.
    EXPECT_EQ(doc.regions[0].copyButton[0], 2100 - 29 - 31);
    EXPECT_EQ(doc.regions[0].badge[0], 2100 - 26);
    EXPECT_EQ(doc.regions[0].copyButton[2], 25);

    // The same parts and sections again, so any difference below comes from the controls being
    // outside.
    MarksCase outside = inside;
    outside.outside = true;
    doc = outside.LayOut();
    // r refers into doc and is valid only until doc is assigned again for the layout without the
    // AI button.
    const Region& r = doc.regions[0];
    EXPECT_EQ(r.stateBar[0], -29);
    EXPECT_EQ(Pictures(doc, 0), (std::vector<std::string>{"larger", "smaller", "ai", "copy"}));
    EXPECT_LT(r.largerButton[0] + r.largerButton[2], -33 + 0.01f);
    EXPECT_EQ(r.aiButton[0], 2100 + 33);
    EXPECT_GT(r.largerButton[2], 0);
    // A grid gets only its copy button; without the AI a report too.
    EXPECT_EQ(Pictures(doc, 1), std::vector<std::string>{"copy"});
    outside.aiButton = false;
    doc = outside.LayOut();
    EXPECT_EQ(Pictures(doc, 0), (std::vector<std::string>{"larger", "smaller", "copy"}));
}

TEST(EditorMarks, AShortRegionSpreadsItsButtonsOverColumns)
{
    MarksCase c;
    c.outside = true;
    c.parts = {MakePart(kReport)};
    c.sections = {MakeSection("Works.")};
    // Built by hand instead of through LayOut, because the region has to be changed between the
    // layout and the placing of the buttons. The input holds pointers into c, which must outlive
    // the builder.
    qv::test::TenMetrics metrics;
    Input input;
    input.style = &c.style;
    input.parts = &c.parts;
    input.sections = &c.sections;
    input.outsideControls = true;
    Builder builder(input, c.style, metrics);
    Document doc;
    builder.Build(doc);
    // PlaceButtons is given the builder and a region's number, so the laid out regions go back
    // into the builder before one is made shorter than a single button.
    builder.regions = doc.regions;
    builder.regions[0].height = 20;
    builder.regions[0].lineHeight = 24;
    builder.regions[0].y = 100;
    std::vector<Item> items;
    DrawTarget target{&items, nullptr, 0, 100};
    Rect a{}, b{};
    PlaceButtons(builder, 0, &target, {{"larger", &a}, {"smaller", &b}}, true);
    // One button a column, each 24 square, reaching past the region's top and bottom.
    EXPECT_EQ(a[2], 24);
    EXPECT_EQ(b[2], 24);
    // The columns go outwards from -33: the first button starts at -57, the second at -85, which
    // is its own 24 and a gap of 4 further left.
    EXPECT_EQ(a[0], -33 - 24);
    EXPECT_EQ(b[0], -33 - 48 - 4);
    // Centred on the region: 100 + (20 - 24) / 2 = 98.
    EXPECT_EQ(a[1], 100 - 2);
    EXPECT_EQ(b[1], 100 - 2);
}

TEST(EditorMarks, AReportInTheLeftColumnHasItsBadgeBesideItsColumn)
{
    MarksCase c;
    c.outside = true;
    c.parts = {MakePart(kColumns, ""), MakePart(kReport), MakePart(kNextColumn), MakePart(kReport),
               MakePart(kEndOfColumns)};
    c.sections = {MakeSection("Left."), MakeSection("Right.")};
    Document doc = c.LayOut();
    // Regions are numbered by part, the column parts included, so the two reports are 1 and 3
    // although there are only two sections.
    const Region& left = doc.regions[1];
    const Region& right = doc.regions[3];
    ASSERT_EQ(left.column, 0);
    ASSERT_TRUE(right.lastColumn);
    // Side by side, the two reports share out the four buttons of a full-width one: the left keeps
    // the size buttons, the right has the AI and copy buttons.
    EXPECT_EQ(Pictures(doc, 1), (std::vector<std::string>{"larger", "smaller"}));
    EXPECT_EQ(left.badge[0], left.x1 + 8);
    EXPECT_EQ(right.stateBar[0], right.x0 - 33);
    EXPECT_EQ(Pictures(doc, 3), (std::vector<std::string>{"ai", "copy"}));
}

TEST(EditorMarks, OverflowAndInsertedRegionsAreMarked)
{
    MarksCase c;
    c.parts = {MakePart(kReport)};
    c.parts[0].minHeight = 3000; // past the bottom margin of A4
    c.sections = {MakeSection("Works.")};
    Document doc = c.LayOut();
    // One band across the whole paper, from edge to edge. overflowY is measured from the region's
    // top, so the region's y is added to get the place on the page.
    std::vector<Item> band = Filled(doc, 0, kOverflowBand);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].x, 0);
    EXPECT_EQ(band[0].w, 2100);
    EXPECT_FLOAT_EQ(band[0].y, doc.regions[0].y + doc.regions[0].overflowY);
    EXPECT_TRUE(doc.overflow);
}
