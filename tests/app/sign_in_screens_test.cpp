// The sign-in screens driven as a teacher would drive them, on the host with
// no window: the first screen, the school code screen and the teacher login
// screen with the demonstration school.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/app_driver.h"

namespace {

using qv::SignInScreen;

constexpr const char* kSignIn = "##signin";

class SignInScreens : public qv::test::AppDriver {
protected:
    bool PasswordEmpty() const { return app.passwordInput[0] == '\0'; }
    std::string Password() const { return app.passwordInput.data(); }
};

TEST_F(SignInScreens, TheLicenceTileOpensTheCodeScreenAndATypedCodeIsSavedWithoutItsSpaces)
{
    Start(SignInScreen::First);
    Press(kSignIn, {"licence", "##c"});
    ASSERT_EQ(app.signInScreen, SignInScreen::SchoolCode);
    // The window keeps the small fixed size, centred.
    EXPECT_EQ(host.WindowRect(), (qv::HostRect{609, 284, 382, 432}));
    EXPECT_FALSE(host.resizable);

    // The field has the keyboard: typing and Enter is all it takes.
    Type("  Oak12  ");
    Keys(ImGuiKey_Enter);
    EXPECT_EQ(app.signInScreen, SignInScreen::TeacherLogin);
    EXPECT_EQ(app.settings.licence, std::vector<std::string>{"Oak12"});
    EXPECT_EQ(app.settings.last_licence, 0);
    EXPECT_EQ(app.schoolCodeInput[0], '\0');
    std::string saved = SavedSettings();
    EXPECT_NE(saved.find("licence=Oak12\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("last_licence=0\n"), std::string::npos) << saved;
}

TEST_F(SignInScreens, AnEmptyCodeIsRefusedAndBackReturnsToWhereTheCodesSay)
{
    Start(SignInScreen::First);
    Press(kSignIn, {"licence", "##c"});
    Type("   ");
    Keys(ImGuiKey_Enter);
    EXPECT_EQ(app.signInScreen, SignInScreen::SchoolCode);
    EXPECT_EQ(app.signInMessage, "Please type the licence code.");
    EXPECT_TRUE(app.settings.licence.empty());
    EXPECT_FALSE(std::filesystem::exists(app.settingsPath)) << "nothing was saved";

    // No code saved: back to the first screen, and the message goes with the screen.
    Press(kSignIn, {"back", "##b"});
    EXPECT_EQ(app.signInScreen, SignInScreen::First);
    EXPECT_EQ(app.signInMessage, "");

    app.settings.licence = {"OAK"};
    Press(kSignIn, {"licence", "##c"});
    Press(kSignIn, {"back", "##b"});
    EXPECT_EQ(app.signInScreen, SignInScreen::TeacherLogin);
}

TEST_F(SignInScreens, ACodeAlreadySavedIsChosenAndTheSameCodeInAnotherCaseIsAdded)
{
    struct Case {
        const char* typed;
        std::vector<std::string> codes;
        int chosen;
    };
    const Case cases[] = {
        {"OAK", {"ELM", "OAK"}, 1},
        {"oak", {"ELM", "OAK", "oak"}, 2},
        {" ELM\t", {"ELM", "OAK"}, 0},
    };
    Start(SignInScreen::SchoolCode);
    for (const Case& c : cases) {
        app.settings.licence = {"ELM", "OAK"};
        app.SetSignInScreen(SignInScreen::SchoolCode);
        Frames(2);
        Type(c.typed);
        Keys(ImGuiKey_Enter);
        EXPECT_EQ(app.settings.licence, c.codes) << c.typed;
        EXPECT_EQ(app.settings.last_licence, c.chosen) << c.typed;
        EXPECT_EQ(app.selectedTeacher, -1);
    }
}

TEST_F(SignInScreens, TheDemonstrationTileOpensTheMainWindow)
{
    Start(SignInScreen::First);
    Press(kSignIn, {"demo", "##c"});
    EXPECT_EQ(app.signInScreen, SignInScreen::SignedIn);
    EXPECT_EQ(app.userName, "demo");
    EXPECT_FALSE(app.signedIn);
    EXPECT_TRUE(host.resizable);
    EXPECT_EQ(host.title, "Quorvale (release 0.1.0) - Demonstration school - Logged in as demo");
    EXPECT_TRUE(qv::test::WindowShown("##toolbar"));
    EXPECT_TRUE(qv::test::WindowShown("##statusbar"));
    EXPECT_FALSE(qv::test::WindowShown(kSignIn));
}

TEST_F(SignInScreens, ADemonstrationTeacherSignsInWithAnyPasswordWhichIsNotKept)
{
    // No school code saved: the list holds the demonstration school alone.
    app.settings.last_user = "LPENNICK"; // preselected whatever the case
    Start(SignInScreen::TeacherLogin);
    EXPECT_EQ(app.selectedTeacher, 1);
    // The password field took the keyboard for the preselected teacher.
    Type("not checked");
    EXPECT_EQ(Password(), "not checked");
    Keys(ImGuiKey_Enter);

    EXPECT_EQ(app.signInScreen, SignInScreen::SignedIn);
    EXPECT_EQ(app.userName, "lpennick");
    EXPECT_TRUE(PasswordEmpty());
    std::string saved = SavedSettings();
    EXPECT_NE(saved.find("last_user=lpennick\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("not checked"), std::string::npos);
}

TEST_F(SignInScreens, ClickingATeacherChoosesThemAndMovesTheKeyboardToThePassword)
{
    Start(SignInScreen::TeacherLogin);
    char child[64];
    std::snprintf(child, sizeof child, "%s/##users_%08X", kSignIn, qv::test::ItemId(kSignIn, {"##users"}));
    Press(child, {"##userlist", 3, "##u"});
    EXPECT_EQ(app.selectedTeacher, 3);
    Type("x");
    Keys(ImGuiKey_Enter);
    EXPECT_EQ(app.signInScreen, SignInScreen::SignedIn);
    EXPECT_EQ(app.userName, "nokafor");
}

TEST_F(SignInScreens, StartingWithDemoSignsInToTheDemonstrationSchoolAtOnce)
{
    struct Case {
        const char* userName;
        SignInScreen screen;
        const char* login;
    };
    const Case cases[] = {
        {"", SignInScreen::SignedIn, "hbramwell"}, // the school's own account
        {"GASHDOWN", SignInScreen::SignedIn, "gashdown"},
        {"NOBODY", SignInScreen::TeacherLogin, ""},
    };
    for (const Case& c : cases) {
        qv::App fresh;
        qv::HeadlessHost window{1600, 1000};
        qv::StartOptions options;
        options.demo = true;
        options.userName = c.userName;
        qv::ApplyStartOptions(fresh, options, app.settingsPath);
        qv::ConnectWindow(fresh, window);
        ASSERT_TRUE(fresh.Init(&window));
        EXPECT_EQ(fresh.signInScreen, c.screen) << c.userName;
        EXPECT_EQ(fresh.userName, c.login) << c.userName;
        fresh.Shutdown();
    }
}

TEST_F(SignInScreens, LoginWithoutANameAsksForOne)
{
    app.settings.last_user = "nobody";
    Start(SignInScreen::TeacherLogin);
    EXPECT_EQ(app.selectedTeacher, -1);
    Press(kSignIn, {"login", "##b"});
    EXPECT_EQ(app.signInMessage, "Choose your name from the list.");
    EXPECT_EQ(app.signInScreen, SignInScreen::TeacherLogin);
}

TEST_F(SignInScreens, TheDemonstrationSchoolNeedsNoRefreshAndNoConnection)
{
    Start(SignInScreen::TeacherLogin);
    Press(kSignIn, {"refresh", "##b"});
    EXPECT_EQ(app.signInMessage, "The demonstration school is built in.");

    qv::HostRect before = host.WindowRect();
    Press(kSignIn, {"options", "##b"});
    EXPECT_TRUE(app.showConnectionOptions);
    EXPECT_EQ(host.WindowRect().h, before.h + 87);
    EXPECT_EQ(host.WindowRect().y, before.y);
    Press(kSignIn, {"offline", "##b"});
    EXPECT_EQ(app.signInMessage, "The demonstration school doesn't need a connection.");

    // Beta is a setting, saved at once.
    Press(kSignIn, {"beta", "##b"});
    EXPECT_TRUE(app.settings.beta);
    EXPECT_NE(SavedSettings().find("beta=true\n"), std::string::npos);

    Press(kSignIn, {"options", "##b"});
    EXPECT_FALSE(app.showConnectionOptions);
    EXPECT_EQ(host.WindowRect().h, before.h);
}

TEST_F(SignInScreens, ASchoolsSignInSendsThePasswordOnceAndForgetsTheTypedCopy)
{
    app.settings.licence = {"OAK"};
    app.startOptions.userName = "TEACHER";
    Start(SignInScreen::TeacherLogin);
    // The teacher list is asked for once, for this code (no server answers
    // for it, so how soon the request gives up is the machine's business).
    EXPECT_EQ(app.userListCode, "OAK");

    Press(kSignIn, {"login", "##b"});
    EXPECT_EQ(app.signInMessage, "Enter your password.");

    // The password field has the keyboard again; Enter signs in and the
    // typed copy goes at once.
    Type("s3cret");
    EXPECT_EQ(Password(), "s3cret");
    Keys(ImGuiKey_Enter);
    EXPECT_TRUE(PasswordEmpty());
    // Sent: still signing in, or already told why not.
    EXPECT_TRUE(app.signingIn || app.signInMessage != "Enter your password.") << app.signInMessage;
    EXPECT_EQ(app.signInScreen, SignInScreen::TeacherLogin);
    app.SaveSettings();
    EXPECT_EQ(SavedSettings().find("s3cret"), std::string::npos);
}

TEST_F(SignInScreens, ChoosingAnotherSchoolClearsTheTeacherAndTheMessage)
{
    app.settings.licence = {"OAK", "ELM"};
    app.settings.last_licence = 7; // past the list: the demonstration school, kept in the record
    app.settings.last_user = "gashdown";
    Start(SignInScreen::TeacherLogin);
    EXPECT_EQ(app.settings.last_licence, 2);
    EXPECT_EQ(app.selectedTeacher, 2);

    Press(kSignIn, {"refresh", "##b"});
    ASSERT_FALSE(app.signInMessage.empty());
    // The school list is a combo box: open it, choose the first code.
    Press(kSignIn, {"##licence"});
    Press("##Combo_00", {0, "OAK"});
    EXPECT_EQ(app.settings.last_licence, 0);
    EXPECT_EQ(app.selectedTeacher, -1);
    EXPECT_EQ(app.signInMessage, "");
    EXPECT_EQ(app.userListCode, "OAK");
    EXPECT_NE(SavedSettings().find("last_licence=0\n"), std::string::npos);
}

} // namespace
