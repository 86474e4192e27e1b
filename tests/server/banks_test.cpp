#include <gtest/gtest.h>

#include "server/banks.h"

using namespace qv::legacy;
using From = OfferedBank::From;

TEST(Banks, ListedLinesThenSubjectBanksMinusTheTakenAway)
{
    std::vector<Subject> subjects = {{20, "Maths", "Maths KS2, Number"},
                                     {21, "!Art", "Art"},
                                     {22, "English", "english"},
                                     {23, "Science", "Science"},
                                     {24, "Music", "  "},
                                     {25, "History", "History"}};
    std::vector<OfferedBank> banks =
        ParseBanks("English|Reading, Writing\r\n\n  \rzoology\n!Science\nGeography|", subjects);
    std::vector<OfferedBank> expected = {{"English", "Reading, Writing", From::ListedCombined},
                                         {"Geography", "", From::Listed},
                                         {"History", "", From::Subject},
                                         {"Maths KS2", "", From::Subject},
                                         {"zoology", "", From::Listed}};
    EXPECT_EQ(banks, expected);
    EXPECT_TRUE(ParseBanks("", {}).empty());
}
