// Lines of text in a region: wrapping, tabs, alignment, fonts, the height
// limit of report slices, inline symbols, pictures, signatures and grids,
// right-to-left and aligned raw text, and the editor's colours.
#include <gtest/gtest.h>

#include "editor/styled_runs.h"
#include "editor/word_lists.h"
#include "output/page_builder.h"
#include "output/text_flow.h"
#include "tests/output/page_fixture.h"
#include "tests/output/ten_metrics.h"

using namespace qv::page;

namespace {

using qv::test::TenMetrics;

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

    Input input;

    FlowCase()
    {
        style.fonts[kTitleFont].family = "Big";
        input.style = &style;
        input.parts = &parts;
        input.editor = false;
        input.context.pupil = &view.pupils[0];
    }

    Flowed Flow(const std::string& text, float left, float right, float maxHeight = 0, uint64_t first = 0)
    {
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
    EXPECT_EQ(rest.lines.front().sourceBegin, 28u); // past the space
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

namespace {

std::vector<Item> OfKind(const Flowed& f, uint8_t kind)
{
    std::vector<Item> out;
    for (const Item& item : f.items)
        if (item.kind == kind)
            out.push_back(item);
    return out;
}

} // namespace

TEST(TextFlow, ASliceCarriesOnAfterTheLineBreakThatEndedTheOneBefore)
{
    FlowCase c;
    Flowed f = c.Flow("a\nb\nc\nd", 0, 100, 120);
    ASSERT_EQ(f.result.nextPiece, 3);
    Flowed rest = c.Flow("a\nb\nc\nd", 0, 100, 120, 3);
    EXPECT_EQ(rest.items.front().text, "c");
    EXPECT_EQ(rest.items.front().y, 0); // on the slice's first line, not below a blank one
    EXPECT_TRUE(rest.lines.front().flagB); // the caret still finds the line break
}

TEST(TextFlow, SymbolsAreSquaresOfTheLineHeightChosenByNumber)
{
    FlowCase c;
    c.style.bullet = 7;
    Flowed f = c.Flow("[smile,9][bullet][tick][cross,3][bullet,20][smile,2]", 100, 1000);
    const std::vector<Item> pictures = OfKind(f, kPicture);
    ASSERT_EQ(pictures.size(), 6u);
    const char* names[] = {"smile3", "bullet7", "tick1", "cross3", "bullet0", "smile2"};
    for (size_t i = 0; i < pictures.size(); i++) {
        EXPECT_EQ(pictures[i].text, names[i]);
        EXPECT_EQ(pictures[i].x, 100 + 50 * float(i));
        EXPECT_EQ(pictures[i].y, 0);
        EXPECT_EQ(pictures[i].w, 50);
        EXPECT_EQ(pictures[i].h, 50);
    }
    EXPECT_EQ(f.lines[0].w, 50);
    EXPECT_EQ(f.result.x, 400);
}

TEST(TextFlow, PicturesAreSizedByPercentOrWidthAndMakeTheLineTheirHeight)
{
    FlowCase c;
    c.metrics.pictures["image:crest"] = {200, 100};
    c.metrics.offsets["image:crest"] = {5, 7};
    Flowed f = c.Flow("[image,50%,crest]", 0, 1000);
    std::vector<Item> p = OfKind(f, kPicture);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].text, "image:crest");
    EXPECT_EQ(p[0].x, 5);
    EXPECT_EQ(p[0].y, 7);
    EXPECT_EQ(p[0].w, 500);
    EXPECT_EQ(p[0].h, 250);
    EXPECT_EQ(f.result.y, 250); // the line's bottom is the picture's
    EXPECT_EQ(f.result.x, 500);

    f = c.Flow("ab[image,300,crest]cd", 0, 1000);
    p = OfKind(f, kPicture);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].w, 300);
    EXPECT_EQ(p[0].h, 150);
    EXPECT_EQ(f.items.back().x, 320);
    EXPECT_EQ(f.items.back().y, 100); // text after it sits on the picture's line bottom

    // Unknown pictures: the missing-picture icon, 256 square when even that
    // isn't known; an unknown portrait is left out.
    f = c.Flow("[image,,nothing]", 0, 1000);
    p = OfKind(f, kPicture);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].text, "importqv");
    EXPECT_EQ(p[0].w, 256);
    c.metrics.pictures["importqv"] = {64, 32};
    EXPECT_EQ(OfKind(c.Flow("[logo]", 0, 1000), kPicture)[0].w, 64);
    f = c.Flow("[portrait]", 0, 1000);
    EXPECT_TRUE(OfKind(f, kPicture).empty());
    EXPECT_EQ(f.lines.size(), 1u);
}

TEST(TextFlow, SignaturesSitOnTheLineSideBySideWithoutMovingTheText)
{
    FlowCase c;
    c.metrics.pictures["signature:teacher"] = {300, 90};
    c.metrics.pictures["signature:teacher:2"] = {200, 90};
    c.metrics.pictures["signature:head"] = {100, 90};
    Flowed f = c.Flow("Signed[signature,teacher]____", 0, 1000);
    std::vector<Item> p = OfKind(f, kPicture);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text, "signature:teacher");
    EXPECT_EQ(p[0].x, 60);
    EXPECT_NEAR(p[0].y, 0, 0.001); // 5/9 of 90 above the line's bottom at 50
    EXPECT_EQ(p[1].text, "signature:teacher:2");
    EXPECT_EQ(p[1].x, 360);
    EXPECT_EQ(f.items.back().text, "____");
    EXPECT_EQ(f.items.back().x, 60);
    EXPECT_EQ(OfKind(c.Flow("[signature,headteacher]", 0, 1000), kPicture)[0].text, "signature:head");
    EXPECT_TRUE(OfKind(c.Flow("[signature,assistant]", 0, 1000), kPicture).empty());
}

