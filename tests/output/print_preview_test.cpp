// The print preview's arrangement of pages, its arrows and header, and the
// Print menu's texts that follow the settings and the chosen pupils.
#include <gtest/gtest.h>

#include "output/print_menus.h"
#include "output/print_preview.h"
#include "school/school_data.h"

using namespace qv;

TEST(PrintPreview, TwoColumnsOnlyWhenWideAndMoreThanOnePage)
{
    struct Case {
        float width, dpi;
        size_t pages;
        int columns;
        float zoom;
    };
    // Gaps are 16 times the scale, one on each side of every column. At width 1000 two columns
    // leave 1000 - 48 = 952, or 476 a page, and the zoom is 476 / 2100. In the 50-wide window 18 /
    // 2100 is below kMinZoom, which takes its place.
    const Case cases[] = {
        {1000, 1, 2, 2, (1000 - 3 * 16) / 2.0f / 2100},
        {1000, 1, 1, 1, (1000 - 2 * 16) / 2100.0f},  // one page: one column at any width
        {900, 1, 3, 1, (900 - 2 * 16) / 2100.0f},    // not past 900
        {1000, 2, 2, 1, (1000 - 2 * 32) / 2100.0f},  // 900 times the scale
        {50, 1, 2, 1, preview::kMinZoom},            // a very narrow window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const preview::PageGrid g = preview::ArrangePages(c.width, c.dpi, c.pages, 2100, 2970);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_FLOAT_EQ(g.zoom, c.zoom);
        EXPECT_FLOAT_EQ(g.shownHeight, 2970 * c.zoom);
    }
    const preview::PageGrid g = preview::ArrangePages(1000, 1, 3, 2100, 2970);
    // Rows are rounded up, so the third page has a row to itself, with a gap above each row and
    // one below the last.
    EXPECT_FLOAT_EQ(g.contentHeight, (g.shownHeight + 16) * 2 + 16) << "three pages make two rows";
    EXPECT_FLOAT_EQ(preview::PageX(g, 0), 16);
    EXPECT_FLOAT_EQ(preview::PageX(g, 1), 16 + g.shownWidth + 16);
    // Index 2 wraps to the first column of the second row.
    EXPECT_FLOAT_EQ(preview::PageX(g, 2), 16);
    EXPECT_FLOAT_EQ(preview::PageY(g, 2), 16 + g.shownHeight + 16);
}

TEST(PrintPreview, ArrowsWalkTheChosenPupilsOrTheClassAndWrap)
{
    // The class's display order, deliberately not sorted: the arrows follow places in the list,
    // not pupil numbers.
    const std::vector<int> order = {4, 0, 2, 1, 3};
    EXPECT_EQ(preview::SteppedPupils({3, 7, 9}, order), (std::vector<int>{3, 7, 9}));
    // A single chosen pupil would leave the arrows nowhere to go, so they walk the class instead.
    EXPECT_EQ(preview::SteppedPupils({2}, order), order) << "one chosen: the whole class";

    const std::vector<int> chosen = {3, 7, 9};
    EXPECT_EQ(preview::StepPupil(chosen, 9, 1), 3);
    EXPECT_EQ(preview::StepPupil(chosen, 3, -1), 9);
    EXPECT_EQ(preview::StepPupil(chosen, 7, 1), 9);
    EXPECT_EQ(preview::StepPupil(chosen, 5, 1), -1) << "not in the list: nothing";
    // 3 is last in the class order, so a step forward wraps to 4, the first.
    EXPECT_EQ(preview::StepPupil(order, 3, 1), 4);
    EXPECT_EQ(preview::StepPupil(order, 4, -1), 3);
}

TEST(PrintPreview, TheHeaderNamesThePupilAndCountsThePages)
{
    ReportPupil p;
    p.forename = "Amelia";
    p.surname = "Able";
    EXPECT_EQ(preview::PreviewHeader(p, 1), "Amelia Able  -  1 page");
    // A known-as name replaces the forename and the surname stays. Only a count of 1 is singular,
    // so 0 gives "pages".
    p.knownAs = "Amy";
    EXPECT_EQ(preview::PreviewHeader(p, 2), "Amy Able  -  2 pages");
    EXPECT_EQ(preview::PreviewHeader(p, 0), "Amy Able  -  0 pages");
}

TEST(PrintMenus, LabelsFollowTheChosenPupilsAndThePagesSetting)
{
    // For one pupil the plain label is used and the counted text ignored. For several, the plain
    // label follows ### unchanged, so that part is the same whatever the count.
    EXPECT_EQ(printmenu::ChosenLabel("Print selected", "Print selected (1 pupils)", 1), "Print selected");
    EXPECT_EQ(printmenu::ChosenLabel("Print selected", "Print selected (4 pupils)", 4),
              "Print selected (4 pupils)###Print selected");
    EXPECT_EQ(printmenu::ChosenLabel("Report as PDF (selected)", "Report as PDF (4 selected)", 4),
              "Report as PDF (4 selected)###Report as PDF (selected)");

    // Spaces are removed from the setting, so one made only of spaces becomes empty, which means
    // every page.
    EXPECT_EQ(printmenu::PagesSetting(" 1 - 3 , odd "), "1-3,odd");
    EXPECT_EQ(printmenu::PagesStatus("1-3,odd"), "Printing pages 1-3,odd.");
    EXPECT_EQ(printmenu::PagesStatus(printmenu::PagesSetting("  ")), "Every page will be printed.");
    EXPECT_EQ(printmenu::PagesMenuLabel("1-3,odd"), "Pages: 1-3,odd...");
    EXPECT_EQ(printmenu::PagesMenuLabel(""), "Pages: all...");
}
