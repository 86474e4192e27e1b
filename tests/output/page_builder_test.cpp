// The document model and the page builder: regions, heights, columns, frames
// and the limits put on a layout's numbers.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/page_builder.h"
#include "tests/output/page_fixture.h"

using namespace qv::page;
using qv::test::MakePart;
using qv::test::MakeSection;
using qv::test::PageCase;

namespace {

// Sets height, which is separate from the minHeight and maxHeight other tests use. Its meaning
// depends on the kind: a custom surface takes it as its own height, while a column group takes it
// as the gap between its columns.
Part Sized(int32_t kind, int32_t height, std::string text = {})
{
    Part part = MakePart(kind, std::move(text));
    part.height = height;
    return part;
}

// Every visible region lies on a page that lists it.
void ExpectConsistent(const Document& doc)
{
    // Checks from the pages' side: each listed index must exist and its region must name the same
    // page. Hidden regions and page gaps are on no list, so they aren't looked at here.
    for (const Page& page : doc.pages) {
        // A page may grow past the paper when its content overflows, but it is never shorter than
        // the paper.
        EXPECT_GE(page.height, doc.height);
        for (int32_t r : page.regions) {
            // Guards the index used on the next line. A failed ASSERT returns from this helper
            // only, so the calling test carries on.
            ASSERT_LT(size_t(r), doc.regions.size());
            EXPECT_EQ(doc.regions[size_t(r)].page, page.index);
        }
        // Items that belong to no region carry -1. Another negative number would turn into a huge
        // size_t and fail the comparison.
        for (const Item& item : page.items)
            EXPECT_TRUE(item.region == -1 || size_t(item.region) < doc.regions.size());
    }
}

} // namespace

TEST(PageDocument, NothingToLayOutGivesAnEmptyA4Document)
{
    // An Input with nothing set must still give a document with a paper size. Lengths are tenths
    // of a millimetre, so A4 is 2100 by 2970.
    qv::render::FontLibrary fonts(qv::test::PinnedFontFiles());
    Input input;
    Document doc = LayOutReport(input, fonts);
    EXPECT_EQ(doc.width, 2100);
    EXPECT_EQ(doc.height, 2970);
    EXPECT_TRUE(doc.pages.empty());
    EXPECT_TRUE(doc.regions.empty());

    PageCase c;
    c.style.paper = "a4";
    // Null parts and an empty list of parts are separate cases, and both must give no regions.
    Input noParts = c.MakeInput();
    noParts.parts = nullptr;
    EXPECT_TRUE(LayOutReport(noParts, c.fonts).regions.empty());
    Input empty = c.MakeInput();
    empty.landscape = true;
    doc = LayOutReport(empty, c.fonts);
    EXPECT_EQ(doc.width, 2970);
    EXPECT_EQ(doc.height, 2100);
    EXPECT_TRUE(doc.pages.empty());
    EXPECT_FALSE(doc.overflow);
    c.style.paper = "Letter";
    // LayOut makes a fresh Input, so the landscape flag set above no longer applies and Letter
    // comes out upright: 215.9 by 279.4 mm.
    doc = c.LayOut();
    EXPECT_EQ(doc.width, 2159);
    EXPECT_EQ(doc.height, 2794);
}

TEST(PageDocument, TheLayoutsOwnSettingsApplyForTheCallOnly)
{
    PageCase c;
    c.parts = {MakePart(kHeader, " \r\n "), MakePart(kReport), MakePart(kFooter)};
    c.sections = {MakeSection("x")};
    // A header's text holds settings as name=value lines. One with only spaces and line breaks
    // sets nothing, so the height stays at the style's top of 200.
    EXPECT_EQ(c.LayOut().regions[0].height, 200); // blank: the school's style
    c.parts[0].text = "top=320\r\nleft=400";
    Document doc = c.LayOut();
    EXPECT_EQ(doc.regions[0].height, 320);
    EXPECT_EQ(doc.regions[1].x0, 400);
    // The Input points at this same style object, so the header's top=320 must not be written
    // through to it, or it would leak into the next layout.
    EXPECT_EQ(c.style.top, 200);
}

