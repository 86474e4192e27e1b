// Clicks whose press and release come together, as a touchpad's tap or a
// quick tool sends them, reaching a program that sleeps between frames: on a
// highlighted item of a toolbar menu and on a plain button, each does what
// a held click does.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_session.h"
#include "screen_words.h"

using namespace qvtest;

namespace {

class QuickClickTest : public ProgramTest {
protected:
    // The first word read in that part of the latest screenshot of name.
    std::optional<Word> Find(const std::string& shot, const std::string& word, int left, int top, int right, int bottom)
    {
        const std::vector<Word> words = ReadWords(shot, left, top, right, bottom);
        if (const Word* w = FindWord(words, word))
            return *w;
        return std::nullopt;
    }
    std::string Settings() const { return qv::test::FileText(dir / "data/Settings/settings.ini"); }
    // Until the settings file holds a line that starts so; false after a minute.
    bool WaitForSetting(const std::string& start)
    {
        for (int i = 0; i < 600; i++) {
            if (("\n" + Settings()).find("\n" + start) != std::string::npos)
                return true;
            Pause();
        }
        return false;
    }
    // Opens a toolbar menu by its button's word, with a quick click on a
    // program left idle; the screenshot of the open menu is kept as shot.
    bool OpenMenu(unsigned long window, const Picture& main, const std::string& button, const std::string& shot)
    {
        std::optional<Word> w = Find("quick_main", button, 0, 0, main.w, 120);
        if (!w || !QuickClick(screen.Display(), window, w->CentreX(), w->CentreY()))
            return false;
        if (!WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixels(main, p) > 2000; }))
            return false;
        Shot(window, shot);
        return true;
    }
    // The pointer on the menu's item (so it is highlighted), a pause in
    // which the program draws that and goes back to sleep, then the click.
    bool QuickClickItem(unsigned long window, const std::string& shot, const std::string& word, int right, int bottom)
    {
        std::optional<Word> w = Find(shot, word, 0, 0, right, bottom);
        if (!w || !MovePointerOver(screen.Display(), window, w->CentreX() + 40, w->CentreY(), w->CentreX(),
                                   w->CentreY(), 4, 0.2))
            return false;
        IdlePause();
        return QuickClick(screen.Display(), window, w->CentreX(), w->CentreY());
    }
    // Long enough for an idle program to have drawn its three frames and
    // gone to sleep, so that the click wakes it.
    static void IdlePause() { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }
};

} // namespace

TEST_F(QuickClickTest, AQuickClickOnAMenuItemOrAButtonDoesWhatAHeldOneDoes)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "no tesseract to read the menus";
    // At actual size, so that zooming in gives 1.1.
    std::filesystem::create_directories(dir / "data/Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", "fit_width=false\n"));
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    Picture main = Shot(window, "quick_main");

    // Print > Leave out empty subjects: the setting is saved at once.
    ASSERT_TRUE(OpenMenu(window, main, "Print", "quick_print_menu")) << "the Print menu didn't open";
    ASSERT_TRUE(QuickClickItem(window, "quick_print_menu", "Leave", main.w / 2, 600)) << "no Leave out item read";
    EXPECT_TRUE(WaitForSetting("print_skip_blank=true\n")) << Settings();
    main = Shot(window, "quick_main");

    // View > Zoom in: the zoom shows beside the page.
    ASSERT_TRUE(OpenMenu(window, main, "View", "quick_view_menu")) << "the View menu didn't open";
    ASSERT_TRUE(QuickClickItem(window, "quick_view_menu", "Zoom", main.w, 900)) << "no Zoom in item read";
    EXPECT_NE(WordsText(ReadUntil(window, "quick_zoomed", "110%")).find("110%"), std::string::npos) << "not zoomed in";
    main = Shot(window, "quick_main");

    // Print > Preview: the preview comes, and its Close button closes it.
    ASSERT_TRUE(OpenMenu(window, main, "Print", "quick_print_menu")) << "the Print menu didn't open again";
    ASSERT_TRUE(QuickClickItem(window, "quick_print_menu", "Preview", main.w / 2, 600)) << "no Preview item read";
    const std::vector<Word> preview = ReadUntil(window, "quick_preview", "Close");
    const Word* close = FindWord(preview, "Close");
    ASSERT_NE(close, nullptr) << "no preview: " << WordsText(preview);
    ASSERT_TRUE(QuickClick(screen.Display(), window, close->CentreX(), close->CentreY()));
    EXPECT_TRUE(WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixels(main, p) < 2000; }))
        << "the preview stayed";

    // A plain button after the program has been idle a few seconds: the
    // toolbar's GroupWriter opens its window.
    main = Shot(window, "quick_main");
    std::optional<Word> group = Find("quick_main", "GroupWriter", 0, 0, main.w, 120);
    ASSERT_TRUE(group.has_value()) << "no GroupWriter button read";
    ASSERT_TRUE(MovePointerOver(screen.Display(), window, group->CentreX(), group->CentreY() + 200, group->CentreX(),
        group->CentreY(), 4, 0.2));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(QuickClick(screen.Display(), window, group->CentreX(), group->CentreY()));
    EXPECT_NE(WordsText(ReadUntil(window, "quick_group_writer", "chosen")).find("chosen"), std::string::npos)
        << "GroupWriter didn't open";

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}
