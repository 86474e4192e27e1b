// The sign-in screens' rules: sizes, saved codes, the preselected teacher,
// what Login does and what the message line says.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "school/sign_in_rules.h"

namespace {

using namespace qv::signin;
using qv::SignInScreen;

// Only the teacher screen is seen to change with the flag: it grows by 87, from 606 to 693 high,
// and keeps its width. The two smaller screens share one size.
TEST(SignInRules, EachScreenHasItsWindowSize)
{
    EXPECT_EQ(ScreenSize(SignInScreen::First, false), (WindowSize{382, 432}));
    EXPECT_EQ(ScreenSize(SignInScreen::SchoolCode, true), (WindowSize{382, 432}));
    EXPECT_EQ(ScreenSize(SignInScreen::TeacherLogin, false), (WindowSize{664, 606}));
    EXPECT_EQ(ScreenSize(SignInScreen::TeacherLogin, true), (WindowSize{664, 693}));
}

// AddSchoolCode changes the list in place and returns the index of the code, whether found or
// added. "  NEW1 " is trimmed and added at index 2, while "oak" is not the same code as "OAK" and
// gets an entry of its own. White space alone gives no index and leaves the list as it was.
TEST(SignInRules, ATypedCodeIsTrimmedAndAddedOnlyWhenNotThereExactly)
{
    struct Case {
        const char* typed;
        std::optional<int> index;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"  NEW1 ", 2, {"ELM", "OAK", "NEW1"}},
        {"OAK", 1, {"ELM", "OAK"}},
        {"\tELM\r\n", 0, {"ELM", "OAK"}},
        {"oak", 2, {"ELM", "OAK", "oak"}},
        {"", std::nullopt, {"ELM", "OAK"}},
        {" \t ", std::nullopt, {"ELM", "OAK"}},
    };
    for (const Case& c : cases) {
        // Made afresh for each case, as the call may add to it.
        std::vector<std::string> codes = {"ELM", "OAK"};
        EXPECT_EQ(AddSchoolCode(codes, c.typed), c.index) << '"' << c.typed << '"';
        EXPECT_EQ(codes, c.codes) << '"' << c.typed << '"';
    }
}

TEST(SignInRules, TheChosenSchoolIsClampedToTheListAndTheDemonstrationSchool)
{
    EXPECT_EQ(ChosenSchool(0, 0), 0); // no codes: the demonstration school
    // The range runs from 0 to the number of codes inclusive, because 0 is the demonstration
    // school and the codes start at 1. With two codes, 9 becomes 2 and -4 becomes 0.
    EXPECT_EQ(ChosenSchool(1, 2), 1);
    EXPECT_EQ(ChosenSchool(9, 2), 2);
    EXPECT_EQ(ChosenSchool(-4, 2), 0);
}

TEST(SignInRules, TheLastUserIsPreselectedWhateverTheCaseOfItsLetters)
{
    std::vector<std::string> logins = {"amy", "Bob", "bob2"};
    EXPECT_EQ(PreselectedTeacher(logins, "BOB"), 1);
    EXPECT_EQ(PreselectedTeacher(logins, "bob2"), 2);
    // The whole login must match: "bo" begins two of them and still selects nobody.
    EXPECT_EQ(PreselectedTeacher(logins, "bo"), -1);
    EXPECT_EQ(PreselectedTeacher(logins, ""), -1);
}

TEST(SignInRules, LoginSignsInTheChosenTeacherOrAsksForAName)
{
    const std::vector<std::string> logins = {"amy", "", "cat"};
    struct Case {
        bool signingIn;
        bool real;
        int selected;
        const char* commandLine;
        LogInAction action;
        const char* login;
    };
    // A sign-in already under way blocks everything else. The name from the command line counts
    // only for a real school with nothing selected (-1); it doesn't stand in for an empty login
    // that was selected. Index 7 is past the end of the three logins and must be treated as no
    // choice, not read.
    const Case cases[] = {
        {true, true, 0, "", LogInAction::Nothing, ""},
        {false, true, 0, "", LogInAction::ServerSignIn, "amy"},
        {false, true, 1, "ZED", LogInAction::ChooseName, ""}, // an empty login is no choice
        {false, true, -1, "ZED", LogInAction::ServerSignIn, "ZED"},
        {false, true, 7, "", LogInAction::ChooseName, ""},
        {false, false, 2, "", LogInAction::DemoTeacher, ""},
        {false, false, -1, "ZED", LogInAction::ChooseName, ""},
    };
    for (const Case& c : cases) {
        LogInChoice choice = ChooseLogIn(c.signingIn, c.real, c.selected, logins, c.commandLine);
        EXPECT_EQ(choice.action, c.action) << c.selected << " " << c.commandLine;
        EXPECT_EQ(choice.login, c.login) << c.selected << " " << c.commandLine;
    }
}

