// Lines of text in a region: wrapping, tabs, alignment, fonts and the height
// limit of report slices.
#include <gtest/gtest.h>

#include "editor/styled_runs.h"
#include "output/page_builder.h"
#include "output/text_flow.h"
#include "tests/output/page_fixture.h"

using namespace qv::page;

namespace {

// Ten page units a byte and lines 50 high at the report font's size (40).
class TenMetrics : public Metrics {
public:
    int FontId(const std::string& face, bool, bool) override { return face == "Big" ? 1 : 0; }
    float TextWidth(int, std::string_view text) override { return 0.25f * float(text.size()); }
    float LineHeight(int font) override { return font == 1 ? 2.5f : 1.25f; }
    float Ascent(int) override { return 1; }
    bool PictureSize(const std::string&, float&, float&) override { return false; }
    void PictureOffset(const std::string&, float& x, float& y) override { x = y = 0; }
    void FontAdded(int) override {}
};

struct Flowed {
    std::vector<Item> items;
    std::vector<TextLine> lines;
    FlowResult result;
};

struct FlowCase {
    Style style;
    std::vector<Part> parts = {qv::test::MakePart(kReport)};
    qv::ReportSetView view = qv::MakeDemoReportSetView();
    TenMetrics metrics;

    FlowCase() { style.fonts[kTitleFont].family = "Big"; }

    Flowed Flow(const std::string& text, float left, float right, float maxHeight = 0, uint64_t first = 0)
    {
        Input input;
        input.style = &style;
        input.parts = &parts;
        input.editor = false;
        input.context.pupil = &view.pupils[0];
        Builder builder(input, style, metrics);
        builder.MakeRegions();
        Flowed out;
        std::vector<Piece> pieces = MakePieces(qv::markup::BuildRuns(text, input.context));
        DrawTarget target{&out.items, &out.lines, 0, 0};
        FlowText(builder, out.result, builder.regions[0], pieces, first, 0, left, right, kReportFont, 0, 0xFFFFFF,
                 true, false, maxHeight, &target);
        return out;
    }
};

} // namespace

TEST(TextFlow, AWordThatDoesntFitStartsTheNextLineAndLeavesItsSpace)
{
    FlowCase c;
    Flowed f = c.Flow("abcdef ghij", 100, 200); // 60 and 50 wide in 100
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0].x, 100);
    EXPECT_EQ(f.items[1].text, "ghij");
    EXPECT_EQ(f.items[1].x, 100);
    EXPECT_EQ(f.items[1].y, 50);
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[1].text, " ");
    EXPECT_EQ(f.lines[1].x, 160);
    EXPECT_EQ(f.lines[1].x + f.lines[1].w, 201); // one past the right edge
    EXPECT_TRUE(f.lines[1].flagA);
    EXPECT_EQ(f.lines[2].sourceBegin, 7u); // the word without its space
    EXPECT_EQ(f.result.y, 100);
    EXPECT_EQ(f.result.nextPiece, -1);
}

TEST(TextFlow, AWordWiderThanTheLineRunsPastIt)
{
    FlowCase c;
    Flowed f = c.Flow("abcdefghijklmno", 100, 200);
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.items[0].y, 0);
    EXPECT_EQ(f.items[0].w, 150);
    f = c.Flow("ab abcdefghijklmno", 100, 200);
    EXPECT_EQ(f.items[1].y, 50); // on a line of its own
    EXPECT_EQ(f.items[1].x, 100);
}

TEST(TextFlow, TwoSpacesAreRecordedButNotDrawn)
{
    FlowCase c;
    Flowed f = c.Flow("a  b", 0, 1000);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[1].text, " b");
    EXPECT_EQ(f.items[1].x, 20);
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[1].text, " ");
}

TEST(TextFlow, TabsStopEvery128FromTheLeft)
{
    FlowCase c;
    Flowed f = c.Flow("abcde\tx\ty", 100, 1000); // the first tab from 150
    ASSERT_EQ(f.items.size(), 3u);
    EXPECT_EQ(f.items[1].x, 228);
    EXPECT_EQ(f.items[2].x, 356);
    EXPECT_EQ(f.lines[1].text, "\t");
    EXPECT_TRUE(f.lines[1].flagA);
}

TEST(TextFlow, RightAndCentreAlignTheRestOfTheLine)
{
    FlowCase c;
    Flowed f = c.Flow("[r]Page 1", 100, 1000);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[1].x + f.items[1].w, 1000);
    f = c.Flow("[c]Title", 100, 1001); // (901 - 50) / 2 = 425.5: towards the left
    EXPECT_EQ(f.items[0].x, 525);
    f = c.Flow("Name[r]Page[/r]", 0, 500);
    EXPECT_EQ(f.items[1].x, 460);
}

TEST(TextFlow, ReportSlicesStopAtTheirHeight)
{
    FlowCase c;
    // Twelve 30-wide words, three to a 100-wide line, lines 50 high.
    std::string text = "aaa bb cc dd ee ff gg hh ii jj kk ll";
    Flowed f = c.Flow(text, 0, 100, 400);
    EXPECT_EQ(f.result.nextPiece, -1);
    f = c.Flow(text, 0, 100, 180);
    EXPECT_EQ(f.result.y, 150);
    EXPECT_EQ(f.result.nextPiece, 9); // " jj", the first word of the fourth line
    Flowed rest = c.Flow(text, 0, 100, 180, 9);
    EXPECT_EQ(rest.items.front().text, "jj"); // the space stayed at the end of the slice before
    EXPECT_EQ(rest.items.front().x, 0);
    EXPECT_EQ(rest.lines.front().sourceBegin, 26u);
    EXPECT_EQ(rest.result.nextPiece, -1);
    // A line break that doesn't fit stops the slice there.
    f = c.Flow("a\nb\nc\nd", 0, 100, 120);
    EXPECT_EQ(f.result.nextPiece, 3);
}

TEST(TextFlow, AFontElementKeepsTheLinesTopAndChangesItsHeight)
{
    FlowCase c;
    Flowed f = c.Flow("ab [font,title]CD\nef", 0, 1000);
    ASSERT_EQ(f.items.size(), 3u);
    EXPECT_EQ(f.items[1].text, "CD");
    EXPECT_EQ(f.items[1].y, 0);
    EXPECT_EQ(f.items[1].h, 100); // the title slot's line: 2.5 em at 40
    EXPECT_EQ(f.items[2].y, 100);
    EXPECT_EQ(f.result.y, 200);
}
