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
        // The palette, then the command found in it, each awaited as a change on the screen.
        Picture before = qv::test::SteadyPicture(Reader(window), Pause);
        EXPECT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
        EXPECT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
        before = qv::test::SteadyPicture(Reader(window), Pause);
        EXPECT_TRUE(TypeText(screen.Display(), window, "AI access"));
        EXPECT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
        Shot(window, "ai_access_palette");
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
            last = Shot(window, name);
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
    // What tesseract reads as one line in a part of the last screenshot,
    // scaled up three times (a number in a small field is misread whole).
    std::string ReadLine(const Picture& shot, int x, int y, int w, int h)
    {
        Picture part;
        part.w = w * 3;
        part.h = h * 3;
        part.pitch = part.w * 3;
        part.bytes.resize(size_t(part.pitch) * size_t(part.h));
        for (int py = 0; py < part.h; py++)
            for (int px = 0; px < part.w; px++) {
                const qv::test::Rgb c = shot.At(std::min(shot.w - 1, x + px / 3), std::min(shot.h - 1, y + py / 3));
                uint8_t* out = &part.bytes[size_t(py) * size_t(part.pitch) + size_t(px) * 3];
                out[0] = uint8_t(c.r), out[1] = uint8_t(c.g), out[2] = uint8_t(c.b);
            }
        EXPECT_TRUE(qv::test::KeepScreenshot(part, "ai_access_part"));
        return qv::Trim(Output("OMP_THREAD_LIMIT=1 /usr/bin/tesseract screenshots/ai_access_part.png stdout --psm 7 2>/dev/null"));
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
    Picture last; // the latest screenshot read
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

TEST_F(AiAccessTest, TheLevelAndThePortWorkAsTheTeacherSeesThem)
{
    // tesseract reads "mcp" as "mep" now and then: the address is matched up to the port.
    const std::string listening = "Listening on http://127.0.0.1:";
    std::vector<Word> words = OpenWindow(1);
    ASSERT_FALSE(words.empty()) << Stderr();
    EXPECT_NE(WordsText(words).find(listening + std::to_string(port) + "/m"), std::string::npos) << WordsText(words);
    EXPECT_NE(WordsText(words).find("(this computer only)."), std::string::npos) << WordsText(words);
    ASSERT_EQ(Ping(port, kToken), 200);
    // Where the controls are: nothing above the log moves while the window is used.
    // The port row lies between the Connection line and the token row; its
    // field is the second thing on it (the number is misread as often as not).
    const int listenY = YOf(words, "Listening"), tokenY = YOf(words, "New") - 5;
    ASSERT_TRUE(listenY > 0 && tokenY > 0) << WordsText(words);
    const int portY = listenY + 8;
    Word field;
    for (const Word& w : words)
        if (w.y > portY && w.y < tokenY && (field.text.empty() || w.x < field.x) && w.x > FindWord(words, "Listening")->x + 20)
            field = w;
    ASSERT_FALSE(field.text.empty()) << WordsText(words);

    // Off: nothing listens; Read: the ping is answered again.
    // OCR sometimes reads the radio's capital O as a small one.
    ClickWord(words, FindWord(words, "Off") ? "Off" : "off");
    EXPECT_TRUE(WaitForPing(port, kToken, 0));
    EXPECT_EQ(Setting("mcp_access"), "0");
    Shot(window, "ai_access_off");
    // While off, the set-up section is shut: "Add to Claude Desktop" writes nothing.
    ClickWord(words, "Add", YOf(words, "Connecting"));
    ClickWord(words, "Read");
    EXPECT_TRUE(WaitForPing(port, kToken, 200));
    EXPECT_EQ(Setting("mcp_access"), "1");
    EXPECT_FALSE(fs::exists(dir / "home/.config/Claude"));

    // 80 can't be a port here: it becomes 1024.
    ASSERT_TRUE(Click(screen.Display(), window, field.x + field.w / 2, field.y + field.h / 2));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_a}));
    ASSERT_TRUE(TypeText(screen.Display(), window, "80"));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    std::string read;
    for (int i = 0; i < 100 && read != "1024"; i++) {
        const Picture shot = Shot(window, "ai_access_port_80");
        read = ReadLine(shot, field.x - 6, field.y - 4, 80, field.h + 8);
    }
    EXPECT_EQ(read, "1024");
    std::vector<Word> typed;
    EXPECT_EQ(Setting("mcp_port"), std::to_string(port));

    // Another free port, used: the server moves there and the setting follows.
    // A port the system hands out, so no other test's server holds it.
    int moved = qv::test::FreePort();
    while (moved == port)
        moved = qv::test::FreePort();
    ASSERT_TRUE(Click(screen.Display(), window, field.x + field.w / 2, field.y + field.h / 2));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_a}));
    ASSERT_TRUE(TypeText(screen.Display(), window, std::to_string(moved)));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    // "Use this port" is grey, and hard to read, until the field differs.
    typed = ReadUntil("ai_access_port_typed", "Use this port");
    ClickWord(typed, "Use", portY);
    EXPECT_TRUE(WaitForPing(moved, kToken, 200));
    EXPECT_EQ(Ping(port, kToken), 0);
    EXPECT_EQ(Setting("mcp_port"), std::to_string(moved));
    typed = ReadUntil("ai_access_port_moved", listening + std::to_string(moved));
    EXPECT_NE(WordsText(typed).find(listening + std::to_string(moved)), std::string::npos) << WordsText(typed);
}