TEST(PageBuilder, WithoutAHeaderRegionsStartAtTheTopAndFootersCountPages)
{
    PageCase c;
    c.parts = {MakePart(kTitle, "One"), MakePart(kFooter), MakePart(kPageGap), MakePart(kTitle, "Two"),
               MakePart(kFooter)};
    Document doc = c.LayOut();
    ASSERT_EQ(doc.pages.size(), 2u);
    // The top margin comes from the header region itself. With no header nothing takes up that
    // space, and the title starts at the paper's edge.
    EXPECT_EQ(doc.regions[0].y, 0);
    EXPECT_EQ(doc.regions[0].page, 0);
    EXPECT_EQ(doc.regions[1].page, 0);
    EXPECT_EQ(doc.regions[2].page, 1); // the Page gap belongs to the next page ...
    EXPECT_EQ(doc.pages[1].regions, (std::vector<int32_t>{3, 4})); // ... but is on none
    // The second page has index 1 and its footer prints "Page 1", so the printed number follows
    // the index counted from 0.
    EXPECT_EQ(qv::test::PageText(doc.pages[1]), "TwoHannahAbbottPage 1"); // the odd pages' footer
    ExpectConsistent(doc);
}

TEST(PageBuilder, ReportsShowTheirSectionElseTheirPartsText)
{
    PageCase c;
    c.parts = {MakePart(kReport, "Part one"), MakePart(kGrid), MakePart(kReport, "Part [forename]"),
               MakePart(kTitle, "!Hidden-looking title")};
    c.sections = {MakeSection("Section one"), MakeSection("grid")};
    Document doc = c.LayOut();
    EXPECT_EQ(doc.regions[0].section, 0);
    EXPECT_EQ(doc.regions[1].section, 1);
    // The index counts report and grid parts in order, whether or not a section exists for them.
    // This third one gets 2 although only sections 0 and 1 were given, and so falls back to its
    // part's text, with [forename] filled in.
    EXPECT_EQ(doc.regions[2].section, 2);
    // Titles take no section, so they don't shift the numbering of the reports after them.
    EXPECT_EQ(doc.regions[3].section, -1);
    // The grid's one cell shows its section's text too.
    EXPECT_EQ(qv::test::PageText(doc.pages[0]), "Section onegridPartHannahHidden-looking title");
    EXPECT_EQ(doc.regions[0].words, 2);
    EXPECT_EQ(doc.regions[2].words, 0); // no section of its own
}

TEST(PageBuilder, HeightsFromMinimumsAndMaximums)
{
    PageCase c;
    Part three = MakePart(kReport);
    // A negative minimum or maximum counts lines of the region's own font, and a positive one is
    // in page units: -3 is three report lines, 400 is 40 mm.
    three.minHeight = -3;
    Part tall = MakePart(kPreText, "x");
    tall.minHeight = 400;
    Part capped = MakePart(kReport);
    capped.maxHeight = -1;
    std::string longTitle;
    for (int i = 0; i < 300; i++)
        longTitle += "Word ";
    c.parts = {three, tall, capped, MakePart(kTitle, longTitle), MakePart(kBlankLine)};
    c.sections = {MakeSection("One line."), MakeSection("Line one\nline two")};
    Document doc = c.LayOut();
    const float report = c.LineOf(kReportFont);
    EXPECT_FLOAT_EQ(doc.regions[0].height, 3 * report);
    // Growing to a minimum doesn't count as clipping. Only a maximum that cuts text off does, as
    // for the two-line report held to one line below.
    EXPECT_FALSE(doc.regions[0].clipped);
    EXPECT_EQ(doc.regions[1].height, 400);
    EXPECT_FLOAT_EQ(doc.regions[2].height, report);
    EXPECT_TRUE(doc.regions[2].clipped);
    EXPECT_EQ(doc.regions[3].height, 200); // a title is never more than 20 mm
    EXPECT_TRUE(doc.regions[3].clipped);
    EXPECT_EQ(doc.regions[4].height, 25);
}

TEST(PageBuilder, FootersFillTheRestOfTheirPage)
{
    PageCase c;
    c.parts = {Sized(kCustomSurface, 2500), MakePart(kFooter)};
    Document doc = c.LayOut();
    EXPECT_EQ(doc.regions[1].y, 2500);
    // The paper's 2970 less the 2500 above it leaves 470. With 2900 above, only 70 would be left,
    // so the footer keeps its 200 and runs past the paper's end.
    EXPECT_EQ(doc.regions[1].height, 470);
    c.parts[0].height = 2900;
    EXPECT_EQ(c.LayOut().regions[1].height, 200); // never less than the bottom margin
}

TEST(PageBuilder, ACustomSurfaceWithoutAHeightHasTheFrontPagesHeight)
{
    PageCase c;
    // Zero and negative heights both mean that none was given. Unlike minHeight, a negative number
    // here isn't a count of lines.
    c.parts = {Sized(kCustomSurface, 1200), Sized(kCustomSurface, 0), Sized(kCustomSurface, -40)};
    Document doc = c.LayOut();
    EXPECT_EQ(doc.regions[0].height, 1200);
    EXPECT_EQ(doc.regions[1].height, kSurfaceHeight);
    EXPECT_EQ(doc.regions[2].height, kSurfaceHeight);
}

