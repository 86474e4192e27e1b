// The real program driven by input events, as a teacher drives it: the
// demonstration school opens from the first screen with its toolbar and
// status bar, the command palette runs a command, and the About box opens
// and closes with Escape; a teacher signs in to the school server, moves a
// panel and puts the panels back. Each screen is kept as a screenshot under
// the build folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/support/dock_file.h"
#include "tests/support/pictures.h"
#include "tests/support/school_server.h"

using namespace qvtest;
using qv::test::ChangedPixels;

namespace {

using ScreensTest = ProgramTest;

} // namespace

TEST_F(ScreensTest, TheDemonstrationSchoolOpensWithItsToolbarPaletteAndAbout)
{
    // At actual size rather than fitted to the panel, so zooming in gives 1.1.
    std::filesystem::create_directories(Data() / "Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini", "fit_width=false\n"));
    // The controls list tells the test when the palette lists the command
    // typed and when it has gone, however late a loaded machine draws it.
    qv::test::ScopedEnv controls("QV_CONTROLS_EVERY", "0.5");
    Child quorvale;
    HWND window = StartAndDraw(quorvale);
    ASSERT_NE(window, nullptr) << Output();
    const float scale = float(GetDpiForSystem()) / 96.0f;
    Shot(window, "windows_first_screen");

    ASSERT_NE(OpenDemonstrationSchool(window), nullptr) << Output();
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.w > int(382 * scale); }))
        << "the window kept the sign-in size";
    Picture main = Shot(window, "windows_main_window");
    // A label under each of the toolbar's ten buttons, and the status bar.
    int top = int((3 + 37 + 3) * scale), bottom = int((3 + 37 + 13) * scale);
    std::vector<int> labels = qv::test::InkRuns(main, top, bottom, int(10 * scale), int(4 * scale));
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_TRUE(qv::test::InkInRows(main, main.h - int(24 * scale), main.h - int(6 * scale))) << "no status bar";

    // A loaded machine can lose a chord sent under Wine: send it again, a
    // few times, until the palette shows.
    bool palette = false;
    for (int i = 0; i < 3 && !palette; i++) {
        ASSERT_TRUE(PressKeys(window, {VK_LCONTROL, VK_LSHIFT, 'P'}));
        palette = qv::test::WaitForPicture(Reader(window), Pause,
            [&](const Picture& p) { return ChangedPixels(main, p) > 2000; }, 60);
    }
    ASSERT_TRUE(palette) << "no palette";
    // Typing starts once the filter box has the keyboard (a frame after the
    // palette shows), and Enter once the palette lists only the command typed.
    Shot(window, "windows_command_palette_open");
    ASSERT_TRUE(TypeText(window, L"zoom_in"));
    ASSERT_TRUE(WaitForControls([](const std::string& text) {
        return text.find("commandpalette/Zoom in\t") != std::string::npos
            && text.find("commandpalette/Zoom out\t") == std::string::npos;
    })) << "the palette doesn't list the command typed";
    Shot(window, "windows_command_palette");
    // Under load Wine can lose a key as it loses a chord: Enter again while
    // the palette is still listed, a few times.
    ASSERT_TRUE(PressUntilControls(window, {VK_RETURN},
        [](const std::string& text) { return text.find("commandpalette/") == std::string::npos; }))
        << "the palette stayed open";
    // The page zooms; the rows above it, where the palette's top was, are as before.
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) {
        return qv::test::ChangedPixelsInRows(main, p, int(62 * scale), int(118 * scale)) < 200;
    })) << "the palette's picture stayed";
    main = Shot(window, "windows_zoomed_in"); // what the menus below are seen against

    // The Help button is the one before Quit; About is its menu's last item,
    // one Up away.
    // Under load a click can be lost as a chord can: click again until the
    // menu shows. A lost Up or Return leaves the menu open with who knows
    // what highlighted: Escape closes it, and the menu is opened afresh.
    const auto aboutShows = [&](const Picture& p) { return ChangedPixels(main, p) > main.w * main.h / 2; };
    bool about = false;
    for (int attempt = 0; attempt < 3 && !about; attempt++) {
        if (attempt > 0) {
            ASSERT_TRUE(PressKeys(window, {VK_ESCAPE}));
            ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) < 2000; }))
                << "Escape didn't close the menu";
        }
        bool menu = false;
        for (int i = 0; i < 3 && !menu; i++) {
            ASSERT_TRUE(ClickClient(window, labels[8], int(30 * scale)));
            menu = qv::test::WaitForPicture(Reader(window), Pause,
                [&](const Picture& p) { return ChangedPixels(main, p) > 2000; }, 60);
        }
        ASSERT_TRUE(menu) << "no menu";
        ASSERT_TRUE(PressKeys(window, {VK_UP}));
        ASSERT_TRUE(PressKeys(window, {VK_RETURN}));
        about = qv::test::WaitForPicture(Reader(window), Pause, aboutShows, 150);
    }
    ASSERT_TRUE(about) << "no About box";
    Shot(window, "windows_about_box");
    ASSERT_TRUE(PressKeys(window, {VK_ESCAPE}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(main, p) < main.w * main.h / 20; }))
        << "Escape didn't close the About box";

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
    std::string settings = qv::test::FileText(Data() / "Settings" / "settings.ini");
    EXPECT_NE(settings.find("\nreport_zoom=1.1\n"), std::string::npos) << settings;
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

    Child quorvale;
    HWND window = StartForReturningTeacher(quorvale, teacher);
    ASSERT_NE(window, nullptr) << "no window, or the teacher list wasn't asked for: " << Output();
    const float scale = float(GetDpiForSystem()) / 96.0f;
    // Once the name is picked the password field has the keyboard.
    Shot(window, "windows_teacher_login_school");
    ASSERT_TRUE(TypeText(window, L"teacher-pass"));
    ASSERT_TRUE(PressKeys(window, {VK_RETURN}));
    const std::wstring title = std::wstring(kTitle) + L" - " + Wide(code) + L" - Logged in as " + Wide(login);
    ASSERT_NE(WaitForTopWindow(kClass, title, 60), nullptr) << "not signed in: " << Output();
    ASSERT_TRUE(qv::test::ServerHad(code, "validate"));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.w > int(664 * scale); }));

    // The toolbar's ten buttons, the status bar, and the panels in their
    // first layout: the splitter between the left and right columns lies at
    // 23.5 % of the width (less the 2-pixel gap).
    // The pointer rests where the drag below ends, so the pictures before the
    // drag and after the reset see it in one place (a tooltip left by an
    // earlier test's click would differ otherwise).
    const SIZE client = ClientSize(window);
    ASSERT_TRUE(PointAt(window, int((client.cx - 2 * scale) * 0.235f + scale) + int(200 * scale), client.cy / 3));
    Picture main = Shot(window, "windows_signed_in_main_window");
    int top = int((3 + 37 + 3) * scale), bottom = int((3 + 37 + 13) * scale);
    EXPECT_EQ(qv::test::InkRuns(main, top, bottom, int(10 * scale), int(4 * scale)).size(), 10u);
    EXPECT_TRUE(qv::test::InkInRows(main, main.h - int(24 * scale), main.h - int(6 * scale))) << "no status bar";
    const int splitter = static_cast<int>((main.w - 2 * scale) * 0.235f + scale);

    // The teacher drags that splitter to the right...
    // A drag under Wine on a loaded machine can lose its first move: dragged
    // again until the panels move.
    bool dragged = false;
    for (int i = 0; i < 3 && !dragged; i++) {
        ASSERT_TRUE(DragClient(window, splitter, main.h / 3, splitter + int(200 * scale), main.h / 3));
        dragged = qv::test::WaitForPicture(Reader(window), Pause,
            [&](const Picture& p) { return ChangedPixels(main, p) > 5000; }, 60);
    }
    ASSERT_TRUE(dragged) << "dragging the splitter moved nothing";
    Picture moved = Shot(window, "windows_panels_moved");

    // ...and puts the panels back with "Reset panel layout", found in the
    // command palette by its name.
    ASSERT_TRUE(OpenPalette(window, moved)) << "no palette";
    Picture opened = Shot(window, "windows_palette_open");
    ASSERT_TRUE(TypeText(window, L"Reset panel layout"));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(opened, p) > 50; }))
        << "the typed text didn't show";
    Shot(window, "windows_palette_reset_layout");
    ASSERT_TRUE(PressKeys(window, {VK_RETURN}));
    // Below the toolbar (where a tooltip may come and go), only what lies
    // under the pointer may differ from the first layout.
    const int below = int(70 * scale);
    EXPECT_TRUE(WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixelsInRows(main, p, below, p.h) < 1000; }))
        << "the first layout didn't come back";
    Shot(window, "windows_panels_reset"); // kept either way, to be read beside the first

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
    std::string layout = qv::test::FileText(Data() / "Settings" / "layout.ini");
    EXPECT_EQ(qv::test::DockShape(layout), qv::test::FirstDockShape()) << layout;
    std::string settings = qv::test::FileText(Data() / "Settings" / "settings.ini");
    EXPECT_EQ(settings.find("teacher-pass"), std::string::npos) << "the password was written down";
}