// Apart from the test above, so that each stays well inside its time on a
// busy machine: every screen read takes seconds there.
TEST_F(AiAccessTest, ANewTokenTheCopiedLineAndTheLogWorkAsTheTeacherSeesThem)
{
    if (!fs::exists("/usr/bin/xclip"))
        GTEST_SKIP() << "xclip (scripts/setup installs it)";
    std::vector<Word> words = OpenWindow(2);
    ASSERT_FALSE(words.empty()) << Stderr();
    const int tokenY = YOf(words, "New") - 5, connecting = YOf(words, "Connecting");
    ASSERT_TRUE(tokenY > 0 && connecting > 0) << WordsText(words);
    const int moved = port;
    const std::string movedAddress = "http://127.0.0.1:" + std::to_string(moved) + "/mcp";

    // A new token: the old one is refused, the new one taken.
    ClickWord(words, "New", tokenY);
    for (int i = 0; i < 600 && Setting("mcp_token") == kToken; i++)
        Pause();
    const std::string token = Setting("mcp_token");
    ASSERT_NE(token, kToken);
    ASSERT_EQ(token.size(), 48u);
    EXPECT_EQ(Ping(moved, kToken), 401);
    EXPECT_EQ(Ping(moved, token), 200);
    std::vector<Word> typed = ReadUntil("ai_access_new_token", "A new token");
    // The token itself shows nowhere while "Show" is off.
    EXPECT_EQ(WordsText(typed).find(token.substr(0, 12)), std::string::npos) << WordsText(typed);

    // The Claude Code line, copied whole.
    ClickWord(words, "Copy", connecting);
    std::string copied;
    for (int i = 0; i < 600 && copied.find(token) == std::string::npos; i++) {
        copied = Output("DISPLAY=" + screen.Display() + " /usr/bin/xclip -o -selection clipboard 2>/dev/null");
        Pause();
    }
    EXPECT_EQ(copied, "claude mcp add --transport http quorvale " + movedAddress + " --header \"Authorization: Bearer " + token
            + "\"");
    Shot(window, "ai_access_copied");

    // An assistant's calls arrive in the log, newest first; the log is at
    // the foot of the window's scrolling part.
    RunClient("http " + movedAddress + " " + token,
        "[{\"name\":\"info_class\"},{\"name\":\"info_report\",\"arguments\":{\"pupil\":1,\"section\":2}}]");
    ASSERT_TRUE(Scroll(screen.Display(), window, FindWord(words, "Connecting")->x + 200, connecting, 20));
    words = ReadUntilSeen("ai_access_log", [](const std::string& text) {
        return text.find("info_class") != std::string::npos && text.find("info_report") != std::string::npos;
    });
    // The client's calls: an unknown tool first (refused, in red), then the two.
    const Word* newest = FindWord(words, "info_report");
    const Word* older = FindWord(words, "info_class");
    const Word* refused = FindWord(words, "unknown");
    ASSERT_TRUE(newest && older && refused) << WordsText(words);
    EXPECT_LT(newest->y, older->y) << WordsText(words);
    EXPECT_LT(older->y, refused->y) << WordsText(words);
    int red = 0;
    for (int y = refused->y; y < refused->y + refused->h; y++)
        for (int x = refused->x; x < refused->x + refused->w; x++) {
            const qv::test::Rgb c = last.At(x, y);
            red += c.r > 180 && c.g < 120 && c.b < 120;
        }
    EXPECT_GT(red, 10);
    EXPECT_NE(WordsText(words).find("qv-sdk-check"), std::string::npos) << WordsText(words);
}
