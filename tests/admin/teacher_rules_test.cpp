// The Teachers window's rules: the Classes tab's two ticks, the Subjects
// tab's choices, Save's checks in order and how the server's dates read.
#include <gtest/gtest.h>

#include <ctime>

#include "admin/teacher_rules.h"
#include "server/text_helpers.h"

using namespace qv;

TEST(TeacherRules, CanOpenAndNamedTickEachOther)
{
    legacy::UserAccess access = legacy::ParseUserAccess("Oak,*Ash|*");
    SetCanOpen(access, "ash", false); // unticking Can open unticks Named too, ignoring case
    EXPECT_EQ(legacy::FormatUserAccess(access), "Oak|*");
    SetNamedTeacher(access, "Elm", true); // Named ticks Can open
    EXPECT_EQ(legacy::FormatUserAccess(access), "Oak,*Elm|*");
    SetNamedTeacher(access, "ELM", false);
    EXPECT_EQ(legacy::FormatUserAccess(access), "Oak,Elm|*");
    SetCanOpen(access, "OAK", true); // already there, by another case
    EXPECT_EQ(access.classes.size(), 2u);
}

TEST(TeacherRules, EverythingIsTheAdministratorHeadOrDeputy)
{
    legacy::School details;
    details.headteacher = "2";
    details.deputyhead = "5";
    EXPECT_TRUE(TeacherHasEverything("OakField", false, 1, "oakfield", details));
    EXPECT_TRUE(TeacherHasEverything("aclark", false, 2, "oakfield", details));
    EXPECT_TRUE(TeacherHasEverything("dep", false, 5, "oakfield", details));
    EXPECT_FALSE(TeacherHasEverything("bjones", false, 3, "oakfield", details));
    EXPECT_FALSE(TeacherHasEverything("", true, 0, "oakfield", details)); // a new one never is
}

TEST(TeacherRules, SubjectChoicesComeFromTitlesOncePerKeyThenTheTicked)
{
    std::vector<legacy::Subject> subjects = {{12, "English", ""}, {13, "Maths", ""}, {14, "english ,", ""},
        {15, ";No title", ""}, {16, "Science", ""}};
    legacy::Profile shown;
    shown.advanced = 1;
    shown.sections = "0,0,13:6,0,13:0,0,12:0,0,14:0,0,15";
    legacy::Profile hidden;
    hidden.advanced = 1;
    hidden.sections = "0,0,16";
    hidden.hidden = true;
    std::vector<SubjectChoice> choices = SubjectChoices({shown, hidden}, subjects, {"Art", "maths"});
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].name, "English"); // "english ," has the same key
    EXPECT_EQ(choices[1].name, "Maths");
    EXPECT_EQ(choices[2].name, "Art");     // ticked but in no layout: after the sorted ones

    std::vector<std::string> ticked = {"maths"};
    EXPECT_TRUE(SubjectTicked(ticked, choices[1]));
    SetSubjectTicked(ticked, choices[0], true);
    SetSubjectTicked(ticked, choices[1], false);
    EXPECT_EQ(ticked, std::vector<std::string>{"English"});
    EXPECT_EQ(legacy::JoinList({" Art ", "Design, technology"}), "Art,Design technology");
}

TEST(TeacherRules, SaveChecksInOrder)
{
    legacy::User u;
    u.fullname = "Mrs Ann Lee";
    struct Case {
        bool isNew;
        const char* login;
        const char* password;
        const char* again;
        const char* message;
    };
    const Case cases[] = {
        {true, "", "GentleRobin38", "GentleRobin38", ""},
        {true, "abc", "x", "y", "The username needs at least five letters or numbers."},
        {true, "", "GentleRobin38", "GentleRobin39", "The two passwords aren't the same."},
        {true, "", "", "", "A new teacher needs a password: type one, or Generate."},
        {true, "", "annlee12", "annlee12", ""},
        {true, "AnnLee", "annlee", "annlee", "The username and password must be different."},
        {false, "abc", "", "", ""}, // an existing teacher keeps a short name
        {false, "abc", "short1", "short1", "The password must be at least 8 characters long."},
    };
    for (const Case& c : cases) {
        u.login = c.login;
        TeacherSaveCheck check = CheckTeacherSave(c.isNew, u, c.password, c.again);
        EXPECT_EQ(check.message, c.message) << c.login << " " << c.password;
    }
    u.login = "";
    EXPECT_EQ(CheckTeacherSave(true, u, "GentleRobin38", "GentleRobin38").login, "annlee");
    u.fullname = "!!";
    EXPECT_EQ(CheckTeacherSave(true, u, "GentleRobin38", "GentleRobin38").message,
        "The username needs at least five letters or numbers.");
}

TEST(TeacherRules, ServerDatesReadAsLocalTimes)
{
    const int64_t now = int64_t(std::time(nullptr));
    for (const char* never : {"", "2024-01", "0000-00-00 00:00:00", "1970-01-01 00:00:00"})
        EXPECT_EQ(ServerTimeText(never, now), "Never") << never;
    std::tm t{};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 21;
    t.tm_isdst = -1;
    const int64_t midnight = int64_t(std::mktime(&t));
    EXPECT_EQ(ServerLocalTime("2025-03-21", true), midnight); // ten characters: midnight
    EXPECT_EQ(ServerLocalTime("2025-03-21 14:05:09", true), midnight + 14 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(ServerLocalTime("2025-03-21 14:05:09", false), midnight + 14 * 3600 + 5 * 60);
    EXPECT_EQ(ServerTimeText("2025-03-21 14:05:09", midnight + 14 * 3600 + 5 * 60 + 30), "just now");
    EXPECT_EQ(ServerTimeText("2025-03-21 09:05:00", midnight + 10 * 3600 + 5 * 60), "today 09:05");
}
