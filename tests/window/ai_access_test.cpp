// The AI access window in the real program on a virtual X screen, driven by
// real X input: the level, the port and the token changed and seen from
// outside by curl, a set-up line copied to the clipboard (read by xclip), an
// assistant's calls arriving in the log, and "Add to Claude Desktop" writing
// a settings file whose entry starts the bridge as Claude Desktop would (the
// official MCP SDK client runs what it names). tesseract reads the window.
// The screenshots are kept.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/text.h"
#include "mcp/local_http_server.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h"

using namespace qvtest;
namespace fs = std::filesystem;

namespace {

const std::string kToken = "5f2c0d9e8b7a69584736251403f2e1d0c9b8a7968574635a";

class AiAccessTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        sdk = qv::Trim(Output(std::string(QV_SOURCE_DIR) + "/scripts/fetch-mcp-sdk 2>/dev/null"));
        ASSERT_TRUE(fs::exists(fs::path(sdk) / "node_modules/@modelcontextprotocol/sdk")) << "scripts/fetch-mcp-sdk gave " << sdk;
    }
    void TearDown() override
    {
        if (program.Running()) {
            program.AskToEnd();
            EXPECT_EQ(program.Wait(30), 0) << Stderr();
        }
    }

    // Starts the demonstration school with AI access at that level and opens
    // the AI access window from the command palette; its words.
    std::vector<Word> OpenWindow(int level)
    {
        std::vector<Word> none;
        EXPECT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "mcp_access=" + std::to_string(level) + "\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + kToken + "\n"));
        window = StartDemonstration(program);
        EXPECT_NE(window, 0u) << Stderr();
        if (!window)
            return none;
        qv::test::SteadyPicture(Reader(window), Pause);
        EXPECT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
        ReadUntil("ai_access_palette", "Command palette");
        EXPECT_TRUE(TypeText(screen.Display(), window, "AI access"));
        ReadUntil("ai_access_palette_typed", "through MCP");
        EXPECT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
        return ReadUntil("ai_access_opened", "may do");
    }

    std::vector<Word> ReadUntil(const std::string& name, const std::string& expect)
    {
        return ReadUntilSeen(name, [&](const std::string& text) { return text.find(expect) != std::string::npos; });
    }
    std::vector<Word> ReadUntilSeen(const std::string& name, const std::function<bool(const std::string&)>& test)
    {
        std::vector<Word> words;
        for (int i = 0; i < 20; i++) {
            Shot(window, name);
            words = ReadScreenshotWords(name);
            if (test(WordsText(words)))
                break;
            Pause();
        }
        return words;
    }
    // Clicks the middle of the first word that is text below minY; its word.
    Word ClickWord(const std::vector<Word>& words, const std::string& text, int minY = 0)
    {
        for (const Word& w : words)
            if (w.text == text && w.y >= minY) {
                EXPECT_TRUE(Click(screen.Display(), window, w.x + w.w / 2, w.y + w.h / 2));
                return w;
            }
        ADD_FAILURE() << "no word \"" << text << "\" below " << minY << " in:\n" << WordsText(words);
        return {};
    }
    static int YOf(const std::vector<Word>& words, const std::string& text)
    {
        const Word* w = FindWord(words, text);
        return w ? w->y : -1;
    }

    // A ping's HTTP status on the port with the token; 0 when nothing answers.
    static int Ping(int on, const std::string& token)
    {
        int status = 0;
        std::string body, error;
        if (!qv::platform::PostToLocalServer(on, "/mcp", {{"Authorization", "Bearer " + token}},
                "{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"ping\"}", status, body, error))
            return 0;
        return status;
    }
    // Waits for the ping to get that status.
    static bool WaitForPing(int on, const std::string& token, int status)
    {
        for (int i = 0; i < 300; i++) {
            if (Ping(on, token) == status)
                return true;
            Pause();
        }
        return false;
    }
    std::string Setting(const std::string& key) const
    {
        std::smatch m;
        const std::string text = qv::test::FileText(dir / "data/Settings/settings.ini");
        return std::regex_search(text, m, std::regex("(^|\n)" + key + "=([^\n]*)")) ? m[2].str() : "";
    }
    // The SDK client's report of a plan, parsed; how: "http URL TOKEN" or "stdio PROGRAM ARGS...".
    qv::json::Value RunClient(const std::string& how, const std::string& plan)
    {
        std::string env;
        for (const auto& [k, v] : Env())
            env += k + "='" + v + "' ";
        std::string line = Output(env + "node " + QV_SOURCE_DIR + "/tests/mcp/sdk/check.mjs " + sdk + " '" + plan + "' " + how
            + " 2>" + (dir / "client.txt").string());
        qv::json::Value report;
        EXPECT_TRUE(qv::json::Parse(qv::Trim(line), report)) << line << qv::test::FileText(dir / "client.txt");
        EXPECT_EQ(report.GetExact("ok").AsString(), "true") << line << qv::test::FileText(dir / "client.txt");
        return report;
    }

    Child program;
    unsigned long window = 0;
    int port = qv::test::FreePort();
    std::string sdk;
};

} // namespace

