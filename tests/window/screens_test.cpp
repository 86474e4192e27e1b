// The real program on a virtual X screen, driven by input events as a
// teacher drives it: the sign-in screens at their sizes, the school code
// saved, the demonstration school's main window with its toolbar and status
// bar, the command palette and the About box, and a teacher signing in to
// the school server, moving a panel and putting the panels back. Each screen
// is kept as a screenshot under the build folder.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <functional>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/support/dock_file.h"
#include "tests/support/first_screen.h"
#include "tests/support/pictures.h"
#include "tests/support/school_server.h"

using namespace qvtest;

namespace {

using qv::test::ChangedPixels;

// The middles of the toolbar's labels, left to right: along the labels'
// rows (32 + 5 below the buttons' top, 3 down), the divider's thin line left out.
std::vector<int> ToolbarLabels(const Picture& p)
{
    return qv::test::InkRuns(p, 3 + 37 + 3, 3 + 37 + 13, 10, 4);
}

class ScreensTest : public ProgramTest {
protected:
    std::string Settings() const { return qv::test::FileText(dir / "data/Settings/settings.ini"); }
};

} // namespace

TEST_F(ScreensTest, TheFirstScreenLeadsToTheCodeScreenWhereATypedCodeIsSaved)
{
    Child program;
    Picture first;
    unsigned long window = StartAndDraw(program, first);
    ASSERT_NE(window, 0u) << Stderr();
    first = Shot(window, "first_screen");
    EXPECT_EQ(first.w, 382);
    EXPECT_EQ(first.h, 432);

    qv::test::Point licence = qv::test::FirstScreenTile(0, 1);
    ASSERT_TRUE(Click(screen.Display(), window, licence.x, licence.y));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(first, p) > 1000; }))
        << "the school code screen didn't come";
    Picture code = Shot(window, "school_code_screen");
    EXPECT_EQ(code.w, 382);
    EXPECT_EQ(code.h, 432);

    // The code field has the keyboard.
    ASSERT_TRUE(TypeText(screen.Display(), window, "  Oak12 "));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    ASSERT_TRUE(WaitForSize(screen.Display(), window, 664, 606, 10)) << "no teacher login screen";
    Shot(window, "teacher_login_screen");

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    std::string settings = Settings();
    EXPECT_NE(settings.find("\nlicence=Oak12\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nlast_licence=0\n"), std::string::npos) << settings;
}

TEST_F(ScreensTest, TheDemonstrationSchoolOpensWithItsToolbarPaletteAndAbout)
{
    // At actual size rather than fitted to the panel, so zooming in gives 1.1.
    std::filesystem::create_directories(dir / "data/Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", "fit_width=false\n"));
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    Picture main = Shot(window, "main_window");
    // The toolbar along the top, with a label under each of its ten buttons,
    // and the status bar along the bottom.
    std::vector<int> labels = ToolbarLabels(main);
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_TRUE(qv::test::InkInRows(main, main.h - 24, main.h - 6)) << "no status bar";

    // Ctrl+Shift+P opens the palette with the keyboard in its filter box;
    // "zoom_in" finds one command, and Enter runs it and closes the palette.
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) > 2000; })) << "no palette";
    ASSERT_TRUE(TypeText(screen.Display(), window, "zoom_in"));
    Shot(window, "command_palette");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    // The page zooms; the rows above it, where the palette's top was, are as before.
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixelsInRows(main, p, 62, 118) < 200; }))
        << "the palette stayed open";
    main = Shot(window, "zoomed_in"); // what the menus below are seen against

    // The Help button is the one before Quit. Its menu's last item, About,
    // is one Up away: the keyboard starts from the menu's top and wraps.
    ASSERT_TRUE(Click(screen.Display(), window, labels[8], 30));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) > 2000; })) << "no Help menu";
    Picture menu = Shot(window, "help_menu");
    // Up wraps to the last item a frame later; Enter goes only once the
    // highlight is seen there, or a busy machine may run both in one frame.
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Up}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(menu, p) > 100; }))
        << "Up didn't move through the Help menu";
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    // The modal box dims everything behind it.
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) > main.w * main.h / 2; }))
        << "no About box";
    Shot(window, "about_box");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Escape}));
    // Only the Help button under the pointer still differs.
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) < main.w * main.h / 20; }))
        << "Escape didn't close the About box";

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    std::string settings = Settings();
    EXPECT_NE(settings.find("\nreport_zoom=1.1\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nfit_width=false\n"), std::string::npos) << settings;
}

