/*
 * Checks the paper table and its lookups by name, by size and for booklet printing, in the table's
 * own units, where A4 is 2100 by 2970.
 */
#include <gtest/gtest.h>

#include "layout/papers.h"

using namespace qv::page;

TEST(Papers, ListInItsOrder)
{
    const std::vector<Paper> expected = {
        {"A4", 2100, 2970}, {"A5", 1480, 2100}, {"A3", 2970, 4200}, {"Letter", 2159, 2794}, {"Legal", 2159, 3556}};
    EXPECT_EQ(PaperSizes(), expected);
}

TEST(Papers, FindTrimsIgnoresCaseAndFallsBackToA4)
{
    EXPECT_EQ(FindPaper(" letter ").name, "Letter");
    EXPECT_EQ(FindPaper("A3").height, 4200);
    EXPECT_EQ(FindPaper("a5").width, 1480);
    for (const char* unknown : {"", "B5", "A4 portrait", "Letterhead"})
        EXPECT_EQ(FindPaper(unknown), (Paper{"A4", 2100, 2970})) << unknown;
}

TEST(Papers, NameForSizeWithin30EitherWayRound)
{
    EXPECT_EQ(PaperNameForSize(2100, 2970), "A4");
    EXPECT_EQ(PaperNameForSize(2970, 2100), "A4");
    // Exactly 30 off still matches: 2130 is 30 over A4's width and 2940 is 30 under its height.
    // The next line is 31 over and finds no name.
    EXPECT_EQ(PaperNameForSize(2130, 2940), "A4");
    EXPECT_EQ(PaperNameForSize(2131, 2970), "");
    EXPECT_EQ(PaperNameForSize(2794, 2159), "Letter");
    EXPECT_EQ(PaperNameForSize(2160, 3550), "Legal");
    EXPECT_EQ(PaperNameForSize(1000, 1000), "");
}

TEST(Papers, BookletsPrintOnLetterOrA4)
{
    EXPECT_EQ(PrintPaper(FindPaper("Letter")).name, "Letter");
    EXPECT_EQ(PrintPaper(FindPaper("Legal")).name, "Letter");
    EXPECT_EQ(PrintPaper(FindPaper("A3")).name, "A4");
    EXPECT_EQ(PrintPaper(FindPaper("A5")).name, "A4");
    // A paper that isn't in the table prints on A4 as well.
    EXPECT_EQ(PrintPaper(Paper{"Custom", 1, 1}).name, "A4");
}
