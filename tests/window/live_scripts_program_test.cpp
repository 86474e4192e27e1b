// Scripts in the real program on a virtual X screen, with real keys: a key
// handler claiming Ctrl+PgDn from the program's own shortcut, and the script
// console opened from the command palette, running a script that fails on
// line 7 with F5 and pausing at a breakpoint, taking the keyboard as it opens
// and once moved, making new lines after whole words, and keeping what was
// typed when the program is quit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "core/json.h"
#include "mcp/local_http_server.h"
#include "script/script_folders.h"
#include "bridge_call.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/controls_file.h"
#include "tests/support/pictures.h"
#include "screen_words.h"
#include "x_session.h"

namespace fs = std::filesystem;
using namespace qvtest;

namespace {

constexpr const char* kTitle = "Quorvale (release 0.1.0) - Demonstration school - Logged in as hbramwell";
const std::string kToken = "5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e2f";
constexpr unsigned long kControl = 0xffe3, kShift = 0xffe1, kPageDown = 0xff56, kReturn = 0xff0d;
constexpr unsigned long kF5 = 0xffc2, kF9 = 0xffc6, kEnd = 0xff57;

class LiveScriptsProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.Start()) << "Xvfb didn't start";
        port = qv::test::FreePort();
        fs::create_directories(dir / "home");
    }
    void TearDown() override
    {
        if (program.Running()) {
            program.AskToEnd();
            EXPECT_EQ(program.Wait(30), 0) << qv::test::FileText(dir / "stderr.txt");
        }
    }
    void StartProgram(const std::string& moreSettings = "")
    {
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "mcp_access=3\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + kToken + "\n" + moreSettings));
        std::map<std::string, std::string> env{{"DISPLAY", screen.Display()}, {"QV_DATA_DIR", (dir / "data").string()},
            {"HOME", (dir / "home").string()}, {"XDG_CONFIG_HOME", (dir / "home/.config").string()},
            {"XDG_DATA_HOME", (dir / "home/.local/share").string()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"}};
        for (auto& [k, v] : extraEnv)
            env[k] = v;
        ASSERT_TRUE(program.Start({QV_PROGRAM, "-demo"}, env, (dir / "stderr.txt").string()));
        window = WaitForWindow(screen.Display(), kTitle, 60);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(Until([&] { return !Call("info_class").empty(); }, 60)) << qv::test::FileText(dir / "stderr.txt");
    }
    std::string Call(const std::string& tool, const std::string& arguments = "{}")
    {
        return ToolText(port, kToken, ++id, tool, arguments);
    }
    static bool Until(const std::function<bool()>& done, double seconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    std::string Section(int pupil)
    {
        return Call("info_report", "{\"pupil\":" + std::to_string(pupil) + ",\"section\":1}");
    }
    bool Keys(const std::vector<unsigned long>& keys) { return PressKeys(screen.Display(), window, keys); }
    // Pixels within a few steps of the colour.
    int CountNear(const Picture& p, qv::test::Rgb colour)
    {
        int n = 0;
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++)
            {
                qv::test::Rgb c = p.At(x, y);
                n += std::abs(c.r - colour.r) <= 6 && std::abs(c.g - colour.g) <= 6 && std::abs(c.b - colour.b) <= 6;
            }
        return n;
    }
    bool WaitForPicture(const std::function<bool(const Picture&)>& test, Picture& picture, double seconds = 30)
    {
        return Until([&] { return ReadWindowPicture(screen.Display(), window, picture) && test(picture); }, seconds);
    }
    void Screenshot(const Picture& picture, const std::string& name)
    {
        EXPECT_TRUE(qv::test::KeepScreenshot(picture, name));
    }

    // The console opened from the command palette, as a teacher opens it.
    void OpenConsole()
    {
        Picture picture;
        ASSERT_TRUE(WaitForPicture([](const Picture& p) { return p.w > 800; }, picture));
        ASSERT_TRUE(Keys({kControl, kShift, 'p'}));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the palette takes the typing once it has drawn
        ASSERT_TRUE(TypeText(screen.Display(), window, "Script console"));
        ASSERT_TRUE(Keys({kReturn}));
    }

    // Where the controls map (QV_CONTROLS_EVERY) has the control now.
    bool Control(const std::string& name, int& x, int& y)
    {
        return qv::test::ControlCentre(dir / "data/Local/controls.txt", name, x, y,
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    }
    // Until the controls map, written afresh, no longer lists the control.
    bool Gone(const std::string& name)
    {
        return Until([&] {
            return qv::test::FileText(dir / "data/Local/controls.txt").find("\n" + name + "\t") == std::string::npos;
        }, 30);
    }
    // The first pupil's first section set by a script typed into the console
    // (all of its text replaced) and run with F5; false when it never ran.
    bool TypeAndRun(const std::string& words)
    {
        return Keys({kControl, 'a'})
            && TypeText(screen.Display(), window,
                "report.section.set_text{pupil = 1, section = 1, text = \"" + words + "\"}")
            && Keys({kF5}) && Until([&] { return Section(1).find(words) != std::string::npos; }, 30);
    }

    std::map<std::string, std::string> extraEnv;
    XScreen screen;
    qv::test::TempFolder folder{"qv_live_scripts"};
    const fs::path& dir = folder.Path();
    Child program;
    unsigned long window = 0;
    int port = 0;
    int id = 0;
};

TEST_F(LiveScriptsProgram, AClaimedCtrlPageDownLeavesThePupilWhereItWas)
{
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/scripts/claim.luau",
        "local n = 0\n"
        "report.on('key', function(key, ctrl)\n"
        "  if key == 'PageDown' and ctrl then\n"
        "    n += 1\n"
        "    report.section.set_text{pupil = 1, section = 1, text = 'claimed ' .. n}\n"
        "    return true\n"
        "  end\n"
        "end)\n"));
    StartProgram();
    // The pupil's own line: the section lines after it change with the handler.
    auto pupil = [&] {
        std::string text = Call("info_pupil");
        return text.substr(0, text.find('\n'));
    };
    std::string before = pupil();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(Call("script_run", "{\"path\":\"claim\"}"), "Running claim.");
    ASSERT_TRUE(Until([&] { return Keys({kControl, kPageDown}) && Section(1).find("claimed") != std::string::npos; }, 30))
        << Section(1);
    EXPECT_EQ(pupil(), before);

    ASSERT_EQ(Call("script_stop"), "Stopped.");
    ASSERT_TRUE(Keys({kControl, kPageDown}));
    EXPECT_TRUE(Until([&] { return pupil() != before; }, 30));
}