TEST_F(ScreensTest, ATeacherSignsInToTheSchoolServerAndPutsTheMovedPanelsBack)
{
    if (qv::test::SchoolServer().http.empty())
        GTEST_SKIP() << "no school server (run the tests through ctest)";
    // The school's code was typed before and the teacher chose their name
    // last time: the login screen opens on the school and picks the name.
    const qv::test::ReturningTeacher teacher = qv::test::LoadSchoolForReturningTeacher("window");
    ASSERT_FALSE(teacher.code.empty());
    const std::string& code = teacher.code;
    const std::string& login = teacher.login;
    // At actual size: a page fitted to the panel would zoom with the
    // splitter and come back scrolled a little elsewhere.
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", teacher.settings + "fit_width=false\n"));

    Child program;
    ASSERT_TRUE(Start(program, {}, {{"QV_SERVER", qv::test::SchoolServer().http}}));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    ASSERT_TRUE(WaitForSize(screen.Display(), window, 664, 606, 10)) << "no teacher login screen";
    // Keys typed before the first frame would go nowhere (a slow start under the sanitizers).
    Picture first;
    ASSERT_TRUE(WaitForFirstFrame(window, first));
    // The list of the school's teachers comes from the server; once the name
    // is picked the password field has the keyboard.
    for (int i = 0; i < 600 && !qv::test::ServerHad(code, "getusernames"); i++)
        Pause();
    ASSERT_TRUE(qv::test::ServerHad(code, "getusernames")) << "the teacher list wasn't asked for";
    Shot(window, "teacher_login_school");
    ASSERT_TRUE(TypeText(screen.Display(), window, "teacher-pass"));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    const std::string title = std::string(kTitle) + " - " + code + " - Logged in as " + login;
    ASSERT_TRUE(WaitForTitle(screen.Display(), title, 60)) << "not signed in: " << Stderr();
    ASSERT_TRUE(qv::test::ServerHad(code, "validate"));
    ASSERT_TRUE(WaitForPicture(window, [](const Picture& p) { return p.w > 664 && p.h > 606; }));

    // The banks' check ends first (the pane then names the demonstration
    // banks): its line changing would count as the layout changing.
    EXPECT_NE(WordsText(ReadUntil(window, "signed_in_banks_checked", "Demonstration banks")).find("Demonstration banks"),
        std::string::npos);

    // The toolbar's ten buttons, the status bar, and the panels in their
    // first layout: the splitter between the left and right columns lies at
    // 23.5 % of the width (less the 2-pixel gap).
    // The pointer waits at the toolbar's empty end, lighting up nothing.
    ASSERT_TRUE(Scroll(screen.Display(), window, 1200, 30, 0));
    Picture main = Shot(window, "signed_in_main_window");
    EXPECT_EQ(ToolbarLabels(main).size(), 10u);
    EXPECT_TRUE(qv::test::InkInRows(main, main.h - 24, main.h - 6)) << "no status bar";
    const int splitter = static_cast<int>((main.w - 2) * 0.235f) + 1;

    // The teacher drags that splitter to the right...
    ASSERT_TRUE(Drag(screen.Display(), window, splitter, main.h / 3, splitter + 200, main.h / 3));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) > 5000; }))
        << "dragging the splitter moved nothing";
    Picture moved = Shot(window, "panels_moved");

    // ...and puts the panels back with "Reset panel layout", found in the
    // command palette by its name.
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(moved, p) > 2000; }))
        << "no palette";
    ASSERT_TRUE(TypeText(screen.Display(), window, "Reset panel layout"));
    Shot(window, "palette_reset_layout");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    // The pointer, left where the drag ended, would light up the section
    // under it: it goes back to the toolbar's empty end. Only what lies
    // under it may differ from the first layout.
    ASSERT_TRUE(Scroll(screen.Display(), window, 1200, 30, 0));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) < 1000; }))
        << "the first layout didn't come back";
    Shot(window, "panels_reset");

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    std::string layout = qv::test::FileText(dir / "data/Settings/layout.ini");
    EXPECT_EQ(qv::test::DockShape(layout), qv::test::FirstDockShape()) << layout;
    EXPECT_EQ(Settings().find("teacher-pass"), std::string::npos) << "the password was written down";
}