TEST(TextFlow, ReversedTextRunsFromTheRightWithItsMarksOnTheLeft)
{
    FlowCase c;
    Flowed f = c.Flow("[r,reverse]abc def. \xD9\x85\xD8\x8C", 0, 1000);
    const std::vector<Item> t = OfKind(f, kText);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "abc");
    EXPECT_EQ(t[0].x, 970);
    EXPECT_EQ(t[1].text, ".def");
    EXPECT_EQ(t[1].x, 920); // less the space between
    EXPECT_EQ(t[2].text, "\xD8\x8C\xD9\x85"); // the Arabic comma moves to the front
    EXPECT_EQ(t[2].x, 870);
    // Wrapping starts the next line at the right edge.
    f = c.Flow("[r,reverse]aaaa bbbb", 0, 60);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[1].x, 20);
    EXPECT_EQ(f.items[1].y, 50);
}

TEST(TextFlow, AlignedRawTextIsSetLineByLineInItsSpace)
{
    FlowCase c;
    Flowed f = c.Flow("[raw,c]one two[/raw]", 0, 1000);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0].x, 465); // 70 wide, centred
    EXPECT_EQ(f.items[1].x, 495);
    f = c.Flow("[raw,r]a\nbb[/raw]", 0, 1000);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0].x, 990);
    EXPECT_EQ(f.items[1].x, 980);
    EXPECT_EQ(f.items[1].y, 50);
    EXPECT_EQ(f.result.y, 100);
    f = c.Flow("[raw]aaaa bbbb[/raw]", 0, 60); // wraps, losing the space
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[1].text, "bbbb");
    EXPECT_EQ(f.items[1].x, 0);
    EXPECT_EQ(c.Flow("[raw]a\nb\nc[/raw]", 0, 60, 90).result.nextPiece, 0); // the group doesn't fit
}

TEST(TextFlow, InlineGridsDrawTheirCellsCentredInRuledColumns)
{
    FlowCase c;
    c.style.fonts[kGridTextFont].size = 10;
    Flowed f = c.Flow("[grid,,,,2,2,A|B|C]", 0, 1000);
    const std::vector<Item> texts = OfKind(f, kText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].x, 245); // "A", 10 wide in a 500 column
    EXPECT_EQ(texts[1].x, 745);
    EXPECT_EQ(texts[2].y, 50);
    EXPECT_EQ(OfKind(f, kLine).size(), 2u * (1 + 2 + 1) + 1);
    EXPECT_EQ(f.result.y, 100); // the grid's bottom
    EXPECT_EQ(f.result.x, 0);
    // The numbers come from report text: a huge grid is held to a size.
    f = c.Flow("[grid,,,,99999999,99999999,]", 0, 1000);
    EXPECT_EQ(f.result.y, 100 * 50);
}

TEST(TextFlow, TheEditorColoursNamesMisspeltAndQuickReplaceWords)
{
    FlowCase c;
    c.input.editor = true;
    qv::spelling::WordSet dictionary;
    dictionary.words = {"is", "often", "she", "and"};
    c.input.dictionary = &dictionary;
    Flowed f = c.Flow("[forename] is tierd, often and she.", 0, 2000);
    const std::vector<Item> t = OfKind(f, kText);
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0].text, "Hannah");
    EXPECT_EQ(t[0].colour, 0x207030u);
    EXPECT_EQ(t[1].colour, 0u);
    EXPECT_EQ(t[2].text, " tierd");
    EXPECT_EQ(t[2].colour, 0xA00000u);
    EXPECT_EQ(t[3].text, ",");
    EXPECT_EQ(t[3].colour, 0u);
    EXPECT_EQ(t[3].x, t[2].x + t[2].w);
    EXPECT_EQ(t[4].text, " often");
    EXPECT_EQ(t[4].colour, 0x1060AFu);
    EXPECT_EQ(t[6].text, " she"); // a gendered word typed, not a code
    EXPECT_EQ(t[6].colour, 0xA00000u);
    // With no dictionary on the computer no word is misspelt.
    const qv::spelling::WordSet none;
    c.input.dictionary = &none;
    const std::vector<Item> plain = OfKind(c.Flow("is tierd", 0, 2000), kText);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].text, " tierd");
    EXPECT_EQ(plain[1].colour, 0u);
    c.input.dictionary = &dictionary;
    // Not in print, and not with the school's "no warnings" setting.
    c.style.dumb = true;
    EXPECT_EQ(OfKind(c.Flow("and she", 0, 2000), kText)[1].colour, 0u);
    c.input.editor = false;
    for (const Item& item : OfKind(c.Flow("[forename] is tierd, often.", 0, 2000), kText))
        EXPECT_EQ(item.colour, 0u) << item.text;
}