TEST_F(LiveScriptsProgram, TheConsoleMarksTheFailingLineAndPausesAtABreakpoint)
{
    fs::path script = dir / "data/Settings/scripts/seven.luau";
    ASSERT_TRUE(qv::test::WriteWholeFile(script, "local a = 1\nlocal b = 2\nlocal c = 3\nlocal d = 4\nlocal e = 5\n"
                                                 "local f = 6\nerror('the seventh line')\n"));
    StartProgram("last_script=" + script.string() + "\n");
    OpenConsole();
    Picture picture;

    // F5: line 7's number is marked in the console's red, and the output says why.
    const qv::test::Rgb red{220, 60, 60};
    ASSERT_TRUE(Until([&] {
        Keys({kF5});
        return ReadWindowPicture(screen.Display(), window, picture) && CountNear(picture, red) > 20;
    }, 30));
    Screenshot(picture, "console_line_7");
    std::vector<Word> words = ReadWords("console_line_7");
    bool found = false;
    for (const Word& w : words)
        if (w.text == "Line" && LineFrom(words, w).find("7: the seventh") != std::string::npos)
            found = true;
    EXPECT_TRUE(found) << "no \"Line 7: the seventh line\" read";

    // A breakpoint (F9 on the caret's line 1) and F5: paused in amber.
    const qv::test::Rgb amber{240, 190, 30};
    ASSERT_TRUE(Keys({kF9}));
    ASSERT_TRUE(Keys({kF5}));
    ASSERT_TRUE(WaitForPicture([&](const Picture& p) { return CountNear(p, amber) > 20; }, picture));
    Screenshot(picture, "console_paused");
    std::vector<Word> paused = ReadWords("console_paused");
    bool pausedShown = false;
    for (const Word& w : paused)
        if (w.text == "Paused" && LineFrom(paused, w).find("at line") != std::string::npos)
            pausedShown = true;
    EXPECT_TRUE(pausedShown) << "no \"Paused at line\" read";

    // Shift+F5 stops it: the amber goes.
    ASSERT_TRUE(Keys({kShift, kF5}));
    EXPECT_TRUE(WaitForPicture([&](const Picture& p) { return CountNear(p, amber) <= 20; }, picture));
}

