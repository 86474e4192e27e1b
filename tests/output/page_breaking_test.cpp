// The pages the content needs: subjects moved whole with their titles,
// column groups moved, long reports split into slices, blank subjects left
// out, and no page left empty by a move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/page_builder.h"
#include "tests/output/page_fixture.h"
#include "tests/output/ten_metrics.h"

using namespace qv::page;
using qv::test::MakePart;
using qv::test::MakeSection;

namespace {

// A4 with 200 margins: the bottom margin line is at 2770. Every font is 40
// page units, so a line is 50 high and a byte 10 wide.
struct BreakCase {
    Style style;
    std::vector<Part> parts;
    std::vector<qv::Section> sections;
    qv::ReportSetView view = qv::MakeDemoReportSetView();
    qv::test::TenMetrics metrics;
    bool skipBlank = false;

    Part& Add(int32_t kind, std::string text = {}, int32_t box = 0)
    {
        parts.push_back(MakePart(kind, std::move(text), box));
        return parts.back();
    }
    // A Pre text that takes up height h.
    void Filler(int32_t h) { Add(kPreText, "filler").minHeight = h; }
    void Report(const std::string& text, int32_t box = 0)
    {
        Add(kReport, {}, box);
        sections.push_back(MakeSection(text));
    }
    void Subject(const std::string& text, int32_t box = 0)
    {
        Add(kSubjectStart, {}, box);
        Add(kTitle, "Title", box);
        Report(text, box);
        Add(kSubjectEnd, {}, box);
    }

    Document LayOut()
    {
        Input input;
        input.style = &style;
        input.parts = &parts;
        input.sections = &sections;
        input.context.pupil = &view.pupils[0];
        input.editor = false;
        input.breakPages = true;
        input.skipBlankSubjects = skipBlank;
        return LayOutReport(input, metrics);
    }
};

// n lines, one a line: "l1", "l2", ...
std::string Lines(int n)
{
    std::string text;
    for (int i = 1; i <= n; i++)
        text += (i > 1 ? "\n" : "") + ("l" + std::to_string(i));
    return text;
}

std::vector<int32_t> Kinds(const Document& doc)
{
    std::vector<int32_t> kinds;
    for (const Region& r : doc.regions)
        kinds.push_back(r.kind);
    return kinds;
}

// The regions of a kind, in order.
std::vector<const Region*> OfKind(const Document& doc, int32_t kind)
{
    std::vector<const Region*> out;
    for (const Region& r : doc.regions)
        if (r.kind == kind)
            out.push_back(&r);
    return out;
}

// The text items of every page, each page's joined by "|".
std::vector<std::string> PageTexts(const Document& doc)
{
    std::vector<std::string> out;
    for (const Page& page : doc.pages) {
        std::string text;
        for (const Item& item : page.items)
            if (item.kind == kText && item.text != "filler")
                text += (text.empty() ? "" : "|") + item.text;
        out.push_back(text);
    }
    return out;
}

} // namespace

TEST(PageBreaking, ASubjectThatPassesTheMarginByALittleMovesWholeWithReportsKeptWhole)
{
    BreakCase c;
    c.style.subbreaks = false;
    c.Add(kHeader);
    c.Filler(2200);          // to 2400
    c.Subject(Lines(6));     // start 2400, title 2450, report 2500 to 2800
    c.Add(kFooter);
    Document doc = c.LayOut();
    EXPECT_EQ(Kinds(doc), (std::vector<int32_t>{kHeader, kPreText, kFooter, kPageGap, kHeader, kSubjectStart, kTitle,
                                                kReport, kSubjectEnd, kFooter}));
    EXPECT_TRUE(doc.regions[2].automatic && doc.regions[3].automatic && doc.regions[4].automatic);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.regions[5].page, 1);
    EXPECT_EQ(doc.regions[5].y, 200);
    EXPECT_EQ(doc.regions[7].y, 300);
    EXPECT_TRUE(doc.regions[5].moved || doc.regions[7].moved);
    EXPECT_FALSE(doc.overflow);
}

