// The real program on a private virtual X screen, started with its data in
// a temporary folder, as the program tests start it.
#pragma once
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "mcp/local_http_server.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/controls_file.h"
#include "tests/support/first_screen.h"
#include "tests/support/pictures.h"
#include "tests/support/school_server.h"
#include "screen_words.h"
#include "x_session.h"

namespace qvtest {

inline constexpr const char* kTitle = "Quorvale (release 0.1.0)";

class ProgramTest : public testing::Test {
protected:
    // Every window the test had the program open, checked for controls cut
    // short (the program notes them while QV_CUT_LABELS is set): the test
    // fails on any. Here, as the program has ended by now, whatever the
    // test's own TearDown did.
    ~ProgramTest() override
    {
        if (checkCutLabels) {
            EXPECT_EQ(CutLabels(), std::vector<std::string>{}) << "controls cut short in the windows this test opened";
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(screen.Start()) << "Xvfb didn't start";
        std::filesystem::create_directories(dir / "home");
    }

    std::map<std::string, std::string> Env() const
    {
        return {
            {"DISPLAY", screen.Display()},
            {"QV_DATA_DIR", (dir / "data").string()},
            {"HOME", (dir / "home").string()},
            {"XDG_CONFIG_HOME", (dir / "home/.config").string()},
            {"XDG_DATA_HOME", (dir / "home/.local/share").string()},
            {"XDG_CACHE_HOME", (dir / "home/.cache").string()},
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
            {"QV_CUT_LABELS", "1"},
        };
    }
    // Under the sanitizers, the program on the screen ends without the leak
    // check: LeakSanitizer's own tracer sometimes crashes as a program ends
    // with its start-up workers about, failing a run whose every check held.
    // The program's code is leak-checked by the windowless tests.
    static std::map<std::string, std::string> WithoutLeakCheck(std::map<std::string, std::string> env)
    {
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env["ASAN_OPTIONS"] = std::string(asan) + ":detect_leaks=0";
        return env;
    }
    bool Start(Child& child, std::vector<std::string> args = {}, std::map<std::string, std::string> extra = {})
    {
        args.insert(args.begin(), QV_PROGRAM);
        std::map<std::string, std::string> env = Env();
        for (auto& [k, v] : extraEnv)
            env[k] = v;
        for (auto& [k, v] : extra)
            env[k] = v;
        return child.Start(args, WithoutLeakCheck(env), (dir / "stderr.txt").string());
    }
    // SDL's message box on X needs a proportional bitmap font on the server.
    static bool BoxesCanShow() { return std::filesystem::exists(qv::test::SystemFontPath("X11/75dpi")); }
    std::string Stderr() const { return qv::test::FileText(dir / "stderr.txt"); }

    // Waits until the window shows something drawn (a fresh X window is black).
    bool WaitForFirstFrame(unsigned long window, Picture& picture)
    {
        for (int i = 0; i < 200; i++) {
            if (ReadWindowPicture(screen.Display(), window, picture))
                for (uint8_t v : picture.bytes)
                    if (v != 0)
                        return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Starts the program and waits for its sign-in window's first frame; the
    // window, or 0 when it didn't come.
    unsigned long StartAndDraw(Child& child, Picture& first)
    {
        if (!Start(child))
            return 0;
        unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
        return window && WaitForFirstFrame(window, first) ? window : 0;
    }

    // Starts the program and opens the demonstration school from the first
    // screen; the main window once it has left the sign-in size, or 0.
    unsigned long StartDemonstration(Child& child)
    {
        Picture first;
        unsigned long window = StartAndDraw(child, first);
        qv::test::Point demo = qv::test::FirstScreenTile(1, 1);
        if (!window || !Click(screen.Display(), window, demo.x, demo.y))
            return 0;
        const std::string title = std::string(kTitle) + " - Demonstration school - Logged in as demo";
        if (!WaitForTitle(screen.Display(), title, 10))
            return 0;
        return WaitForPicture(window, [](const Picture& p) { return p.w > 382 && p.h > 432; }) ? window : 0;
    }

    // A returning teacher signs in to the school server as each morning: the
    // name (remembered by the settings file) is chosen already, the password
    // typed. The main window, or 0.
    unsigned long SignInReturning(Child& child, const std::string& code, const std::string& login,
        const std::string& password)
    {
        if (!Start(child, {}, {{"QV_SERVER", qv::test::SchoolServer().http}}))
            return 0;
        unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
        if (!window || !WaitForSize(screen.Display(), window, 664, 606, 10))
            return 0;
        for (int i = 0; i < 100 && !qv::test::ServerHad(code, "getusernames"); i++)
            Pause();
        // Once the list is in, the name is chosen; the password field is
        // clicked, so the keyboard is surely there.
        qv::test::SteadyPicture(Reader(window), Pause);
        if (!Click(screen.Display(), window, 310, 499))
            return 0;
        qv::test::SteadyPicture(Reader(window), Pause);
        if (!TypeText(screen.Display(), window, password) || !PressKeys(screen.Display(), window, {XK_Return}))
            return 0;
        const std::string title = std::string(kTitle) + " - " + code + " - Logged in as " + login;
        if (!WaitForTitle(screen.Display(), title, 30))
            return 0;
        return WaitForPicture(window, [](const Picture& p) { return p.w > 664 && p.h > 606; }) ? window : 0;
    }

    // The file (a tutorial's result, a saved run)'s text once it exists, "" after the limit.
    static std::string WaitForFile(const std::filesystem::path& file, double seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::error_code ec;
            if (std::filesystem::exists(file, ec)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // written whole by a rename, but let it land
                return qv::test::FileText(file);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return "";
    }

    // The window's picture once it holds still, kept as a screenshot (also
    // among the build's artefacts).
    Picture Shot(unsigned long window, const std::string& name)
    {
        Picture picture = qv::test::SteadyPicture(Reader(window), Pause);
        EXPECT_TRUE(qv::test::KeepScreenshot(picture, name)) << name;
        std::error_code ec;
        std::filesystem::create_directories(QV_ARTEFACT_DIR, ec);
        std::filesystem::copy_file("screenshots/" + name + ".png", std::string(QV_ARTEFACT_DIR) + "/" + name + ".png",
            std::filesystem::copy_options::overwrite_existing, ec);
        return picture;
    }
    // Screenshots kept and read until they say expect (the program draws on
    // its own time); the last reading either way.
    std::vector<Word> ReadUntil(unsigned long window, const std::string& name, const std::string& expect)
    {
        std::vector<Word> words;
        for (int i = 0; i < 30; i++) {
            Shot(window, name);
            words = ReadScreenshotWords(name);
            if (WordsText(words).find(expect) != std::string::npos)
                break;
            Pause();
        }
        return words;
    }
    // Where a control of the program's controls.txt stands.
    bool ControlCentre(const std::string& name, int& x, int& y)
    {
        return qv::test::ControlCentre(dir / "data/Local/controls.txt", name, x, y, Pause);
    }
    // Every control the program saw with its words cut short while its
    // controls map was on (QV_CUT_LABELS, QV_CONTROLS_EVERY), in every run
    // on this data folder, as it last wrote them.
    std::vector<std::string> CutLabels() const
    {
        std::vector<std::string> names;
        std::string text = qv::test::FileText(dir / "data/Local/cut-labels.txt");
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            if (end > at)
                names.push_back(text.substr(at, end - at));
        }
        return names;
    }
    bool WaitForPicture(unsigned long window, const std::function<bool(const Picture&)>& test)
    {
        return qv::test::WaitForPicture(Reader(window), Pause, test);
    }
    qv::test::PictureReader Reader(unsigned long window)
    {
        return [this, window](Picture& p) { return ReadWindowPicture(screen.Display(), window, p); };
    }
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

    // The bridge open to this test alone: the settings.ini lines that open
    // it at that access level, and a tool's text answer through it.
    std::string BridgeSettings(int access = 1) const
    {
        return "mcp_access=" + std::to_string(access) + "\nmcp_port=" + std::to_string(bridgePort)
            + "\nmcp_token=" + bridgeToken + "\n";
    }
    std::string BridgeTool(const std::string& name, const std::string& arguments = "{}")
    {
        int status = 0;
        std::string body, error;
        EXPECT_TRUE(qv::platform::PostToLocalServer(bridgePort, "/mcp", {{"Authorization", "Bearer " + bridgeToken}},
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"" + name
                + "\",\"arguments\":" + arguments + "}}",
            status, body, error))
            << error;
        EXPECT_EQ(status, 200) << body;
        return body;
    }
    const int bridgePort = qv::test::FreePort();
    const std::string bridgeToken = "0123456789abcdef0123456789abcdef0123456789abcdef"; // the form the program makes

    XScreen screen;
    std::map<std::string, std::string> extraEnv; // for every start of the program
    bool checkCutLabels = true;
    qv::test::TempFolder folder{"qv_program"};
    const std::filesystem::path& dir = folder.Path();
};

} // namespace qvtest
