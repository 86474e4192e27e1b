/*
 * Checks how a text of bank lines and a list of subjects combine into the banks offered, and how
 * that text is rewritten. A line holds a name, perhaps a "|" with a list after it, and a leading
 * "!" takes the name away. OfferBank and TakeAwayBank return new text, which the last test feeds
 * back to ParseBanks to see the effect.
 */
#include <gtest/gtest.h>

#include "server/banks.h"

using namespace qv::legacy;
using From = OfferedBank::From;

TEST(Banks, ListedLinesThenSubjectBanksMinusTheTakenAway)
{
    // The third member names the bank, up to its first comma: "Maths KS2, Number" gives "Maths
    // KS2". A blank one gives none, and neither does the subject named "!Art".
    std::vector<Subject> subjects = {{20, "Maths", "Maths KS2, Number"},
                                     {21, "!Art", "Art"},
                                     {22, "English", "english"},
                                     {23, "Science", "Science"},
                                     {24, "Music", "  "},
                                     {25, "History", "History"}};
    std::vector<OfferedBank> banks =
        ParseBanks("English|Reading, Writing\r\n\n  \rzoology\n!Science\nGeography|", subjects);
    // In order of name, not of line: Geography comes before zoology though its line is later. The
    // subject's "english" adds no second English.
    std::vector<OfferedBank> expected = {{"English", "Reading, Writing", From::ListedCombined},
                                         {"Geography", "", From::Listed},
                                         {"History", "", From::Subject},
                                         {"Maths KS2", "", From::Subject},
                                         {"zoology", "", From::Listed}};
    EXPECT_EQ(banks, expected);
    EXPECT_TRUE(ParseBanks("", {}).empty());
}

TEST(Banks, OfferingRewritesTheLinesAndAddsTheBankOnce)
{
    // Every line comes back ending in "\r", whatever ended it before, and blank lines go.
    struct Case {
        const char* text;
        const char* name;
        const char* expected;
    } cases[] = {
        {"English\r\n\r\nMaths|Maths,Numeracy\r\n", "Science", "English\rMaths|Maths,Numeracy\rScience\r"},
        {"English", "english", "English\r"},           // already there: only the line ends change
        {"!History\nArt", "History", "Art\rHistory\r"}, // taken away no more
        {"", "Art", "Art\r"},
        {"  \n!art|x\r\nArt|Art,Craft", "ART", "Art|Art,Craft\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfferBank(c.text, c.name), c.expected) << c.text;
}

TEST(Banks, TakingAwayDropsTheLinesAndHidesASubjectsBank)
{
    const std::vector<Subject> subjects = {{20, "Science", "Science"}};
    // Named by its own line, no subject: the line goes and nothing is added.
    EXPECT_EQ(TakeAwayBank("Art\rScience\n", {"Art", "", From::Listed}), "Science\r");
    // Only a subject brings it: a "!" line.
    EXPECT_EQ(TakeAwayBank("Art\r", {"Science", "", From::Subject}), "Art\r!Science\r");
    // A line and a subject: two take-aways before teachers lose it.
    std::string text = "Science|Science,Biology\r";
    std::vector<OfferedBank> offered = ParseBanks(text, subjects);
    ASSERT_EQ(offered.size(), 1u);
    text = TakeAwayBank(text, offered[0]);
    EXPECT_EQ(text, "");
    // Parsed again because TakeAwayBank goes by the from member, which changes once the line is
    // gone and only the subject brings the bank.
    offered = ParseBanks(text, subjects);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].from, From::Subject);
    text = TakeAwayBank(text, offered[0]);
    EXPECT_EQ(text, "!Science\r");
    EXPECT_TRUE(ParseBanks(text, subjects).empty());
    // And offering it again brings it back.
    EXPECT_EQ(ParseBanks(OfferBank(text, "Science"), subjects).size(), 1u);
}
