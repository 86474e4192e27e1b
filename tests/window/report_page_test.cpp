// The report page in the real program on a virtual X screen: the
// demonstration school opens with the current pupil's pages drawn (white
// paper, the sections with their state bars beside them), the wheel
// scrolls, and the zoom keys zoom. Each step is kept as a screenshot.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <csignal>
#include <string>

#include "mcp/local_http_server.h"
#include "screen_words.h"
#include "program_session.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/pictures.h"

using namespace qvtest;

namespace {

// The report panel of the first layout: right of the Pupils pane, between
// the Report tab and the status line under the pages.
struct Area {
    int x0, y0, x1, y1;
};
Area PagePanel(const Picture& p) { return {320, 110, p.w - 20, 615}; }

int Count(const Picture& p, const Area& a, const std::function<bool(const qv::test::Rgb&)>& wanted)
{
    int n = 0;
    for (int y = a.y0; y < std::min(a.y1, p.h); y++)
        for (int x = a.x0; x < std::min(a.x1, p.w); x++)
            n += wanted(p.At(x, y));
    return n;
}

bool Near(const qv::test::Rgb& c, int r, int g, int b)
{
    return std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b) < 40;
}

int White(const Picture& p) { return Count(p, PagePanel(p), [](const qv::test::Rgb& c) { return Near(c, 255, 255, 255); }); }
int Ink(const Picture& p) { return Count(p, PagePanel(p), [](const qv::test::Rgb& c) { return c.r + c.g + c.b < 150; }); }
// The state bars' colours: written, finished, nothing written.
int StateBars(const Picture& p)
{
    return Count(p, PagePanel(p), [](const qv::test::Rgb& c) {
        return Near(c, 0xFF, 0xD0, 0x70) || Near(c, 0x40, 0xA0, 0x40) || Near(c, 0xFF, 0x80, 0x80);
    });
}

// The middle of the first written section's state bar (amber or green)
// from the top, or (-1, -1).
std::pair<int, int> FirstWrittenBar(const Picture& p)
{
    const Area a = PagePanel(p);
    for (int x = a.x0; x < a.x1; x++)
        for (int y = a.y0; y < a.y1; y++) {
            const qv::test::Rgb c = p.At(x, y);
            if (!Near(c, 0xFF, 0xD0, 0x70) && !Near(c, 0x40, 0xA0, 0x40))
                continue;
            int end = y;
            while (end < a.y1 && (Near(p.At(x, end), c.r, c.g, c.b)))
                end++;
            if (end - y > 20)
                return {x, (y + end) / 2};
            y = end;
        }
    return {-1, -1};
}

class ReportPageTest : public ProgramTest {
protected:
    // Settings that let the bridge answer, so what is stored can be read back.
    void AllowBridge()
    {
        std::filesystem::create_directories(dir / "data/Settings");
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", BridgeSettings()));
    }
};

} // namespace

TEST_F(ReportPageTest, TheDemonstrationSchoolShowsTheReportPageAndTheZoomKeysZoomIt)
{
    // The bridge answers questions, so what is typed can be read back as the
    // program stores it.
    AllowBridge();
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    const Picture first = Shot(window, "report_page");
    // The first page fills the panel's width with white paper.
    const int white = White(first);
    const Area panel = PagePanel(first);
    EXPECT_GT(white, (panel.x1 - panel.x0) * (panel.y1 - panel.y0) / 2) << "no white page";

    // The wheel brings the second page up, with the sections written on it
    // and their state bars beside them.
    ASSERT_TRUE(Scroll(screen.Display(), window, (panel.x0 + panel.x1) / 2, 400, 20));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return StateBars(p) > 200; }))
        << "no state bars came into view";
    const Picture sections = Shot(window, "report_page_sections");
    EXPECT_GT(Ink(sections), 1000) << "no text on the page";
    EXPECT_GT(White(sections), white / 3);

    // A click into a written section beside its bar, then typing: the
    // Section pane under the page reads the section's text back.
    const auto [barX, barY] = FirstWrittenBar(sections);
    ASSERT_GE(barX, 0) << "no written section in view";
    ASSERT_TRUE(Click(screen.Display(), window, barX + 200, barY));
    const Picture clicked = Shot(window, "report_page_writing");
    ASSERT_TRUE(TypeText(screen.Display(), window, "Zq"));
    const int paneTop = PagePanel(sections).y1 + 60;
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) {
        return qv::test::ChangedPixelsInRows(clicked, p, paneTop, p.h - 40) > 20;
    })) << "what was typed didn't reach the section";
    Shot(window, "report_page_typed");
    // The section the click chose is the current one: its stored markup has
    // what was typed.
    const std::string body = BridgeTool("info_report");
    EXPECT_NE(body.find("markup: "), std::string::npos) << body;
    EXPECT_NE(body.find("Zq"), std::string::npos) << body;

    // Ctrl+- zooms out: the paper narrows; Ctrl+= zooms back in.
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_minus}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return White(p) < White(sections) * 9 / 10; }))
        << "zooming out left the page as it was";
    const Picture out = Shot(window, "report_page_zoomed_out");
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_equal}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixels(out, p) > 5000; }))
        << "zooming in changed nothing";
    Shot(window, "report_page_zoomed_in");

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    const std::string settings = qv::test::FileText(dir / "data/Settings/settings.ini");
    EXPECT_NE(settings.find("\nfit_width=false\n"), std::string::npos) << settings;
    const size_t at = settings.find("\nreport_zoom=");
    ASSERT_NE(at, std::string::npos) << settings;
    // Fitted to the panel at about 1, then out three steps and in one.
    const float zoom = std::stof(settings.substr(at + 13));
    EXPECT_GT(zoom, 0.6f);
    EXPECT_LT(zoom, 0.95f);
}