// The suggestion list opens in front of the console: its chosen row, where
// the controls map says it is, shows on the screen in place of what was
// there before it opened.
TEST_F(LiveScriptsProgram, TheSuggestionListIsDrawnInFrontOfTheConsole)
{
    fs::path script = dir / "data/Settings/scripts/zebra.luau";
    ASSERT_TRUE(qv::test::WriteWholeFile(script, "local zebraStripes = 1\n"));
    extraEnv["QV_CONTROLS_EVERY"] = "0.2";
    StartProgram("last_script=" + script.string() + "\n");
    OpenConsole();
    Picture before;
    ASSERT_TRUE(WaitForPicture([](const Picture& p) { return p.w > 800; }, before));
    // A click in the editor below the text: the caret goes to its last line.
    const fs::path controls = dir / "data/Local/controls.txt";
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    int ex = 0, ey = 0;
    ASSERT_TRUE(qv::test::ControlCentre(controls, "scriptconsole/luau", ex, ey, pause)) << "no console";
    ASSERT_TRUE(Click(screen.Display(), window, ex, ey));
    ASSERT_TRUE(Keys({kControl, kEnd}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(ReadWindowPicture(screen.Display(), window, before));
    ASSERT_TRUE(TypeText(screen.Display(), window, "zebr"));
    int x = 0, y = 0;
    ASSERT_TRUE(qv::test::ControlCentre(controls, "menu/suggestion", x, y, pause))
        << "the list never opened: " << qv::test::FileText(controls);
    Picture after;
    ASSERT_TRUE(ReadWindowPicture(screen.Display(), window, after));
    Screenshot(after, "console_suggestions");
    ASSERT_TRUE(x >= 0 && y >= 0 && x < after.w && y < after.h && x < before.w && y < before.h);
    const qv::test::Rgb was = before.At(x, y), now = after.At(x, y);
    EXPECT_TRUE(std::abs(was.r - now.r) + std::abs(was.g - now.g) + std::abs(was.b - now.b) > 24)
        << "the chosen suggestion's row isn't on the screen: the list is behind the console";
}

// The console takes the keyboard as it opens from the command palette, with
// no click in it, and again when its title bar is dragged after the keyboard
// went elsewhere: what is typed next goes into its editor and runs.
TEST_F(LiveScriptsProgram, TheConsoleTakesTheKeyboardAsItOpensAndWhenMoved)
{
    extraEnv["QV_CONTROLS_EVERY"] = "0.2";
    StartProgram();
    OpenConsole();
    int x = 0, y = 0;
    ASSERT_TRUE(Control("scriptconsole/luau", x, y)) << "no console";
    EXPECT_TRUE(TypeAndRun("typed as it opened")) << Section(1);

    // The status bar takes the keyboard from the console; then the console
    // is moved by its title bar, a line above its menu bar.
    int sx = 0, sy = 0, fx = 0, fy = 0;
    ASSERT_TRUE(Control("statusbar/window", sx, sy) && Control("scriptconsole/File", fx, fy));
    ASSERT_TRUE(Click(screen.Display(), window, sx, sy));
    ASSERT_TRUE(Drag(screen.Display(), window, fx + 300, fy - 20, fx + 400, fy + 80));
    int mx = 0, my = 0;
    ASSERT_TRUE(Until([&] { return Control("scriptconsole/luau", mx, my) && mx == x + 100 && my == y + 100; }, 30))
        << "the console didn't move: " << mx << "," << my << " from " << x << "," << y;
    EXPECT_TRUE(TypeAndRun("typed once it was moved")) << Section(1);
}

// Return after a whole word (the word the list offers first) makes a new
// line: "if ... then" and "end" each end their line.
TEST_F(LiveScriptsProgram, ReturnAfterAWholeWordStartsANewLine)
{
    extraEnv["QV_CONTROLS_EVERY"] = "0.2";
    StartProgram();
    OpenConsole();
    int x = 0, y = 0;
    ASSERT_TRUE(Control("scriptconsole/luau", x, y)) << "no console";
    ASSERT_TRUE(Click(screen.Display(), window, x, y)); // the keyboard surely there
    ASSERT_TRUE(Keys({kControl, 'a'}));
    const std::pair<const char*, const char*> lines[] = {
        {"local y = 1", ""},
        {"if y then", "then"},
        {"report.section.set_text{pupil = 1, section = 1, text = \"inside the if\"}", ""},
        {"end", "end"},
        {"report.section.append{pupil = 1, section = 1, text = \"after the end\"}", ""},
    };
    for (const auto& [line, word] : lines) {
        // With the suggestion list open on the word just typed, as Return meets it.
        ASSERT_TRUE(Gone("menu/suggestion")) << line;
        ASSERT_TRUE(TypeText(screen.Display(), window, line));
        int lx = 0, ly = 0;
        if (*word) {
            ASSERT_TRUE(Control("menu/suggestion", lx, ly)) << "no suggestions for " << word;
        }
        ASSERT_TRUE(Keys({kReturn})) << line;
    }
    ASSERT_TRUE(Keys({kF5}));
    EXPECT_TRUE(Until([&] {
        std::string text = Section(1);
        return text.find("inside the if") != std::string::npos && text.find("after the end") != std::string::npos;
    }, 30)) << Section(1);
}

// Quit asks nothing about the console's script: what was typed there is kept
// in scripts/unsaved as the program closes.
TEST_F(LiveScriptsProgram, QuitKeepsTheConsolesTypedScript)
{
    extraEnv["QV_CONTROLS_EVERY"] = "0.2";
    StartProgram();
    OpenConsole();
    int x = 0, y = 0, qx = 0, qy = 0;
    ASSERT_TRUE(Control("scriptconsole/luau", x, y)) << "no console";
    ASSERT_TRUE(Click(screen.Display(), window, x, y));
    ASSERT_TRUE(Keys({kControl, 'a'}));
    ASSERT_TRUE(TypeText(screen.Display(), window, "print(\"kept at quit\")"));
    ASSERT_TRUE(Control("toolbar/Quit", qx, qy));
    ASSERT_TRUE(Click(screen.Display(), window, qx, qy));
    ASSERT_EQ(program.Wait(60), 0) << qv::test::FileText(dir / "stderr.txt");
    std::string kept;
    for (const fs::path& file : qv::script::FilesWithExtension(dir / "data/Settings/scripts/unsaved", ".luau"))
        kept += qv::test::FileText(file);
    EXPECT_EQ(kept, "print(\"kept at quit\")\n");
}

} // namespace