TEST(PageBreaking, ALongReportWithRoomLeftIsSplitAtTheBottomMarginLine)
{
    BreakCase c;
    c.Add(kHeader);
    c.Filler(2200);
    c.Subject(Lines(10)); // the report starts at 2500, 500 tall
    c.Add(kFooter);
    Document doc = c.LayOut();
    const std::vector<const Region*> slices = OfKind(doc, kReportSlice);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_TRUE(OfKind(doc, kReport)[0]->hidden);
    // 270 to the margin line: five lines; the rest after the next top margin.
    EXPECT_EQ(slices[0]->page, 0);
    EXPECT_EQ(slices[0]->y, 2500);
    EXPECT_EQ(slices[0]->height, 250);
    EXPECT_EQ(slices[0]->nextPiece, 9); // the line break after l5
    EXPECT_EQ(slices[1]->page, 1);
    EXPECT_EQ(slices[1]->y, 200);
    EXPECT_EQ(slices[1]->height, 250); // the line break ended l5's line: no blank line first
    EXPECT_EQ(slices[1]->nextPiece, -1);
    EXPECT_EQ(PageTexts(doc)[1], "l6|l7|l8|l9|l10|Hannah|Abbott|Page 1");
}

TEST(PageBreaking, AReportTooNearTheMarginMovesAndIsSplitWhereItStillDoesntFit)
{
    BreakCase c;
    c.Add(kHeader);
    c.Filler(2350);
    c.Subject(Lines(120)); // the report would start at 2650, above 2620
    c.Add(kFooter);
    Document doc = c.LayOut();
    const std::vector<const Region*> slices = OfKind(doc, kReportSlice);
    ASSERT_EQ(slices.size(), 3u); // one a page until every line is placed
    EXPECT_EQ(OfKind(doc, kTitle)[0]->page, 1);
    EXPECT_EQ(slices[0]->page, 1);
    EXPECT_EQ(slices[0]->y, 300);
    EXPECT_EQ(slices[0]->height, 2450); // 49 lines from 300 to 2750
    EXPECT_EQ(slices[1]->page, 2);
    EXPECT_EQ(slices[1]->height, 2550);
    EXPECT_EQ(slices[2]->page, 3);
    EXPECT_EQ(slices[2]->nextPiece, -1);
    std::string all;
    for (const std::string& page : PageTexts(doc))
        all += page + "|";
    for (int i = 1; i <= 120; i++)
        EXPECT_NE(all.find("|l" + std::to_string(i) + "|"), std::string::npos) << i;
}

TEST(PageBreaking, ABoxedReportIsClosedAndReopenedOnEachPage)
{
    BreakCase c;
    c.Add(kHeader);
    c.Filler(2200);
    c.Subject(Lines(10), 1);
    c.Add(kFooter);
    Document doc = c.LayOut();
    std::vector<int32_t> kinds = Kinds(doc);
    EXPECT_EQ(kinds, (std::vector<int32_t>{kHeader, kPreText, kSubjectStart, kTitle, kReport, kReportSlice,
                                           kSubjectEnd, kFooter, kPageGap, kHeader, kSubjectStart, kReportSlice,
                                           kSubjectEnd, kFooter}));
    const Region& end = doc.regions[6];
    EXPECT_TRUE(end.automatic);
    EXPECT_EQ(end.box, 1);
    EXPECT_EQ(end.height, 23); // boxw + boxm
    EXPECT_TRUE(doc.regions[10].automatic);
    EXPECT_EQ(doc.regions[11].y, 223); // below the box's reopened top
    // The first slice leaves room for the box's bottom above the margin line.
    EXPECT_LE(end.y + end.height, 2770);
}

TEST(PageBreaking, BlankSubjectsAreLeftOutWhenAskedUnlessTheyHaveAMinimumHeight)
{
    BreakCase c;
    c.skipBlank = true;
    c.Add(kHeader);
    c.Subject(" \n ");
    c.Subject("Written.");
    c.Add(kFooter);
    Document doc = c.LayOut();
    for (int i = 1; i <= 4; i++) {
        EXPECT_TRUE(doc.regions[size_t(i)].hidden) << i;
        EXPECT_EQ(doc.regions[size_t(i)].height, 0) << i;
    }
    EXPECT_FALSE(doc.regions[5].hidden);
    EXPECT_EQ(doc.regions[5].y, 200);
    c.parts[3].minHeight = -2;
    doc = c.LayOut();
    EXPECT_FALSE(doc.regions[1].hidden);
    EXPECT_EQ(doc.regions[3].height, 100);
    c.skipBlank = false;
    c.parts[3].minHeight = 0;
    EXPECT_FALSE(c.LayOut().regions[1].hidden);
}

