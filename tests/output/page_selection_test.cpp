// Which pages an output job takes from the pages-to-print text.
#include <gtest/gtest.h>

#include "output/page_selection.h"

using qv::page::ParsePageSelection;

TEST(PageSelection, ReadsKeywordsRangesNumbersAndBlanks)
{
    struct Case {
        const char* text;
        int last;
        std::vector<int32_t> pages;
    };
    const Case cases[] = {
        {"", 3, {0, 1, 2, 3}},
        {"all", 3, {0, 1, 2, 3}},
        {"odd", 5, {1, 3, 5}},
        {"even", 5, {0, 2, 4}},
        {"3-1", 5, {3, 2, 1}},
        {"2-9", 4, {2, 3, 4}},
        {"0,blank,2", 5, {0, -1, 2}},
        {"odd,1-4,2", 5, {1, 3, 2}}, // the single number ignores the parity
        {" 1 - 3 ", 5, {1, 2, 3}},
        {"7", 4, {}},
        {"-3", 5, {0, 1, 2, 3}},
        {"nonsense,2", 5, {2}},
        {"ALL,spare,-", 1, {-1, -1}}, // "all" in a list only switches parity back
        {"even,all,0-2", 5, {0, 1, 2}},
        {"", -1, {}}, // a report with no pages
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePageSelection(c.text, c.last), c.pages) << '"' << c.text << "\" with last " << c.last;
}

TEST(PageSelection, ANegativeSideOfARangeNeverGivesAPageBeforeTheFirst)
{
    // "5--3" reads its second side as -3: the range stops at page 0, and no
    // index below 0 (which would be a page that isn't there) comes out.
    EXPECT_EQ(ParsePageSelection("5--3", 9), (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(ParsePageSelection("--2", 9), (std::vector<int32_t>{0}));
    EXPECT_EQ(ParsePageSelection("odd,9--100000", 3), (std::vector<int32_t>{3, 1}));
}
