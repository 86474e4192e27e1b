/*
 * Checks how the subject list is put together from a built-in table, a school's renames text and
 * the school's own subjects, and how titles, bank keys and texts are taken from it. Built-in rows
 * have the ids -1, -2 and so on in order, so the row at index i has id -(i + 1), and the tests
 * index the list by that rule. The renames text goes round: RenamesWith writes it, and
 * BuildSubjectList reads it back over the built-in rows. In that text the ids stand without their
 * minus sign.
 */
#include <gtest/gtest.h>

#include "server/subjects.h"

using namespace qv::legacy;

TEST(Subjects, BuiltInAreasComeFirstWithTheSchoolsNames)
{
    std::vector<Subject> school = {{20, "Maths", "Maths KS2"}, {21, "!Art", ""}};
    std::vector<Subject> plain = BuildSubjectList("", school);
    // Stops the test before size() - 2 could wrap below zero or plain[4] lie past the end: 9 rows
    // less the 2 school subjects leave at least 7 built-in ones.
    ASSERT_GE(plain.size(), 9u);
    size_t builtIn = plain.size() - 2;
    for (size_t i = 0; i < builtIn; i++) EXPECT_EQ(plain[i].id, -int32_t(i + 1)) << i;
    EXPECT_EQ(plain[4], (Subject{-5, "Mathematics", "Foundation - Mathematics"}));
    // The school's subjects follow in the order given and unchanged, the "!" and the empty bank
    // included.
    EXPECT_EQ(plain[builtIn], school[0]);
    EXPECT_EQ(plain[builtIn + 1], school[1]);

    // Fields are split by tabs, and "\r\n", "\n" and "\r" each end a line. "5" renames id -5, at
    // index 4. The lines for 0 and "x" rename nothing and add no row, which the size check at the
    // end confirms.
    std::vector<Subject> renamed =
        BuildSubjectList("5\tNumber\tEarly number\r\n1\tTalking\n\n0\tNothing\nx\tNot a number\n3\r4\tOnly a name", school);
    EXPECT_EQ(renamed[4], (Subject{-5, "Number", "Early number"}));
    EXPECT_EQ(renamed[0].name, "Talking");
    EXPECT_EQ(renamed[0].bank, plain[0].bank); // no third field: the bank stays
    EXPECT_EQ(renamed[3].name, "Only a name");
    EXPECT_EQ(renamed[2], plain[2]); // "3" alone has no name
    EXPECT_EQ(renamed.size(), plain.size());
}

TEST(Subjects, SubjectTitle)
{
    // The title is what follows the first ">", so "a>b>c" gives "b>c". Of two subjects with id 23
    // the later one wins. An empty name gives an empty title, while an id that isn't in the list
    // gives "- - -".
    std::vector<Subject> subjects = {{-5, "Mathematics", ""}, {20, "Maths>Number", ""}, {21, ";Hidden title", ""},
                                     {22, "a>b>c", ""},       {23, "First", ""},        {23, "Second", ""},
                                     {24, "", ""}};
    struct Case {
        int32_t id;
        const char* title;
    } cases[] = {{-5, "Mathematics"}, {20, "Number"}, {21, ""}, {22, "b>c"}, {23, "Second"}, {24, ""}, {99, "- - -"}};
    for (const Case& c : cases) EXPECT_EQ(SubjectTitle(subjects, c.id), c.title) << c.id;
    EXPECT_EQ(SubjectTitle({}, 0), "- - -");
}