TEST(PageBuilder, OverflowGrowsThePageWhenPagesArentBroken)
{
    PageCase c;
    c.parts = {Sized(kCustomSurface, 2800), MakePart(kReport), MakePart(kFooter)};
    c.sections = {MakeSection("Below the margin line.")};
    Document doc = c.LayOut();
    EXPECT_TRUE(doc.overflow);
    // The surface runs from 0 to 2800 and crosses the margin line at 2970 - 200 = 2770. The report
    // starts below that line, which gives 0, and the footer, which belongs there, gets -1 for no
    // overflow.
    EXPECT_EQ(doc.regions[0].overflowY, 2770);
    EXPECT_EQ(doc.regions[1].overflowY, 0);
    EXPECT_EQ(doc.regions[2].overflowY, -1);
    ASSERT_EQ(doc.pages.size(), 1u);
    // The grown page ends exactly where its last region does.
    EXPECT_FLOAT_EQ(doc.pages[0].height, doc.regions[2].y + doc.regions[2].height);
    EXPECT_GT(doc.pages[0].height, 2970);
}

TEST(PageBuilder, ShortColumnsGrowTheirLastReport)
{
    PageCase c;
    Part columns = Sized(kColumns, 50);
    c.parts = {columns, MakePart(kReport), MakePart(kPostText, "After"), MakePart(kNextColumn),
               Sized(kCustomSurface, 0), MakePart(kEndOfColumns), MakePart(kTitle, "Below")};
    c.sections = {MakeSection("Short.")};
    const float report = c.LineOf(kReportFont), post = c.LineOf(kPostFont);
    // Makes the right column about 200 taller than the left one's report and post text. The cast
    // drops a fraction, which is why the growth is checked against 199 below.
    c.parts[4].height = int32_t(report + post + 200);
    Document doc = c.LayOut();
    const Region& r = doc.regions[1];
    const Region& p = doc.regions[2];
    const Region& s = doc.regions[4];
    // Two equal columns with the part's gap between them.
    EXPECT_EQ(r.x0, 150);
    // Text runs from 150 to 1950, so 1800 less the gap of 50 leaves 875 for each column: 150 to
    // 1025 and 1075 to 1950.
    EXPECT_EQ(r.x1, 1025);
    EXPECT_EQ(s.x0, 1075);
    EXPECT_EQ(s.x1, 1950);
    EXPECT_EQ(r.columnGroup, 0);
    EXPECT_EQ(s.column, 1);
    EXPECT_TRUE(s.lastColumn);
    EXPECT_FALSE(r.lastColumn);
    EXPECT_GT(r.height, report + 199);
    // The report takes up the whole difference. The post text keeps its own height and is pushed
    // down, so both columns end at the same y.
    EXPECT_NEAR(r.height, s.height - post, 0.01);
    EXPECT_NEAR(p.y, r.y + r.height, 0.01);
    EXPECT_NEAR(p.y + p.height, s.y + s.height, 0.01);
    EXPECT_NEAR(doc.regions[6].y, s.y + s.height, 0.01);
    // The title after the end of the columns is in no group and starts below them.
    EXPECT_EQ(doc.regions[6].columnGroup, -1);
}

TEST(PageBuilder, PageBordersOnTheFirstOrTheOtherPages)
{
    PageCase c;
    c.style.border0 = false;
    c.style.border1 = true;
    c.parts = {MakePart(kHeader), MakePart(kFooter), MakePart(kPageGap), MakePart(kHeader), MakePart(kTitle, "T"),
               MakePart(kFooter)};
    Document doc = c.LayOut();
    ASSERT_EQ(doc.pages.size(), 2u);
    // Counts frame pieces by their left edge: 100 for the left side, 1997 for the right side,
    // which is 3 thick. The top and bottom bars also start at 100, so they are counted too, giving
    // 3 + 2 + 3 = 8.
    auto borders = [&](const Page& page) {
        int n = 0;
        for (const Item& item : page.items)
            if (item.kind == kRect && (item.x == 100 || item.x == 2100 - 100 - 3))
                n++;
        return n;
    };
    EXPECT_EQ(borders(doc.pages[0]), 0);
    EXPECT_EQ(borders(doc.pages[1]), 8); // header 2 sides and top, title 2 sides, footer 2 sides and bottom
    // The frame's top edge is d inside the paper's top edge.
    bool top = std::any_of(doc.pages[1].items.begin(), doc.pages[1].items.end(),
                           [](const Item& i) { return i.kind == kRect && i.y == 100 && i.w == 1900 && i.h == 3; });
    EXPECT_TRUE(top);
}