TEST_F(AiAccessTest, TheTeacherAddsTheProgramToClaudeDesktop)
{
    std::vector<Word> words = OpenWindow(2);
    ASSERT_FALSE(words.empty()) << Stderr();
    const fs::path file = dir / "home/.config/Claude/claude_desktop_config.json";
    ASSERT_FALSE(fs::exists(file));
    ClickWord(words, "Add", YOf(words, "Connecting"));
    words = ReadUntil("ai_access_claude_added", "Quit Claude Desktop");
    EXPECT_NE(WordsText(words).find("Added \"quorvale\" in Claude Desktop's settings."), std::string::npos) << WordsText(words);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(fs::path(file) += ".before-quorvale.json"));

    // The entry, started as Claude Desktop starts it, is the bridge to this program.
    qv::json::Value config;
    ASSERT_TRUE(qv::json::Parse(qv::test::FileText(file), config)) << qv::test::FileText(file);
    const qv::json::Value& entry = config.GetExact("mcpServers").GetExact("quorvale");
    EXPECT_EQ(fs::path(entry.GetExact("command").AsString()), fs::canonical(QV_PROGRAM));
    std::string how = "stdio '" + entry.GetExact("command").AsString() + "'";
    for (const qv::json::Value& arg : entry.GetExact("args").items)
        how += " '" + arg.AsString() + "'";
    EXPECT_EQ(qv::json::ToText(entry.GetExact("args")), "[\"--mcp\"]");
    qv::json::Value report = RunClient(how, "[{\"name\":\"info_class\"}]");
    bool listed = false;
    for (const qv::json::Value& tool : report.GetExact("tools").items)
        listed = listed || tool.GetExact("name").AsString() == "info_class";
    EXPECT_TRUE(listed);
    EXPECT_EQ(report.GetExact("calls").items.at(0).GetExact("isError").AsString(), "false");

    // A second press: nothing to do, so nothing is written.
    const fs::file_time_type written = fs::last_write_time(file);
    const std::string text = qv::test::FileText(file);
    ClickWord(words, "Add", YOf(words, "Connecting"));
    words = ReadUntil("ai_access_claude_again", "Already set up");
    EXPECT_NE(WordsText(words).find("Already set up: \"quorvale\" in Claude Desktop's settings."), std::string::npos)
        << WordsText(words);
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(qv::test::FileText(file), text);
    EXPECT_FALSE(fs::exists(fs::path(file) += ".before-quorvale.json"));
}