TEST(Subjects, BankKey)
{
    // Keys are lower case without spaces or commas, but keep the hyphen. "[c]" in either case is
    // taken out alone, so "English [C] Reading" keeps "reading"; another bracket cuts off the
    // rest, so "[c]Art [old] extra" ends as "art".
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {
        {"Maths", "maths"},
        {" Religious Education ", "religiouseducation"},
        {"English [c]", "english"},
        {"English [C] Reading", "englishreading"},
        {"Design, Technology", "designtechnology"},
        {"Science [KS2]", "science"},
        {"[c]Art [old] extra", "art"},
        {"Foundation - Mathematics", "foundation-mathematics"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BankKey(c.name), c.key) << c.name;
}

TEST(Subjects, TheBuiltInTableHasItsFixedRows)
{
    std::vector<Subject> list = BuildSubjectList("", {});
    // An assertion, because the rows below are indexed straight from their ids: -82 reads index
    // 81.
    ASSERT_EQ(list.size(), 129u);
    for (size_t i = 0; i < list.size(); i++) EXPECT_EQ(list[i].id, -int32_t(i + 1));
    struct Case {
        int32_t id;
        const char* name;
    } fixed[] = {{-5, "Mathematics"}, {-17, "English"}, {-20, "Mathematics"}, {-37, "Attendance"},
                 {-40, "Signed"},     {-41, "Break"},   {-42, "Return slip"}, {-43, "Grid 0"},
                 {-44, "Grid 0a"},    {-46, "Grid 0c"}, {-47, "Grid 1"},      {-82, "Grid 9c"}};
    for (const Case& c : fixed) EXPECT_EQ(list[size_t(-c.id - 1)].name, c.name) << c.id;
    EXPECT_EQ(list[4].bank, "Foundation - Mathematics");
    EXPECT_EQ(SubjectTitle(list, -8), "Listening, attention and understanding"); // an aspect: "Area>Aspect"
    for (const Subject& s : list) EXPECT_EQ(s.bank.find(','), std::string::npos) << s.name;
    EXPECT_EQ(BuiltInSubjectText(-37), "[forename] attended [attended] of [total] sessions ([attended%]%).");
    EXPECT_EQ(BuiltInSubjectText(-40), "Class teacher: [signature,teacher]   Headteacher: [signature,head]");
    EXPECT_EQ(BuiltInSubjectText(-20), "");
    // The text belongs to the negative id only: 37 has none, though -37 does.
    EXPECT_EQ(BuiltInSubjectText(37), "");
}

TEST(Subjects, RenamesKeepTheOtherLinesAndPutTheChangedOneLast)
{
    const std::vector<Subject> builtIn = BuildSubjectList("", {});
    Subject maths = builtIn[4]; // -5, "Mathematics"
    ASSERT_EQ(maths.id, -5);
    const std::string renames = "5\tSums\tMaths bank\r1\tTalking\tTalk\r";

    Subject renamed = maths;
    renamed.name = "Number";
    // The old line for 5 is dropped and the new one goes to the end, so the line for 1 moves to
    // the front.
    EXPECT_EQ(RenamesWith(renames, renamed), "1\tTalking\tTalk\r5\tNumber\t" + maths.bank + "\r");
    // Back to its own name and bank: no line for it; none left: "".
    EXPECT_EQ(RenamesWith(renames, maths), "1\tTalking\tTalk\r");
    EXPECT_EQ(RenamesWith("5\tSums\tx\n", maths), "");
    // A line without a bank keeps the built-in bank when it is written again.
    Subject first = builtIn[0];
    first.name = "Speaking";
    EXPECT_EQ(RenamesWith("5\tSums", first), "5\tSums\t" + maths.bank + "\r1\tSpeaking\t" + first.bank + "\r");
    // The text read back gives the names it was written with.
    const std::vector<Subject> list = BuildSubjectList(RenamesWith(renames, renamed), {});
    EXPECT_EQ(list[4].name, "Number");
    EXPECT_EQ(list[0].name, "Talking");
    // The parsed id stays positive, 5 and not -5; the line for 0 and the one without a name are
    // left out.
    EXPECT_EQ((ParseAreaRenames("5\tSums\tM\r\n0\tNo\nx\r")), (std::vector<AreaRename>{{5, "Sums", "M"}}));
}
