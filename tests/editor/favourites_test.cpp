// The favourites text: subjects, levels and statements added first, and
// removed only as whole lines; statements of several lines kept as one.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/banks.h"
#include "editor/favourites.h"

using namespace qv::favourites;

TEST(Favourites, SubjectNamesAreReducedSoThatBanksOfOneSubjectShare)
{
    EXPECT_EQ(SubjectName("Mathematical Development"), "Mathmatics");
    EXPECT_EQ(SubjectName("Knowledge and Understanding of the World"), "Understanding the World");
    EXPECT_EQ(SubjectName("Expressive Arts and Design"), "Art and Design");
    EXPECT_EQ(SubjectName("Welsh - Mathematics"), "Mathematics");
    EXPECT_EQ(SubjectName("Welsh - Language Development"), "Welsh");
    EXPECT_EQ(SubjectName("General Comments"), "General");
    EXPECT_EQ(SubjectName("Science (FP)"), "Science");
    EXPECT_EQ(SubjectName("History"), "History");
    EXPECT_EQ(Levels().size(), 6u);
    EXPECT_EQ(Levels().back(), "Targets");
}

TEST(Favourites, AddingPutsTheNewestFirst)
{
    std::string text;
    Add(text, "English", "Good", "Reads well.");
    EXPECT_EQ(text, "T\tEnglish\rL\tGood\rS\tReads well.\r");
    Add(text, "english", "good", "Writes well.");
    EXPECT_EQ(text, "T\tEnglish\rL\tGood\rS\tWrites well.\rS\tReads well.\r");
    Add(text, "English", "Targets", "Read more.");
    EXPECT_EQ(text, "T\tEnglish\rL\tTargets\rS\tRead more.\rL\tGood\rS\tWrites well.\rS\tReads well.\r");
    Add(text, "Welsh - Mathematics", "Good", "Adds up.");
    EXPECT_EQ(text.substr(text.size() - 32), "T\tMathematics\rL\tGood\rS\tAdds up.\r");

    // A level of the same name under another subject isn't this subject's.
    std::string two = "T\tA\rL\tGood\rS\tx\rT\tB\r";
    Add(two, "B", "Good", "y");
    EXPECT_EQ(two, "T\tA\rL\tGood\rS\tx\rT\tB\rL\tGood\rS\ty\r");

    // A last line without its end isn't joined by the next subject.
    std::string open = "T\tA\rL\tGood\rS\tx";
    Add(open, "C", "General", "z");
    EXPECT_EQ(open, "T\tA\rL\tGood\rS\tx\rT\tC\rL\tGeneral\rS\tz\r");
}

TEST(Favourites, RemovingNeedsTheExactStatementLine)
{
    std::string text = "T\tEnglish\rL\tGood\rS\tReads well.\rS\tS\tReads well. Too.\rL\tTargets\rS\tRead more.\rT\tArt\rL\tGood\rS\tRead more.\r";
    EXPECT_FALSE(Remove(text, "English", "Good", "reads well."));
    EXPECT_FALSE(Remove(text, "Maths", "Good", "Reads well."));
    EXPECT_FALSE(Remove(text, "English", "Excellent", "Reads well."));
    std::string before = text;
    EXPECT_FALSE(Remove(text, "English", "Good", "Reads well. Too.")); // inside another line
    EXPECT_EQ(text, before);
    EXPECT_TRUE(Remove(text, "ENGLISH", "good", "Reads well."));
    EXPECT_EQ(text, "T\tEnglish\rL\tGood\rS\tS\tReads well. Too.\rL\tTargets\rS\tRead more.\rT\tArt\rL\tGood\rS\tRead more.\r");
    // Only under the named level: a copy under a later level of the same
    // subject, or under another subject, stays.
    before = text;
    EXPECT_FALSE(Remove(text, "English", "Good", "Read more."));
    EXPECT_EQ(text, before);
    EXPECT_TRUE(Remove(text, "English", "Targets", "Read more."));
    EXPECT_EQ(text, "T\tEnglish\rL\tGood\rS\tS\tReads well. Too.\rL\tTargets\rT\tArt\rL\tGood\rS\tRead more.\r");
}

TEST(Favourites, ATextWithOtherLineEndsIsBroughtToCrEndsBeforeItChanges)
{
    for (const char* end : {"\r\n", "\n"}) {
        std::string e = end;
        std::string text = "T\tEnglish" + e + "L\tGood" + e + "S\tReads well." + e + "T\tArt" + e + "L\tGood" + e;
        std::string before = text;
        EXPECT_FALSE(Remove(text, "English", "Good", "Paints."));
        EXPECT_EQ(text, before) << "a remove that finds nothing changes nothing";
        // The next subject is found, so the statement goes under English's level.
        Add(text, "English", "Good", "Writes well.");
        EXPECT_EQ(text, "T\tEnglish\rL\tGood\rS\tWrites well.\rS\tReads well.\rT\tArt\rL\tGood\r");
        text = before;
        EXPECT_FALSE(Remove(text, "Art", "Good", "Reads well."));
        EXPECT_TRUE(Remove(text, "English", "Good", "Reads well."));
        EXPECT_EQ(text, "T\tEnglish\rL\tGood\rT\tArt\rL\tGood\r");
    }
}

// A favourite of several lines (a whole paragraph from the page) stays one
// statement: listed whole, kept through the next add, removed by its text.
TEST(Favourites, AStatementOfSeveralLinesIsKeptListedAndRemovedWhole)
{
    const std::string two = "[He/She] works hard.\n[He/She] reads every night.";
    std::string text;
    Add(text, "English", "Paragraphs", two);
    Add(text, "English", "Paragraphs", "One line.");
    Add(text, "English", "Paragraphs", "Windows\r\nends.\rAnd old ones.");

    auto listed = [&] {
        qv::banks::Bank bank;
        Read(text, bank);
        std::vector<std::string> out;
        for (const qv::banks::Tab& tab : bank.tabs)
            for (const qv::banks::Group& group : tab.groups)
                for (const qv::banks::Item& item : group.items)
                    out.push_back(item.text);
        return out;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"Windows\nends.\nAnd old ones.", "One line.", two}));
    // Every line of the text is still a bank line: T, L and three S.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 5);
    EXPECT_EQ(text.find('\n'), std::string::npos);

    EXPECT_TRUE(Remove(text, "English", "Paragraphs", two));
    EXPECT_TRUE(Remove(text, "English", "Paragraphs", "Windows\nends.\nAnd old ones."));
    EXPECT_EQ(listed(), (std::vector<std::string>{"One line."}));
    EXPECT_EQ(text, "T\tEnglish\rL\tParagraphs\rS\tOne line.\r");
}