TEST(SignInRules, TheMessageLineShowsTheFirstThatApplies)
{
    // One state is filled in step by step and nothing is cleared, so each new text must win over
    // those set before it.
    MessageState s;
    EXPECT_EQ(ChooseMessageLine(s).text, "");
    s.demoChosen = true;
    EXPECT_EQ(ChooseMessageLine(s).text, "Demonstration school: choose a name; any password works.");
    s.cloudWarning = "Dropbox cloud storage detected.";
    EXPECT_EQ(ChooseMessageLine(s).text, s.cloudWarning);
    // The cloud warning is shown as plain information; only a message such as the one below counts
    // as an error.
    EXPECT_FALSE(ChooseMessageLine(s).error);
    s.message = "Choose your name from the list.";
    EXPECT_EQ(ChooseMessageLine(s).text, s.message);
    EXPECT_TRUE(ChooseMessageLine(s).error);

    // Signing in wins, its dots growing three times a second.
    s.signingIn = true;
    s.progress = "Loading pupils";
    // The number of dots is the seconds times three, rounded down, modulo four: 0.7 gives 2.1 and
    // so two dots, while 1.34 gives 4.02 and starts again with none.
    const std::pair<double, const char*> dots[] = {
        {0.0, "Loading pupils"}, {0.34, "Loading pupils."}, {0.7, "Loading pupils.."},
        {1.0, "Loading pupils..."}, {1.34, "Loading pupils"}};
    for (auto [seconds, text] : dots) {
        s.seconds = seconds;
        EXPECT_EQ(ChooseMessageLine(s).text, text) << seconds;
        // Not an error, although s.message is still set: the flag belongs to the line shown.
        EXPECT_FALSE(ChooseMessageLine(s).error);
    }
}

TEST(SignInRules, AProgramKeptByACloudServiceIsNamed)
{
    // The paths mix both kinds of separator, and Google's folder is known with and without the
    // space. A path with no such folder gives an empty text, which means no warning.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Users\\amy\\OneDrive\\Apps\\quorvale.exe", "Microsoft OneDrive cloud storage detected."},
        {"/home/amy/Dropbox/quorvale", "Dropbox cloud storage detected."},
        {"G:\\Google Drive\\quorvale.exe", "Google Drive cloud storage detected."},
        {"/Volumes/GoogleDrive/quorvale", "Google Drive cloud storage detected."},
        {"/Users/amy/iCloud Drive/quorvale", "iCloud storage detected."},
        {"C:\\Program Files\\Quorvale\\quorvale.exe", ""},
    };
    for (auto [path, warning] : cases)
        EXPECT_EQ(qv::CloudFolderWarning(path), warning) << path;
}

TEST(SignInRules, ARowOfButtonsIsScaledToFillItsWidth)
{
    // Two gaps of 8 leave 400 of the 416 for buttons that are 200 wide together, so the widths
    // double to 100, 200 and 100. The gaps themselves aren't scaled.
    std::vector<float> widths = FillRow({50, 100, 50}, 8, 416);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_FLOAT_EQ(std::accumulate(widths.begin(), widths.end(), 0.0f) + 2 * 8, 416);
    EXPECT_FLOAT_EQ(widths[1], 2 * widths[0]);
}

// The gaps come off first: 366 less two gaps of 6 is 354, and a third of that is 118. In a room of
// 100 the share would be about 29, so the least height of 48 wins, even though three such tiles no
// longer fit.
TEST(SignInRules, TilesShareTheRoomButKeepTheirLeastHeight)
{
    // The first screen at 96 DPI: 432 high, banner to 56, padding 10.
    EXPECT_FLOAT_EQ(TileHeight(432 - 56 - 10, 3, 6, 48), 118);
    EXPECT_FLOAT_EQ(TileHeight(100, 3, 6, 48), 48);
}

} // namespace
