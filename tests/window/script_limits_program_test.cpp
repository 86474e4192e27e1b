// Scripts that would keep the program waiting in a library function, run in
// the real program through the bridge as an outside assistant runs them:
// each ends (as real Luau answers, or stopped by the Escape key held on the
// window), what the script did before shows, and the window goes on drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "core/json.h"
#include "mcp/local_http_server.h"
#include "bridge_call.h"
#include "tests/mcp/raw_client.h"
#include "x_session.h"

namespace fs = std::filesystem;
using namespace qvtest;

namespace {

constexpr const char* kTitle = "Quorvale (release 0.1.0) - Demonstration school - Logged in as hbramwell";
const std::string kToken = "0d1c2b3a49586776859483a2b1c0d9e8f7a6b5c4d3e2f1a0";
constexpr unsigned long kEscape = 0xff1b; // the X key symbol

class ScriptLimitsProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.Start()) << "Xvfb didn't start";
        port = qv::test::FreePort();
        // Files: scripts may be run.
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "mcp_access=3\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + kToken + "\n"));
        fs::create_directories(dir / "home");
    }
    void TearDown() override
    {
        if (program.Running()) {
            program.AskToEnd();
            EXPECT_EQ(program.Wait(30), 0) << qv::test::FileText(dir / "stderr.txt");
        }
    }
    void StartProgram()
    {
        std::map<std::string, std::string> env{{"DISPLAY", screen.Display()}, {"QV_DATA_DIR", (dir / "data").string()},
            {"HOME", (dir / "home").string()}, {"XDG_CONFIG_HOME", (dir / "home/.config").string()},
            {"XDG_DATA_HOME", (dir / "home/.local/share").string()}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"}};
        ASSERT_TRUE(program.Start({QV_PROGRAM, "-demo"}, env, (dir / "stderr.txt").string()));
        window = WaitForWindow(screen.Display(), kTitle, 60);
        ASSERT_NE(window, 0u);
        bool answered = false;
        for (int i = 0; i < 600 && !answered; i++) {
            answered = !Call("info_class").empty();
            if (!answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(answered) << qv::test::FileText(dir / "stderr.txt");
    }
    void WriteScript(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/scripts" / (name + ".luau"), text));
    }
    // A tool's text, or "" when the call failed or wasn't answered.
    std::string Call(const std::string& tool, const std::string& arguments = "{}")
    {
        return ToolText(port, kToken, ++id, tool, arguments);
    }
    // Waits (on another thread, so that a program that never answers fails
    // the test instead of holding it) until the section's text holds want.
    bool WaitForSection(int pupil, const std::string& want, double seconds, std::string& got)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            pending = std::async(std::launch::async, [this, pupil] {
                return Call("info_report", "{\"pupil\":" + std::to_string(pupil) + ",\"section\":1}");
            });
            if (pending.wait_until(deadline) != std::future_status::ready)
                return false;
            got = pending.get();
            if (got.find(want) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Twenty calls in a row, each answered in a frame of its own.
    void ExpectTheWindowStillDraws()
    {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; i++)
            ASSERT_NE(Call("info_class"), "") << i;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20);
    }

    XScreen screen;
    qv::test::TempFolder folder{"qv_script_limits"};
    const fs::path& dir = folder.Path();
    Child program;
    unsigned long window = 0;
    int port = 0;
    int id = 0;
    std::future<std::string> pending; // destroyed after the program has ended
};

TEST_F(ScriptLimitsProgram, TableMoveAndFindAnswerAsLuauDoes)
{
    WriteScript("move", "local ok, e = pcall(table.move, {}, 1, 2^53, 1, {})\n"
                        "report.section.set_text{pupil = 1, section = 1, text = 'move ' .. tostring(ok) .. ' ' .. e}\n"
                        "local at = table.find(setmetatable({}, {__index = type}), 2)\n"
                        "report.section.set_text{pupil = 2, section = 1, text = 'find ' .. tostring(at)}\n");
    StartProgram();
    ASSERT_EQ(Call("script_run", "{\"path\":\"move\"}"), "Running move.");
    std::string text;
    EXPECT_TRUE(WaitForSection(1, "move false table overflow", 20, text)) << text;
    EXPECT_TRUE(WaitForSection(2, "find nil", 20, text)) << text;
    ExpectTheWindowStillDraws();
}

TEST_F(ScriptLimitsProgram, TheStopKeyEndsAPatternThatWouldRunForEver)
{
    WriteScript("pattern", "report.section.set_text{pupil = 3, section = 1, text = 'before the pattern'}\n"
                           "string.rep('a', 3000):find(string.rep('a*', 12) .. 'b')\n"
                           "report.section.set_text{pupil = 3, section = 1, text = 'after the pattern'}\n");
    StartProgram();
    // Held on the window before the run starts, so it is down whenever the
    // matcher asks; the script's own limit is 30 seconds.
    ASSERT_TRUE(SendKey(screen.Display(), window, kEscape, true));
    ASSERT_EQ(Call("script_run", "{\"path\":\"pattern\"}"), "Running pattern.");
    auto start = std::chrono::steady_clock::now();
    std::string text;
    EXPECT_TRUE(WaitForSection(3, "the pattern", 20, text)) << text;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20);
    ASSERT_TRUE(SendKey(screen.Display(), window, kEscape, false));
    EXPECT_NE(text.find("before the pattern"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the pattern"), std::string::npos) << text;
    ExpectTheWindowStillDraws();
}

} // namespace