TEST(PageBreaking, AColumnGroupMovesWithTheTitleBeforeItAndOverflowsWhenTallerThanAPage)
{
    BreakCase c;
    c.Add(kHeader);
    c.Filler(2000);
    c.Add(kTitle, "Columns");
    c.Add(kColumns);
    c.Report(Lines(12));
    c.Add(kNextColumn);
    c.Report(Lines(2));
    c.Add(kEndOfColumns);
    c.Add(kFooter);
    Document doc = c.LayOut();
    EXPECT_EQ(Kinds(doc)[2], kFooter); // the break went in before the title
    EXPECT_EQ(doc.regions[5].kind, kTitle);
    EXPECT_EQ(doc.regions[5].page, 1);
    EXPECT_TRUE(doc.regions[6].moved);
    EXPECT_FALSE(doc.overflow);

    c.sections[0] = MakeSection(Lines(60));
    doc = c.LayOut();
    EXPECT_TRUE(doc.overflow); // never split
    EXPECT_TRUE(OfKind(doc, kReportSlice).empty());
    EXPECT_EQ(doc.pages.size(), 2u);
}

TEST(PageBreaking, WithNothingToMoveALongReportKeptWholeOverflows)
{
    BreakCase c;
    c.style.subbreaks = false;
    c.Add(kHeader);
    c.Filler(100);
    c.Report(Lines(60));
    c.Add(kFooter);
    Document doc = c.LayOut();
    EXPECT_EQ(doc.regions.size(), 4u);
    EXPECT_TRUE(doc.overflow);
    EXPECT_EQ(doc.pages.size(), 1u);
}

TEST(PageBreaking, ATitleStaysTheCandidateAcrossTheLayoutsOwnPageBreak)
{
    BreakCase c;
    c.style.subbreaks = false;
    c.Add(kHeader);
    c.Filler(500);
    c.Add(kTitle, "Art");
    c.Add(kFooter);
    c.Add(kPageGap);
    c.Add(kHeader);
    c.Report(Lines(60));
    c.Add(kFooter);
    Document doc = c.LayOut();
    const std::vector<int32_t> kinds = Kinds(doc);
    EXPECT_EQ(std::vector<int32_t>(kinds.begin(), kinds.begin() + 11),
              (std::vector<int32_t>{kHeader, kPreText, kFooter, kPageGap, kHeader, kTitle, kFooter, kPageGap, kHeader,
                                    kReport, kReportSlice}));
    EXPECT_TRUE(doc.regions[2].automatic);
    EXPECT_EQ(doc.regions[5].page, 1);
    // Moved once already, the report is split on the page it reached.
    EXPECT_EQ(doc.regions[10].page, 2);
}

TEST(PageBreaking, NothingAtTheTopOfAPageIsMovedToLeaveItEmpty)
{
    // A subject that starts its page and still doesn't fit: moving it would
    // leave the page bare, so its report is split where it stands.
    BreakCase c;
    c.style.subbreaks = false;
    c.Add(kHeader);
    c.Subject(Lines(60));
    c.Add(kFooter);
    Document doc = c.LayOut();
    EXPECT_EQ(doc.regions[1].kind, kSubjectStart);
    EXPECT_EQ(doc.regions[1].page, 0);
    const std::vector<const Region*> slices = OfKind(doc, kReportSlice);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0]->page, 0);
    EXPECT_EQ(slices[0]->y, 300);
    EXPECT_NE(PageTexts(doc)[0].find("l1|"), std::string::npos);

    // Likewise a column group whose title starts the page.
    BreakCase g;
    g.Add(kHeader);
    g.Add(kTitle, "Columns");
    g.Add(kColumns);
    g.Report(Lines(60));
    g.Add(kEndOfColumns);
    g.Add(kFooter);
    doc = g.LayOut();
    EXPECT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.regions[1].page, 0);
    EXPECT_TRUE(doc.overflow);
}