TEST_F(ReportPageTest, ARightClickOpensTheEditMenuAndPastesTheClipboardAsItIs)
{
    AllowBridge();
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    const Picture first = Shot(window, "edit_menu_start");
    const Area panel = PagePanel(first);
    ASSERT_TRUE(Scroll(screen.Display(), window, (panel.x0 + panel.x1) / 2, 400, 20));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return StateBars(p) > 200; }));
    const Picture sections = Shot(window, "edit_menu_sections");
    const auto [barX, barY] = FirstWrittenBar(sections);
    ASSERT_GE(barX, 0) << "no written section in view";

    // What another program copied, with a Windows line break in it.
    const std::string pidText = Output("printf 'a\\r\\nb' | DISPLAY=" + screen.Display()
        + " /usr/bin/xclip -quiet -selection clipboard -i >/dev/null 2>&1 & echo $!");
    const int xclip = std::atoi(pidText.c_str());
    ASSERT_GT(xclip, 0);

    // The menu opens down and to the right of the pointer. Only its first
    // rows are read, as reading more is slow; its other rows and the
    // submenu beside them are found from where those words are.
    const int x = barX + 200, y = barY;
    ASSERT_TRUE(ClickWith(screen.Display(), window, x, y, 3, {}));
    const Picture menu = Shot(window, "edit_menu_open");
    const std::vector<Word> words =
        ReadWords("edit_menu_open", x, y, std::min(menu.w, x + 200), std::min(menu.h, y + 60));
    const Word* cut = FindWord(words, "Cut");
    const Word* copy = FindWord(words, "Copy");
    ASSERT_TRUE(cut && copy) << "the edit menu's first items aren't there";
    const int row = copy->CentreY() - cut->CentreY();
    ASSERT_GT(row, 10);
    // "Paste special" is the fourth row; "Paste from Word (as it is)" the
    // submenu's second, level with it and to the right of the menu.
    const int specialY = cut->CentreY() + 3 * row;
    ASSERT_TRUE(Click(screen.Display(), window, cut->x + 30, specialY));
    Shot(window, "edit_menu_paste_special");
    ASSERT_TRUE(Click(screen.Display(), window, cut->x + 260, specialY + row));
    Shot(window, "edit_menu_pasted");
    const std::string report = BridgeTool("info_report");
    EXPECT_NE(report.find("a\\nb"), std::string::npos) << report; // JSON's line feed, and no CR
    EXPECT_EQ(report.find("a\\r"), std::string::npos) << report;
    kill(xclip, SIGTERM);

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}

TEST_F(ReportPageTest, ThreePupilsChosenWithCtrlGetATabEachNamedForThem)
{
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    Shot(window, "report_tabs_start");
    // The pupils' list at the left, a row each in surname order: Abbott,
    // then Barlow and Carver.
    for (int i = 1; i <= 2; i++) {
        ASSERT_TRUE(ClickWith(screen.Display(), window, 60, 262 + 20 * i, 1, {XK_Control_L}));
        Pause();
    }
    const Picture tabs = Shot(window, "report_tabs_three");
    const std::vector<Word> row = ReadWords("report_tabs_three", 300, 68, std::min(tabs.w, 1000), 96);
    for (const char* surname : {"Abbott", "Barlow", "Carver"})
        EXPECT_NE(FindWordStarting(row, surname), nullptr) << "no tab for " << surname;
    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}
