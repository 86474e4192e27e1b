// Help and the statement banks download in the real program on a virtual X
// screen, driven by real X input and the bridge: F1 on the sign-in screen,
// the banks brought from the stand-in download site, a page opened at a
// heading, a page link, a "?" button and a web link followed. tesseract reads
// what the screenshots say; the screenshots are kept.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <functional>
#include <sstream>
#include <string>

#include "core/text.h"
#include "core/today.h"
#include "mcp/local_http_server.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/download_site.h"
#include "tests/support/stand_in.h"

using namespace qvtest;

namespace {

class HelpAndBanksTest : public ProgramTest {
protected:
    static std::vector<Word> Read(const std::string& name) { return ReadScreenshotWords(name); }
    static std::string Text(const std::vector<Word>& words) { return WordsText(words); }
    static const Word* Find(const std::vector<Word>& words, const std::string& text, int minX = 0, int maxX = 1 << 20)
    {
        return FindWord(words, text, minX, maxX);
    }
    // Screenshots kept and read until what they say passes the test (the
    // program draws on its own time); the last reading either way.
    std::vector<Word> ReadUntil(unsigned long window, const std::string& name,
        const std::function<bool(const std::vector<Word>&)>& test)
    {
        std::vector<Word> words;
        for (int i = 0; i < 20; i++) {
            last = Shot(window, name);
            words = Read(name);
            if (test(words))
                break;
            Pause();
        }
        return words;
    }
    std::vector<Word> ReadUntilSaid(unsigned long window, const std::string& name, const std::string& text)
    {
        return ReadUntil(window, name, [&](const std::vector<Word>& w) { return Text(w).find(text) != std::string::npos; });
    }

    Picture last;
};

} // namespace

TEST_F(HelpAndBanksTest, F1OnTheSignInScreenOpensSigningIn)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
    Child program;
    Picture first;
    unsigned long window = StartAndDraw(program, first);
    ASSERT_NE(window, 0u) << Stderr();
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_F1}));
    // The window is narrow here: the contents fold behind their button and
    // the page has the window's width, so its lines aren't a word each.
    std::vector<Word> words = ReadUntilSaid(window, "help_sign_in", "Signing in");
    const Word* contents = Find(words, "Contents", 0, 250);
    const Word* heading = nullptr;
    const Word* getting = nullptr;
    for (const Word& w : words) {
        if (w.text == "first" && !heading)
            heading = &w; // "The first time", the page's own heading
        if (w.text == "Getting")
            getting = &w; // "Getting started", an item of the contents
    }
    ASSERT_TRUE(contents && heading) << Text(words);
    EXPECT_EQ(getting, nullptr) << "the contents stayed open beside the page: " << Text(words);
    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}

