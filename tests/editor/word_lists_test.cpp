// Word lists and the teacher's own words, and the name of a demonstration
// teacher's file.
#include <gtest/gtest.h>

#include "editor/quick_replace.h"
#include "editor/teacher_file.h"
#include "editor/word_lists.h"

TEST(WordLists, ReadOneTrimmedWordALineAndWriteThemSortedByCarriageReturns)
{
    qv::spelling::WordSet set;
    qv::spelling::LoadWordList(set, "\xEF\xBB\xBF  colour \r\n# a comment\r\n\tmy word # kept\n\nColour");
    EXPECT_EQ(set.words, (std::set<std::string>{"colour", "my word # kept", "Colour"}));
    EXPECT_EQ(qv::spelling::JoinWords(set), "Colour\rcolour\rmy word # kept");
    EXPECT_EQ(qv::spelling::JoinWords({}), "");
}

TEST(WordLists, AWordIsKnownAsWrittenOrLowerCasedInEitherList)
{
    qv::spelling::WordSet dictionary, own;
    dictionary.words = {"monday", "London"};
    own.words = {"Zoë"};
    EXPECT_TRUE(qv::spelling::IsKnownWord("Monday", dictionary, nullptr));
    EXPECT_TRUE(qv::spelling::IsKnownWord("London", dictionary, nullptr));
    EXPECT_FALSE(qv::spelling::IsKnownWord("LONDON", dictionary, nullptr));
    EXPECT_FALSE(qv::spelling::IsKnownWord("Zoë", dictionary, nullptr));
    EXPECT_TRUE(qv::spelling::IsKnownWord("Zoë", dictionary, &own));
}

TEST(WordLists, TheLeadingWordTakesLettersApostrophesHyphensAndLatinLetters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tierd, often", "tierd"}, {"pupils' books", "pupils"}, {"don't", "don't"}, {"well-read.", "well-read"},
        {"Zoë's", "Zoë's"}, {"caf\xC3\xA9!", "caf\xC3\xA9"}, {"a\xC3\x97" "b", "a"}, {"_x`y z", "_x`y"},
        {"9 lives", ""}, {"", ""}, {"\xC3", ""},
    };
    for (const auto& [text, word] : cases)
        EXPECT_EQ(qv::spelling::LeadingWord(text), word) << text;
}

TEST(QuickReplace, EachWordFindsTheFirstGroupHoldingIt)
{
    const qv::spelling::QuickReplace table;
    ASSERT_EQ(table.groups.size(), 18u);
    const std::vector<std::string>* group = table.Find("often");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->front(), "sometimes");
    EXPECT_EQ(table.Find("Summer")->size(), 7u);
    EXPECT_EQ(table.Find("summer"), nullptr); // exact, case kept
    EXPECT_EQ(table.Find("break"), table.Find("holiday"));
    EXPECT_EQ(table.Find("unsual")->front(), "extraordinary"); // the table's own spelling
    EXPECT_EQ(table.Find("pupil"), nullptr);
}

TEST(TeacherFile, NamesStayInsideTheirFolder)
{
    EXPECT_EQ(qv::TeacherFileName(""), "demo.txt");
    EXPECT_EQ(qv::TeacherFileName("hbramwell"), "hbramwell.txt");
    EXPECT_EQ(qv::TeacherFileName("../../etc/x"), "______etc_x.txt");
    EXPECT_EQ(qv::TeacherFileName("a\\b:c"), "a_b_c.txt");
}
