// The main window on the host with no window, driven between frames: the
// toolbar's buttons and menus, the shortcuts, the command palette and the
// About box, on the demonstration school.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/app_driver.h"

namespace {

using qv::SignInScreen;

constexpr const char* kToolbar = "##toolbar";
constexpr const char* kPalette = "Command palette###commandpalette";

class MainWindow : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(SignInScreen::SignedIn);
    }
    void OpenMenu(const char* button) { Press(kToolbar, {button, "##b"}); }
    void ChooseInMenu(const char* menu, const char* item) { PressInPopup(kToolbar, menu, {item, ""}); }
    bool MenuShown(const char* menu)
    {
        return qv::test::WindowShown(qv::test::PopupWindowName(qv::test::ItemId(kToolbar, {menu})));
    }
    void OpenPalette()
    {
        Keys(ImGuiMod_Ctrl | ImGuiMod_Shift | ImGuiKey_P);
        ASSERT_TRUE(app.palette.open);
    }
};

TEST_F(MainWindow, ToolbarButtonsOpenTheirWindowsAndDoNothingInAPastReportSet)
{
    EXPECT_TRUE(qv::test::WindowShown(kToolbar));
    EXPECT_TRUE(qv::test::WindowShown("##statusbar"));
    Press(kToolbar, {"manager", "##b"});
    EXPECT_TRUE(app.managerView.open);
    Press(kToolbar, {"spell", "##b"});
    EXPECT_TRUE(app.spellchecker.open);
    OpenMenu("admin");
    EXPECT_TRUE(MenuShown("AdminMenu"));
    qv::test::QueueChord(ImGuiKey_Escape);
    Frames(3);

    app.view.past = true;
    app.managerView.open = app.spellchecker.open = false;
    Press(kToolbar, {"manager", "##b"});
    Press(kToolbar, {"spell", "##b"});
    Press(kToolbar, {"group", "##b"});
    EXPECT_FALSE(app.managerView.open);
    EXPECT_FALSE(app.spellchecker.open);
    EXPECT_FALSE(app.groupWriter.open);
    OpenMenu("admin");
    EXPECT_FALSE(MenuShown("AdminMenu"));
    // The menus that aren't for the current set only still open.
    OpenMenu("backups");
    EXPECT_TRUE(MenuShown("BackupsMenu"));
}

TEST_F(MainWindow, QuitAsksTheWindowToClose)
{
    Press(kToolbar, {"quit", "##b"});
    EXPECT_TRUE(host.DrainEvents().quit);
}

TEST_F(MainWindow, ShortcutsRunTheirCommands)
{
    // From actual size, not the zoom that fits the panel.
    app.settings.fit_width = false;
    app.settings.report_zoom = 1;
    Keys(ImGuiMod_Ctrl | ImGuiKey_Equal);
    EXPECT_FLOAT_EQ(app.settings.report_zoom, 1.1f);
    EXPECT_FALSE(app.settings.fit_width);
    Keys(ImGuiMod_Ctrl | ImGuiKey_Equal);
    Keys(ImGuiMod_Ctrl | ImGuiKey_Minus);
    EXPECT_FLOAT_EQ(app.settings.report_zoom, 1.1f);
    Keys(ImGuiMod_Ctrl | ImGuiKey_0);
    EXPECT_EQ(app.settings.report_zoom, 1.0f);

    int pupil = app.pupil;
    Keys(ImGuiMod_Ctrl | ImGuiKey_PageDown);
    EXPECT_NE(app.pupil, pupil);
    Keys(ImGuiMod_Ctrl | ImGuiKey_PageUp);
    EXPECT_EQ(app.pupil, pupil);

    // Ctrl+D shows the advanced items, then hides them, saying so each time.
    Keys(ImGuiMod_Ctrl | ImGuiKey_D);
    EXPECT_TRUE(app.advancedMenus);
    EXPECT_EQ(app.statusText, "Advanced menu items shown (Ctrl+D hides them).");
    Keys(ImGuiMod_Ctrl | ImGuiKey_D);
    EXPECT_FALSE(app.advancedMenus);
    EXPECT_EQ(app.statusText, "Advanced menu items hidden.");

    // Ctrl+S on the demonstration school says it isn't saved.
    Keys(ImGuiMod_Ctrl | ImGuiKey_S);
    EXPECT_EQ(app.statusText, "The demonstration school isn't saved.");
}

TEST_F(MainWindow, ThePaletteRunsTheCommandItFindsAndCloses)
{
    app.settings.fit_width = false;
    app.settings.report_zoom = 1;
    OpenPalette();
    EXPECT_TRUE(qv::test::WindowShown(kPalette));
    Type("zoom in");
    EXPECT_EQ(std::string(app.palette.filter.data()), "zoom in");
    Keys(ImGuiKey_Enter);
    EXPECT_FLOAT_EQ(app.settings.report_zoom, 1.1f);
    EXPECT_FALSE(app.palette.open);
    Frames(1);
    EXPECT_FALSE(qv::test::WindowShown(kPalette));

    // It opens again empty, and Escape closes it.
    OpenPalette();
    EXPECT_EQ(app.palette.filter[0], '\0');
    EXPECT_EQ(app.palette.result, "");
    Keys(ImGuiKey_Escape);
    EXPECT_FALSE(app.palette.open);
}