TEST_F(HelpAndBanksTest, BanksArriveAndHelpPagesOpenByHeadingLinkAndButton)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
    if (qv::test::DownloadSite().empty())
        GTEST_SKIP() << "no download site";
    qv::test::SiteFolder site("banks");
    ASSERT_TRUE(site.Put("Mathematics.txt", "S\tCounts confidently to twenty."));
    ASSERT_TRUE(site.Put("Science.txt", "S\tAsks thoughtful questions."));
    ASSERT_TRUE(site.Put("Music.txt", "S\tSings with enthusiasm."));
    qv::json::Value version = qv::json::MakeObject();
    version.Set("version", qv::json::MakeInt(7));
    ASSERT_TRUE(site.List(version));
    // Checked today already, so only the bridge's request brings them.
    std::filesystem::create_directories(dir / "data/Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
        BridgeSettings(2) + "banks_checked=" + qv::Today() + "\nicons_checked=" + qv::Today() + "\n"));
    qv::test::StandIns standIns(true);
    standIns.Add("xdg-open", "");

    Child program;
    ASSERT_TRUE(Start(program, {}, {{"QV_BANKS_URL", site.Url()}, {"PATH", std::getenv("PATH")}}));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    Picture first;
    ASSERT_TRUE(WaitForFirstFrame(window, first));
    qv::test::Point demo = qv::test::FirstScreenTile(1, 1);
    ASSERT_TRUE(Click(screen.Display(), window, demo.x, demo.y));
    ASSERT_TRUE(WaitForTitle(screen.Display(), std::string(kTitle) + " - Demonstration school - Logged in as demo", 10));
    ASSERT_TRUE(WaitForPicture(window, [](const Picture& p) { return p.w > 382 && p.h > 432; }));
    Shot(window, "banks_before");
    EXPECT_EQ(site.Requested().size(), 0u);

    // The statement banks through the bridge: the pane counts them, the status bar says so.
    std::string answer = BridgeTool("banks_update", "{}");
    EXPECT_NE(answer.find("Checking for new statement banks..."), std::string::npos) << answer;
    // The status line's full stop sits against its separator, where OCR may lose it.
    std::vector<Word> banks = ReadUntilSaid(window, "banks_downloaded", "Statement banks updated (3 files)");
    std::string said = Text(banks);
    EXPECT_NE(said.find("3 statement banks, version 7."), std::string::npos) << said;
    EXPECT_NE(said.find("Statement banks updated (3 files)"), std::string::npos) << said;
    EXPECT_EQ(site.Requested().size(), 4u);

    // A page opened at a heading: it comes into view, and what comes before it
    // goes out of sight (the page ends soon after it, so it can't reach the very top).
    BridgeTool("help_open", "{\"page\":\"troubleshooting#crash-reports\"}");
    std::vector<Word> crash = ReadUntilSaid(window, "help_crash_reports", "Crash reports");
    said = Text(crash);
    EXPECT_NE(said.find("Crash reports"), std::string::npos) << said;
    EXPECT_EQ(said.find("Unsaved work"), std::string::npos) << said;
    // The help's own search box (its faint hint may read in lower case), not
    // the Statements pane's Search button.
    const Word* search = nullptr;
    for (const Word& w : crash)
        if (!search && (w.text == "Search" || w.text == "search") && LineFrom(crash, w).find(" the help") == 6)
            search = &w;
    ASSERT_NE(search, nullptr) << said;
    const int pageLeft = search->x + 250;

    // A link on a page: Writing a report's "Statement banks".
    BridgeTool("help_open", "{\"page\":\"writing\"}");
    std::vector<Word> writing = ReadUntilSaid(window, "help_writing", "Click into a section and type.");
    const Word* link = nullptr;
    for (const Word& w : writing)
        if (w.text == "Statement" && w.x >= pageLeft && w.x < search->x + 960 && w.y < search->y + 600)
            link = &w;
    ASSERT_NE(link, nullptr) << Text(writing);
    ASSERT_TRUE(Click(screen.Display(), window, link->x + link->w / 2, link->y + link->h / 2));
    std::vector<Word> followed = ReadUntilSaid(window, "help_link_followed", "Using statements");
    EXPECT_NE(Text(followed).find("Using statements"), std::string::npos) << Text(followed);

    // The "?" in the command palette's title bar opens the palette's page.
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p}));
    ReadUntilSaid(window, "help_palette", "Command palette");
    const float font = 12.0f * 1.33f; // the interface font at 96 DPI; FramePadding (10, 5), ItemInnerSpacing.x 6
    const float width = std::min(last.w - 32.0f, 620.0f), right = last.w * 0.5f + width * 0.5f;
    const int buttonX = int(right - 10 - (font + 6) - (font / 2 + 4));
    const int buttonY = int(60 + (font + 10) / 2);
    ASSERT_TRUE(Click(screen.Display(), window, buttonX, buttonY));
    last = Shot(window, "help_question_button"); // its tooltip shows
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Escape})); // the palette goes, the page shows
    std::vector<Word> palettePage = ReadUntilSaid(window, "help_question_button_page", "Scripts and macros");
    EXPECT_NE(Text(palettePage).find("Scripts and macros"), std::string::npos) << Text(palettePage);

    // "Help on the website", at the foot of the contents, goes to the desktop's browser.
    ASSERT_TRUE(Scroll(screen.Display(), window, search->x + 100, search->y + 300, 30));
    std::vector<Word> foot = ReadUntil(window, "help_contents_foot",
        [&](const std::vector<Word>& w) { return Find(w, "website", 0, pageLeft) != nullptr; });
    const Word* website = Find(foot, "website", 0, pageLeft);
    ASSERT_NE(website, nullptr) << Text(foot);
    ASSERT_TRUE(Click(screen.Display(), window, website->x, website->y + website->h / 2));
    for (int i = 0; i < 300 && !standIns.Ran("xdg-open"); i++)
        Pause();
    EXPECT_EQ(standIns.ArgsOf("xdg-open"), std::vector<std::string>{"https://help.quorvale.invalid"});

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    EXPECT_NE(qv::test::FileText(dir / "data/Settings/settings.ini").find("\nbanks_version=7\n"), std::string::npos);
}
