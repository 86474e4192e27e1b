// The print preview and the pages popup in the real program on a wide
// virtual X screen, driven with real input: Print > Preview shows the
// demonstration pupil's two pages side by side, the right arrow moves to the
// next pupil, and the pages typed into "Pages to print" are in the settings
// file when the program closes. Each step is kept as a screenshot.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "screen_words.h"
#include "program_session.h"

using namespace qvtest;

namespace {

class PrintPreviewTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.Start(1920, 1200)) << "Xvfb didn't start";
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(dir / "data/Settings");
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
                                             "window_x=0\nwindow_y=0\nwindow_w=1880\nwindow_h=1150\n"));
    }
    // Clicks the first word read in that part of the window; false when
    // tesseract didn't find it there.
    bool ClickWord(unsigned long window, const std::string& shot, const std::string& word, int left, int top,
                   int right, int bottom)
    {
        const std::vector<Word> words = ReadWords(shot, left, top, right, bottom);
        const Word* w = FindWord(words, word);
        return w && Click(screen.Display(), window, w->CentreX(), w->CentreY());
    }
};

// Runs of near-white pixels at least min wide along row y between x0 and x1.
int WhiteRuns(const Picture& p, int y, int x0, int x1, int min)
{
    int runs = 0, length = 0;
    for (int x = x0; x <= x1 && x <= p.w; x++) {
        const bool white = x < x1 && x < p.w && p.At(x, y).r > 240 && p.At(x, y).g > 240 && p.At(x, y).b > 240;
        if (white) {
            length++;
        } else {
            runs += length >= min;
            length = 0;
        }
    }
    return runs;
}

} // namespace

TEST_F(PrintPreviewTest, ThePreviewShowsTwoPagesSideBySideAndTheArrowsChangeThePupil)
{
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    ASSERT_TRUE(WaitForPicture(window, [](const Picture& p) { return p.w > 1700; })) << "the window isn't wide";
    const Picture main = Shot(window, "print_main");

    ASSERT_TRUE(ClickWord(window, "print_main", "Print", 0, 0, main.w, 120)) << "no Print button read";
    Shot(window, "print_menu");
    ASSERT_TRUE(ClickWord(window, "print_menu", "Preview", 0, 0, main.w / 2, 400)) << "no Preview item read";

    // The preview takes 70 % of the width: past 900 pixels, two columns.
    const int x0 = main.w * 15 / 100 + 20, x1 = main.w * 85 / 100 - 20;
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return WhiteRuns(p, p.h / 3, x0, x1, 200) == 2; }))
        << "the preview didn't show two pages side by side";
    const Picture preview = Shot(window, "print_preview");

    // The header names the pupil; the right arrow sits just left of the name.
    std::vector<Word> words = ReadWords("print_preview", x0 - 20, 0, x1 + 20, main.h / 5);
    const Word* name = FindWord(words, "Hannah");
    ASSERT_NE(name, nullptr) << "the first pupil's name isn't in the preview's header";
    ASSERT_TRUE(Click(screen.Display(), window, name->x - 18, name->CentreY()));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixels(preview, p) > 2000; }))
        << "the arrow changed nothing";
    Shot(window, "print_preview_next");
    words = ReadWords("print_preview_next", x0 - 20, 0, x1 + 20, main.h / 5);
    EXPECT_EQ(FindWord(words, "Hannah"), nullptr) << "still the first pupil";
    EXPECT_NE(FindWord(words, "pages"), nullptr) << "no page count in the header";

    // Close, then the pages popup: typed with blanks, stored without.
    ASSERT_TRUE(ClickWord(window, "print_preview_next", "Close", x0, main.h / 2, x1 + 20, main.h)) << "no Close read";
    const Picture closed = Shot(window, "print_preview_closed");
    ASSERT_TRUE(ClickWord(window, "print_preview_closed", "Print", 0, 0, main.w, 120));
    Shot(window, "print_menu_again");
    const std::vector<Word> menu = ReadWords("print_menu_again", 0, 0, main.w / 2, 600);
    const Word* pages = FindWord(menu, "Pages:");
    ASSERT_NE(pages, nullptr) << "no Pages item read";
    ASSERT_TRUE(Click(screen.Display(), window, pages->CentreX(), pages->CentreY()));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixels(closed, p) > 2000; }));
    Shot(window, "print_pages_popup");
    ASSERT_TRUE(TypeText(screen.Display(), window, " 1 - 3 , odd "));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Return}));
    Shot(window, "print_pages_done");

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
    const std::string settings = qv::test::FileText(dir / "data/Settings/settings.ini");
    EXPECT_NE(settings.find("\nprint_pages=1-3,odd\n"), std::string::npos) << settings;
}