TEST_F(MainWindow, ATypedLineRunsAndThePaletteStaysWithTheAnswer)
{
    OpenPalette();
    Type("view.zoom zoom=2");
    Keys(ImGuiKey_Enter);
    EXPECT_FLOAT_EQ(app.settings.report_zoom, 2.0f);
    EXPECT_TRUE(app.palette.open);
    EXPECT_EQ(app.palette.result, "Done.");

    // The filter box has the keyboard again: the next line goes in at once.
    Keys(ImGuiMod_Ctrl | ImGuiKey_A);
    Type("view.zoom zoom=9");
    Keys(ImGuiKey_Enter);
    EXPECT_TRUE(app.palette.open);
    EXPECT_EQ(app.palette.result.rfind("\xE2\x9A\xA0 ", 0), 0u) << app.palette.result;
    EXPECT_FLOAT_EQ(app.settings.report_zoom, 2.0f);
}

TEST_F(MainWindow, ACommandThatOnlyAnswersKeepsThePaletteOpen)
{
    OpenPalette();
    Type("info.class");
    Keys(ImGuiKey_Enter);
    EXPECT_TRUE(app.palette.open);
    EXPECT_NE(app.palette.result.find("\n"), std::string::npos) << app.palette.result;
}

TEST_F(MainWindow, AViewMenuSettingIsSavedAtOnce)
{
    ASSERT_TRUE(app.settings.word_count);
    OpenMenu("view");
    ASSERT_TRUE(MenuShown("ViewMenu"));
    ChooseInMenu("ViewMenu", "Word count");
    EXPECT_FALSE(app.settings.word_count);
    EXPECT_NE(SavedSettings().find("word_count=false\n"), std::string::npos);

    // Fit width is on: its item turns it off, through its command.
    ASSERT_TRUE(app.settings.fit_width);
    OpenMenu("view");
    ChooseInMenu("ViewMenu", "Fit width");
    EXPECT_FALSE(app.settings.fit_width);
    EXPECT_NE(SavedSettings().find("fit_width=false\n"), std::string::npos);

    // Reset panel layout forgets the saved window layout at the next frame.
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "Settings" / "layout.ini", "[Window][Pupils]\nPos=1,1\n"));
    OpenMenu("view");
    ChooseInMenu("ViewMenu", "Reset panel layout");
    EXPECT_FALSE(std::filesystem::exists(folder / "Settings" / "layout.ini"));
}

TEST_F(MainWindow, TheTutorialWindowWritesNoSettingFromTheMenus)
{
    app.startOptions.guest = true;
    OpenMenu("view");
    ChooseInMenu("ViewMenu", "Word count");
    EXPECT_FALSE(app.settings.word_count);
    EXPECT_FALSE(std::filesystem::exists(app.settingsPath));
}

TEST_F(MainWindow, AboutOpensFromTheHelpMenuAndEscapeClosesIt)
{
    OpenMenu("help");
    ASSERT_TRUE(MenuShown("HelpMenu"));
    ChooseInMenu("HelpMenu", "About Quorvale");
    EXPECT_TRUE(qv::test::WindowShown("About"));
    EXPECT_FALSE(app.aboutAsked);
    Keys(ImGuiKey_Escape);
    EXPECT_FALSE(qv::test::WindowShown("About"));
}

// A message kept for the teacher outlasts its few seconds and a modifier key
// alone, and goes with the next key or click.
TEST_F(MainWindow, AKeptStatusMessageStaysUntilTheNextKeyOrClick)
{
    ImGuiIO& io = ImGui::GetIO();
    app.KeepStatus("Refused.");
    app.statusTime -= 60;
    Frames(3);
    EXPECT_TRUE(app.statusKept);
    io.AddKeyEvent(ImGuiKey_LeftShift, true);
    io.AddKeyEvent(ImGuiKey_LeftShift, false);
    Frames(3);
    EXPECT_TRUE(app.statusKept) << "Shift alone does nothing";
    Keys(ImGuiKey_Escape);
    EXPECT_FALSE(app.statusKept);
    EXPECT_EQ(app.statusText, "Refused.") << "the message itself is left to age as any other";

    app.KeepStatus("Refused again.");
    Frames(2);
    EXPECT_TRUE(app.statusKept);
    io.AddMousePosEvent(20, 995); // the status bar's words
    io.AddMouseButtonEvent(0, true);
    io.AddMouseButtonEvent(0, false);
    Frames(3);
    EXPECT_FALSE(app.statusKept);
    app.KeepStatus("Kept.");
    app.SetStatus("A newer message.");
    EXPECT_FALSE(app.statusKept) << "a newer message is shown as usual";
}

TEST_F(MainWindow, SignOutFromTheHelpMenuGoesBackToTheLoginScreen)
{
    OpenMenu("help");
    ChooseInMenu("HelpMenu", "Sign out");
    EXPECT_EQ(app.signInScreen, SignInScreen::TeacherLogin);
}

} // namespace
