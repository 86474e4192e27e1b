// The records kept of a teacher's sections: their JSON forms, the copies
// kept and the kept undo steps that lead to a section's text.
#include <gtest/gtest.h>

#include "editor/history.h"

using namespace qv::history;

TEST(History, CopiesWriteOnlyWhatIsSetAndReadDefaultsBack)
{
    Copy a;
    a.time = 1700000000;
    a.text = "Well done.";
    a.state = 2;
    Copy b = a;
    b.grade = "1,";
    b.assessText = "EXS";
    b.scaler = "-10";
    b.assessment = 1;
    b.from = "support";
    std::string text = WriteCopies({a, b});
    EXPECT_EQ(text, "[{\"time\":1700000000,\"text\":\"Well done.\",\"state\":2,\"assessment\":-1},"
                    "{\"time\":1700000000,\"text\":\"Well done.\",\"grade\":\"1,\",\"assessText\":\"EXS\","
                    "\"scaler\":\"-10\",\"state\":2,\"assessment\":1,\"from\":\"support\"}]");
    std::vector<Copy> back = ParseCopies(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].SameContent(a));
    EXPECT_TRUE(back[1].SameContent(b));
    EXPECT_EQ(back[1].from, "support");

    std::vector<Copy> bare = ParseCopies("[{\"TEXT\":\"x\"}]");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].text, "x");
    EXPECT_EQ(bare[0].time, 0);
    EXPECT_EQ(bare[0].scaler, "0");
    EXPECT_EQ(bare[0].assessment, -1);
    EXPECT_TRUE(ParseCopies("{\"text\":\"x\"}").empty());
    EXPECT_TRUE(ParseCopies("not json").empty());
}

TEST(History, ACopyIsKeptOnlyWhenItDiffersFromTheNewest)
{
    std::vector<Copy> copies;
    Copy c;
    c.text = "A";
    EXPECT_TRUE(KeepCopy(copies, c, 3));
    c.time = 99; // a change of time alone keeps nothing
    EXPECT_FALSE(KeepCopy(copies, c, 3));
    c.grade = "2";
    EXPECT_TRUE(KeepCopy(copies, c, 3));
    for (const char* t : {"B", "A"}) {
        c.text = t;
        EXPECT_TRUE(KeepCopy(copies, c, 3));
    }
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].text, "A");
    EXPECT_EQ(copies[1].text, "B");
    EXPECT_EQ(copies[2].grade, "2");
    // Lowering the limit trims at the next copy kept, even an unchanged one.
    EXPECT_TRUE(KeepCopy(copies, c, 1));
    EXPECT_EQ(copies.size(), 1u);
}

TEST(History, UndoStepsReadBackAndOnlyTheRunEndingInTheCurrentTextReturns)
{
    std::vector<UndoStep> steps = {
        {1, 7, 100, 10, "", "a"},
        {2, 7, 100, 10, "a", "ab"},
        {3, 7, 101, 10, "", "other pupil"},
        {4, 7, 100, 10, "ab", "abc"},
    };
    std::vector<UndoStep> back = ParseUndoSteps(WriteUndoSteps(steps));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[3].before, "ab");
    EXPECT_EQ(back[2].student, 101);

    std::vector<UndoStep> run = StepsLeadingTo(steps, 7, 100, 10, "ab");
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].after, "a");
    EXPECT_EQ(run[1].after, "ab");
    EXPECT_TRUE(StepsLeadingTo(steps, 7, 100, 10, "xyz").empty());
    EXPECT_EQ(StepsLeadingTo(steps, 7, 100, 10, "abc").size(), 3u);
    EXPECT_TRUE(StepsLeadingTo(steps, 8, 100, 10, "ab").empty());

    // A change that wasn't kept cuts the run off.
    steps.push_back({5, 7, 100, 10, "typed elsewhere", "abcd"});
    EXPECT_EQ(StepsLeadingTo(steps, 7, 100, 10, "abcd").size(), 1u);
}
