// The real program on a virtual X screen, driven by input events as a
// teacher drives it: the sign-in screens at their sizes, the school code
// saved, the demonstration school's main window with its toolbar and status
// bar, the command palette and the About box. Each screen is kept as a
// screenshot under the build folder.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "program_session.h"

using namespace qvtest;

namespace {

// The first screen at 96 DPI: the banner ends 56 down, three tiles share the
// rest down to the padding, 6 apart; these are the middles of the tiles.
constexpr int kTileX = 191;
constexpr int kLicenceTileY = 56 + 59;
constexpr int kDemoTileY = 56 + 118 + 6 + 59;

bool Ink(const qv::test::Rgb& pixel, const qv::test::Rgb& background)
{
    return std::abs(pixel.r - background.r) + std::abs(pixel.g - background.g) + std::abs(pixel.b - background.b) > 150;
}

// How many pixels of two pictures of one size differ clearly.
int Changed(const Picture& a, const Picture& b)
{
    if (a.w != b.w || a.h != b.h)
        return a.w * a.h;
    int n = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) {
            qv::test::Rgb p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }
    return n;
}

// Whether some pixel of the rows [top, bottom) stands out from the first
// pixel of the band.
bool InkInRows(const Picture& p, int top, int bottom)
{
    const qv::test::Rgb background = p.At(p.w - 1, top);
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < p.w; x++)
            if (Ink(p.At(x, y), background))
                return true;
    return false;
}

// The middles of the toolbar's labels, left to right: the runs of columns
// with ink along the labels' rows (32 + 5 below the buttons' top, 3 down),
// the divider's thin line left out.
std::vector<int> ToolbarLabels(const Picture& p)
{
    const int top = 3 + 37 + 3, bottom = 3 + 37 + 13;
    const qv::test::Rgb background = p.At(p.w - 1, top);
    std::vector<int> middles;
    int start = -1, last = -1;
    for (int x = 0; x <= p.w; x++) {
        bool ink = false;
        for (int y = top; y < bottom && x < p.w && !ink; y++)
            ink = Ink(p.At(x, y), background);
        if (ink) {
            if (start < 0 || x - last > 6) {
                if (start >= 0 && last - start > 3)
                    middles.push_back((start + last) / 2);
                start = x;
            }
            last = x;
        }
    }
    if (start >= 0 && last - start > 3)
        middles.push_back((start + last) / 2);
    return middles;
}

class ScreensTest : public ProgramTest {
protected:
    // The window's picture once it has held still for a moment, kept as a screenshot.
    Picture Shot(unsigned long window, const std::string& name)
    {
        Picture before, now;
        for (int i = 0; i < 40; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!ReadWindowPicture(screen.Display(), window, now))
                continue;
            if (before.w == now.w && before.h == now.h && Changed(before, now) == 0)
                break;
            before = now;
        }
        EXPECT_TRUE(qv::test::KeepScreenshot(now, name)) << name;
        return now;
    }
    // Waits up to seconds for the window's picture to pass the test.
    bool WaitForPicture(unsigned long window, const std::function<bool(const Picture&)>& test, double seconds = 10)
    {
        for (int i = 0; i < int(seconds * 10); i++) {
            Picture p;
            if (ReadWindowPicture(screen.Display(), window, p) && test(p))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string Settings() const { return qv::test::FileText(dir / "data/Settings/settings.ini"); }
};

} // namespace

TEST_F(ScreensTest, TheFirstScreenLeadsToTheCodeScreenWhereATypedCodeIsSaved)
{
    Child program;
    ASSERT_TRUE(Start(program));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    Picture first;
    ASSERT_TRUE(WaitForFirstFrame(window, first));
    first = Shot(window, "first_screen");
    EXPECT_EQ(first.w, 382);
    EXPECT_EQ(first.h, 432);

    ASSERT_TRUE(Click(screen.Display(), window, kTileX, kLicenceTileY));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return Changed(first, p) > 1000; }))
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
    Child program;
    ASSERT_TRUE(Start(program));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    Picture first;
    ASSERT_TRUE(WaitForFirstFrame(window, first));

    ASSERT_TRUE(Click(screen.Display(), window, kTileX, kDemoTileY));
    const std::string title = std::string(kTitle) + " - Demonstration school - Logged in as demo";
    ASSERT_TRUE(WaitForTitle(screen.Display(), title, 10)) << Stderr();
    ASSERT_TRUE(WaitForPicture(window, [](const Picture& p) { return p.w > 382 && p.h > 432; }))
        << "the window kept the sign-in size";
    Picture main = Shot(window, "main_window");
    // The toolbar along the top, with a label under each of its ten buttons,
    // and the status bar along the bottom.
    std::vector<int> labels = ToolbarLabels(main);
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_TRUE(InkInRows(main, main.h - 24, main.h - 6)) << "no status bar";

    // Ctrl+Shift+P opens the palette with the keyboard in its filter box;
    // "zoom_in" finds one command, and Enter runs it and closes the palette.
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return Changed(main, p) > 2000; })) << "no palette";
    ASSERT_TRUE(TypeText(screen.Display(), window, "zoom_in"));
    Shot(window, "command_palette");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return Changed(main, p) < 1000; }))
        << "the palette stayed open";

    // The Help button is the one before Quit. Its menu's last item, About,
    // is one Up away: the keyboard starts from the menu's top and wraps.
    ASSERT_TRUE(Click(screen.Display(), window, labels[8], 30));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return Changed(main, p) > 2000; })) << "no Help menu";
    Shot(window, "help_menu");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Up}));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    // The modal box dims everything behind it.
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return Changed(main, p) > main.w * main.h / 2; }))
        << "no About box";
    Shot(window, "about_box");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Escape}));
    // Only the Help button under the pointer still differs.
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return Changed(main, p) < main.w * main.h / 20; }))
        << "Escape didn't close the About box";

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    std::string settings = Settings();
    EXPECT_NE(settings.find("\nreport_zoom=1.1\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nfit_width=false\n"), std::string::npos) << settings;
}
