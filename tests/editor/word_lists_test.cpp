// Word lists and the teacher's own words, and the name of a demonstration
// teacher's file.
#include <gtest/gtest.h>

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

TEST(TeacherFile, NamesStayInsideTheirFolder)
{
    EXPECT_EQ(qv::TeacherFileName(""), "demo.txt");
    EXPECT_EQ(qv::TeacherFileName("hbramwell"), "hbramwell.txt");
    EXPECT_EQ(qv::TeacherFileName("../../etc/x"), "______etc_x.txt");
    EXPECT_EQ(qv::TeacherFileName("a\\b:c"), "a_b_c.txt");
}
