// The real program on a virtual X screen: it opens its window, draws, and
// ends cleanly when the window is closed.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>
#include "program_session.h"

namespace fs = std::filesystem;
using namespace qvtest;

namespace {

// Reads the first whole number after "name:" in a tool's output, so "Width: 382" gives 382. Case
// matters, which keeps xwininfo's "Border width" from matching "Width". The name goes into the
// pattern unescaped. A missing field gives -1, so a real -1 couldn't be told apart.
int Field(const std::string& text, const std::string& name)
{
    std::smatch m;
    if (std::regex_search(text, m, std::regex(name + ":\\s*(-?\\d+)")))
        return std::stoi(m[1]);
    return -1;
}

} // namespace

TEST_F(ProgramTest, OpensTheSignInWindowDrawsAndEndsCleanlyWhenClosed)
{
    Child program;
    ASSERT_TRUE(Start(program));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();

    Picture picture;
    ASSERT_TRUE(WaitForFirstFrame(window, picture)) << "nothing was drawn";
    EXPECT_EQ(picture.w, 382);
    EXPECT_EQ(picture.h, 432);
    // The clear colour of the light or the dark style shows somewhere.
    bool clearSeen = false;
    // Both loops test clearSeen, so the search ends at the first matching pixel.
    for (int y = 0; y < picture.h && !clearSeen; y++)
        for (int x = 0; x < picture.w && !clearSeen; x++) {
            const qv::test::Rgb p = picture.At(x, y);
            // Equal red, green and blue make a grey, and only the levels 32 and 243 count.
            clearSeen = p.r == p.g && p.g == p.b && (p.r == 32 || p.r == 243);
        }
    EXPECT_TRUE(clearSeen);

    // Asks the X server for the size as well, independently of the picture's own.
    std::string info = Output("DISPLAY=" + screen.Display() + " xwininfo -id " + std::to_string(window));
    EXPECT_EQ(Field(info, "Width"), 382) << info;
    EXPECT_EQ(Field(info, "Height"), 432) << info;
    std::string props = Output("DISPLAY=" + screen.Display() + " xprop -id " + std::to_string(window) + " WM_NAME");
    EXPECT_NE(props.find(kTitle), std::string::npos) << props;

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    // Read only after the program has ended, so what it saves while closing is included.
    std::string settings = qv::test::FileText(dir / "data/Settings/settings.ini");
    EXPECT_NE(settings.find("layout_version=3"), std::string::npos) << settings;
    // The sign-in window's placement is never kept.
    EXPECT_EQ(settings.find("window_w=382"), std::string::npos) << settings;
}

TEST_F(ProgramTest, ABadOptionIsShownAndStartUpCarriesOn)
{
    if (!BoxesCanShow())
        GTEST_SKIP() << "xfonts-75dpi isn't installed";
    Child program;
    ASSERT_TRUE(Start(program, {"-invisible", "-nonsense"}));
    // The box comes first, captioned with the product's name.
    unsigned long box = WaitForWindow(screen.Display(), "Quorvale", 30);
    ASSERT_NE(box, 0u) << Stderr();
    // The box's caption is shorter than kTitle, so the main window can be looked for by its full
    // title while the box is still up.
    EXPECT_EQ(FindWindow(screen.Display(), kTitle), 0u) << "the window opened before the box was dismissed";
    EXPECT_NE(Stderr().find("Unknown command: -nonsense\n\nOptions: -licence CODE  -username NAME  -password PASS"
                            "  -invisible  -documents  -temp  -path FOLDER  --data-dir FOLDER  -demo"),
        std::string::npos) << Stderr();
    // Closing the box only dismisses the message: the main window has to follow, and the exit code
    // is still 0.
    ASSERT_TRUE(SendClose(screen.Display(), box));

    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}

// With no display SDL would open the window on a driver that shows
// nothing, and wait on a box nobody sees.
TEST_F(ProgramTest, WithNoDisplayWhatTheBoxWouldSayGoesToStandardError)
{
    // Start applies these after Env(), so the empty DISPLAY replaces the virtual screen's.
    const std::map<std::string, std::string> noDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const std::string why = "There's no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).";
    Child help;
    ASSERT_TRUE(Start(help, {"--help"}, noDisplay));
    EXPECT_EQ(help.Wait(30), 2) << Stderr();
    // Found at 0 means the message opens the output, with nothing logged before it.
    EXPECT_EQ(Stderr().find("Unknown command: --help\n\nOptions: -licence CODE"), 0u) << Stderr();
    EXPECT_NE(Stderr().find(why), std::string::npos) << Stderr();

    Child plain;
    ASSERT_TRUE(Start(plain, {}, noDisplay));
    EXPECT_EQ(plain.Wait(30), 2) << Stderr();
    // Both starts write to the same stderr.txt. The whole text is compared, so the second start
    // must not leave the first one's output there, nor add a line of its own.
    EXPECT_EQ(Stderr(), why + "\n");
}

TEST_F(ProgramTest, TheFirstWindowFollowsTheDesktopScale)
{
    if (std::system("command -v xrdb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xrdb (x11-xserver-utils) isn't installed";
    // Set on the X server before the program starts, because the size tested is that of its first
    // window.
    ASSERT_EQ(std::system(("echo 'Xft.dpi: 144' | DISPLAY=" + screen.Display() + " xrdb -merge").c_str()), 0);
    Child program;
    ASSERT_TRUE(Start(program));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    std::string info = Output("DISPLAY=" + screen.Display() + " xwininfo -id " + std::to_string(window));
    // 144 dpi is 1.5 times the usual 96: 382 x 1.5 = 573 and 432 x 1.5 = 648.
    EXPECT_EQ(Field(info, "Width"), 573) << info;
    EXPECT_EQ(Field(info, "Height"), 648) << info;
    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}

TEST_F(ProgramTest, EndsWithCodeOneWhenOpenGlCantStart)
{
    if (!BoxesCanShow())
        GTEST_SKIP() << "xfonts-75dpi isn't installed";
    Child program;
    // Mesa then offers nothing newer than 3.0, on hardware or in software.
    ASSERT_TRUE(Start(program, {}, {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}));
    unsigned long box = WaitForWindow(screen.Display(), "Quorvale", 30);
    ASSERT_NE(box, 0u) << Stderr();
    // Checked while the box is still open, so the message reaches standard error without waiting
    // for it to be dismissed.
    EXPECT_NE(Stderr().find("OpenGL 3.3 couldn't start on this computer, so the program can't run."),
        std::string::npos) << Stderr();
    ASSERT_TRUE(SendClose(screen.Display(), box));
    // Code 1 sets this failure apart from the 2 given when there's no display.
    EXPECT_EQ(program.Wait(30), 1) << Stderr();
    // Nothing is saved on this path.
    EXPECT_FALSE(fs::exists(dir / "data/Settings/settings.ini"));
}