TEST_F(AiAccessTest, LevelPortTokenCopyAndLogWorkAsTheTeacherSeesThem)
{
    if (!fs::exists("/usr/bin/xclip"))
        GTEST_SKIP() << "xclip (scripts/setup installs it)";
    // tesseract reads "mcp" as "mep" now and then: the address is matched up to the port.
    const std::string listening = "Listening on http://127.0.0.1:";
    std::vector<Word> words = OpenWindow(1);
    ASSERT_FALSE(words.empty()) << Stderr();
    EXPECT_NE(WordsText(words).find(listening + std::to_string(port) + "/m"), std::string::npos) << WordsText(words);
    EXPECT_NE(WordsText(words).find("(this computer only)."), std::string::npos) << WordsText(words);
    ASSERT_EQ(Ping(port, kToken), 200);
    // Where the controls are: nothing above the log moves while the window is used.
    const int portY = YOf(words, "Port") - 5, tokenY = YOf(words, "Token") - 5;
    ASSERT_TRUE(portY > 0 && tokenY > 0) << WordsText(words);

    // Off: nothing listens; Read: the ping is answered again.
    ClickWord(words, "Off");
    EXPECT_TRUE(WaitForPing(port, kToken, 0));
    EXPECT_EQ(Setting("mcp_access"), "0");
    Shot(window, "ai_access_off");
    ClickWord(words, "Read");
    EXPECT_TRUE(WaitForPing(port, kToken, 200));
    EXPECT_EQ(Setting("mcp_access"), "1");

    // 80 can't be a port here: it becomes 1024.
    const Word field = ClickWord(words, std::to_string(port), portY);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_a}));
    ASSERT_TRUE(TypeText(screen.Display(), window, "80"));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    std::vector<Word> typed = ReadUntil("ai_access_port_80", "1024");
    EXPECT_NE(FindWord(typed, "1024"), nullptr) << WordsText(typed);
    EXPECT_EQ(Setting("mcp_port"), std::to_string(port));

    // Another free port, used: the server moves there and the setting follows.
    const int moved = qv::test::FreePort() + 1;
    ASSERT_TRUE(Click(screen.Display(), window, field.x + field.w / 2, field.y + field.h / 2));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_a}));
    ASSERT_TRUE(TypeText(screen.Display(), window, std::to_string(moved)));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    ClickWord(words, "Use", portY);
    EXPECT_TRUE(WaitForPing(moved, kToken, 200));
    EXPECT_EQ(Ping(port, kToken), 0);
    EXPECT_EQ(Setting("mcp_port"), std::to_string(moved));
    const std::string movedAddress = "http://127.0.0.1:" + std::to_string(moved) + "/mcp";
    typed = ReadUntil("ai_access_port_moved", listening + std::to_string(moved));
    EXPECT_NE(WordsText(typed).find(listening + std::to_string(moved)), std::string::npos) << WordsText(typed);

    // A new token: the old one is refused, the new one taken.
    ClickWord(words, "New", tokenY);
    for (int i = 0; i < 100 && Setting("mcp_token") == kToken; i++)
        Pause();
    const std::string token = Setting("mcp_token");
    ASSERT_NE(token, kToken);
    ASSERT_EQ(token.size(), 48u);
    EXPECT_EQ(Ping(moved, kToken), 401);
    EXPECT_EQ(Ping(moved, token), 200);
    typed = ReadUntil("ai_access_new_token", "A new token");
    // The token itself shows nowhere while "Show" is off.
    EXPECT_EQ(WordsText(typed).find(token.substr(0, 12)), std::string::npos) << WordsText(typed);

    // The Claude Code line, copied whole.
    ClickWord(words, "Copy", YOf(words, "Connecting"));
    std::string copied;
    for (int i = 0; i < 100 && copied.find(token) == std::string::npos; i++) {
        copied = Output("DISPLAY=" + screen.Display() + " /usr/bin/xclip -o -selection clipboard 2>/dev/null");
        Pause();
    }
    EXPECT_EQ(copied, "claude mcp add --transport http quorvale " + movedAddress + " --header \"Authorization: Bearer " + token
            + "\"");
    Shot(window, "ai_access_copied");

    // An assistant's calls arrive in the log, newest first; the log is at
    // the foot of the window's scrolling part.
    RunClient("http " + movedAddress + " " + token,
        "[{\"name\":\"info_class\"},{\"name\":\"pupil_select\",\"arguments\":{\"pupil\":2}}]");
    ASSERT_TRUE(Scroll(screen.Display(), window, field.x, YOf(words, "Connecting"), 20));
    words = ReadUntilSeen("ai_access_log", [](const std::string& text) {
        return text.find("info_class") != std::string::npos && text.find("pupil_select") != std::string::npos;
    });
    const Word* newest = FindWord(words, "pupil_select");
    const Word* older = FindWord(words, "info_class");
    ASSERT_TRUE(newest && older) << WordsText(words);
    EXPECT_LT(newest->y, older->y) << WordsText(words);
    EXPECT_NE(WordsText(words).find("qv-sdk-check"), std::string::npos) << WordsText(words);
}
