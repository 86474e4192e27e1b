#include <gtest/gtest.h>

#include "server/subjects.h"

using namespace qv::legacy;

TEST(Subjects, BuiltInAreasComeFirstWithTheSchoolsNames)
{
    std::vector<Subject> school = {{20, "Maths", "Maths KS2"}, {21, "!Art", ""}};
    std::vector<Subject> plain = BuildSubjectList("", school);
    ASSERT_GE(plain.size(), 9u);
    size_t builtIn = plain.size() - 2;
    for (size_t i = 0; i < builtIn; i++) EXPECT_EQ(plain[i].id, -int32_t(i + 1)) << i;
    EXPECT_EQ(plain[4], (Subject{-5, "Mathematics", "Foundation - Mathematics"}));
    EXPECT_EQ(plain[builtIn], school[0]);
    EXPECT_EQ(plain[builtIn + 1], school[1]);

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
