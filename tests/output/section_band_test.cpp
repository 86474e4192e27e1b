// The strip of a page that shows one section, with what belongs to it.
#include <gtest/gtest.h>

#include "layout/parts.h"
#include "output/page_document.h"

namespace {

using namespace qv::page;

// Builds small documents from bare regions and asks for the strip around one section, checking its
// page, top, bottom and the indices of the regions in it. Regions stand in page order, since a
// section's headings are found before its report and its closing text and grades after. Expected
// lists are positions in d.regions, so adding a region to a test shifts them.
Region At(int32_t kind, int32_t section, int32_t page, float y, float height, int32_t group = -1)
{
    Region r;
    r.kind = kind;
    r.section = section;
    r.page = page;
    r.y = y;
    r.height = height;
    r.columnGroup = group;
    return r;
}

TEST(SectionBand, TakesTheHeadingsBeforeAndTheGradesAfter)
{
    Document d;
    d.regions = {At(kTitle, -1, 0, 100, 50), At(kReport, 0, 0, 150, 200), At(kSubjectStart, -1, 0, 400, 30),
        At(kPreText, -1, 0, 430, 20), At(kReport, 1, 0, 450, 300), At(kPostText, -1, 0, 750, 20),
        At(kGrades, -1, 0, 770, 40), At(kReport, 2, 0, 810, 100)};
    int page = -1;
    float top = 0, bottom = 0;
    std::vector<int> list;
    ASSERT_TRUE(d.SectionBand(1, page, top, bottom, list));
    // Regions 2 to 6 run from the subject heading at 400 to the end of the grades, 770 + 40 = 810.
    // The reports at 1 and 7 belong to other sections and bound the strip.
    EXPECT_EQ(page, 0);
    EXPECT_EQ(top, 400);
    EXPECT_EQ(bottom, 810);
    EXPECT_EQ(list, (std::vector<int>{2, 3, 4, 5, 6}));
    // The first section takes the title before it, and no other section's text.
    ASSERT_TRUE(d.SectionBand(0, page, top, bottom, list));
    EXPECT_EQ(list, (std::vector<int>{0, 1}));
}

TEST(SectionBand, ShowsTheNeighbouringColumnsAndSkipsWhatIsHidden)
{
    Document d;
    // Both reports share column group 3 and stand side by side from 60, so asking for section 0
    // brings in section 1 too. The hidden heading would otherwise have moved the top up to 40.
    d.regions = {At(kSubjectStart, -1, 1, 40, 20), At(kColumns, -1, 1, 60, 0, 3), At(kReport, 0, 1, 60, 100, 3),
        At(kReport, 1, 1, 60, 180, 3), At(kGrades, -1, 1, 240, 30)};
    d.regions[0].hidden = true;
    int page = -1;
    float top = 0, bottom = 0;
    std::vector<int> list;
    ASSERT_TRUE(d.SectionBand(0, page, top, bottom, list));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(top, 60);
    EXPECT_EQ(bottom, 270);
    EXPECT_EQ(list, (std::vector<int>{2, 3, 4})); // the hidden heading and the empty Columns mark left out
}

TEST(SectionBand, NoneForASectionNotShown)
{
    Document d;
    d.regions = {At(kReport, 0, 0, 10, 50)};
    d.regions[0].hidden = true;
    int page = -1;
    float top = 0, bottom = 0;
    std::vector<int> list;
    // False comes from a hidden report here, then from a section the document lacks, then from a
    // report of no height.
    EXPECT_FALSE(d.SectionBand(0, page, top, bottom, list));
    EXPECT_FALSE(d.SectionBand(4, page, top, bottom, list));
    d.regions[0].hidden = false;
    d.regions[0].height = 0;
    EXPECT_FALSE(d.SectionBand(0, page, top, bottom, list));
    EXPECT_TRUE(list.empty());
}

} // namespace