TEST(PageBuilder, ALayoutsNumbersAreClampedBeforeAnythingIsSized)
{
    PageCase c;
    c.style.boxw = 100000000;
    c.style.borderw = 100000000;
    c.style.top = 100000000;
    c.style.border1 = true;
    Part huge = MakePart(kReport, "", 1);
    huge.minHeight = 100000000;
    Part lines = MakePart(kReport);
    // A count of lines is multiplied by a line height, so it needs a limit as much as a plain
    // length does. It has to end at kMaxLength like the others.
    lines.minHeight = -100000000;
    c.parts = {MakePart(kHeader), Sized(kCustomSurface, 100000000), huge, lines, Sized(kColumns, 100000000),
               MakePart(kTitle, "x"), MakePart(kEndOfColumns), MakePart(kFooter)};
    c.sections = {MakeSection("a"), MakeSection("b")};
    Document doc = c.LayOut();
    EXPECT_EQ(doc.regions[0].height, kMaxLength);
    EXPECT_EQ(doc.regions[1].height, kMaxLength);
    EXPECT_EQ(doc.regions[2].height, kMaxLength);
    EXPECT_EQ(doc.regions[3].height, kMaxLength);
    for (const Page& page : doc.pages) {
        // Each region is limited on its own, so a page of eight can still be several times
        // kMaxLength high. The bound is loose on purpose of that sum.
        EXPECT_LE(page.height, 10 * kMaxLength);
        for (const Item& item : page.items)
            if (item.kind == kRect) {
                EXPECT_LE(item.w, 2100);
                EXPECT_LE(item.h, kMaxLength);
            }
    }
    // With page breaks as well: the moved and split regions stay bounded too.
    c.breakPages = true;
    doc = c.LayOut();
    // Regions taller than a page must not keep asking for new ones: the count of pages has to stay
    // small even with each length at its limit.
    EXPECT_LT(doc.pages.size(), 20u);
}

TEST(PageBuilder, LockedSubjectsAreCoveredWhenHidden)
{
    PageCase c;
    Part title = MakePart(kTitle, "Art");
    // Only the title names the subject. The report after it takes the subject from it, and is the
    // one covered, while the title stays readable.
    title.subject = 7;
    c.parts = {title, MakePart(kReport)};
    c.sections = {MakeSection("Someone else's words.")};
    const std::vector<int32_t> locked = {7};
    Input input = c.MakeInput();
    input.lockedSubjects = &locked;
    input.lockMode = 2;
    Document doc = LayOutReport(input, c.fonts);
    EXPECT_FALSE(doc.regions[0].shaded);
    EXPECT_TRUE(doc.regions[1].shaded);
    // Items are drawn in order, so the cover must come after the report's words to lie on top of
    // them. Alpha 255 makes it opaque.
    const Item& cover = doc.pages[0].items.back();
    EXPECT_EQ(cover.kind, kRect);
    EXPECT_EQ(cover.region, 1);
    EXPECT_EQ(cover.colour, 0xCDCDCDu);
    EXPECT_EQ(cover.alpha, 255);
    // The list of locked subjects is still set, so this shows that the mode alone turns the
    // covering off.
    input.lockMode = 0;
    EXPECT_FALSE(LayOutReport(input, c.fonts).regions[1].shaded);
}

TEST(PageBuilder, RegionsKeepTheirTextLinesAndFonts)
{
    PageCase c;
    c.parts = {MakePart(kHeader), MakePart(kReport), MakePart(kPreText, "Pre"), MakePart(kFooter)};
    c.sections = {MakeSection("Two words")};
    Document doc = c.LayOut();
    const Region& report = doc.regions[1];
    // The entries are pieces of text, not whole printed lines: "Two words" gives "Two" and "
    // words". The space goes with the word after it, so the second piece begins at byte 3 of the
    // source.
    ASSERT_EQ(report.lines.size(), 2u);
    EXPECT_EQ(report.lines[1].text, " words");
    EXPECT_EQ(report.lines[1].sourceBegin, 3u);
    EXPECT_EQ(report.textTop, report.y);
    EXPECT_EQ(report.size, 40);
    EXPECT_TRUE(doc.regions[2].lines.empty()); // only with hit areas
    Input input = c.MakeInput();
    input.hitAreas = true;
    EXPECT_EQ(LayOutReport(input, c.fonts).regions[2].lines.size(), 1u);
    // A header's first line ends `header` above the top margin line.
    c.style.oheader = c.style.fheader = "Head";
    doc = c.LayOut();
    const Item& head = doc.pages[0].items.front();
    // The top margin of 200 less the header distance of 60 puts the bottom of the line at 140.
    EXPECT_NEAR(head.y + head.h, 200 - 60, 0.01);
    EXPECT_NEAR(doc.regions[0].textTop, head.y, 0.01);
}
