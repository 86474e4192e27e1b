// Spelling in the real program on a virtual X screen, on the demonstration
// school with a word list in the downloaded dictionaries folder, driven with
// the server's own input devices: slips typed on the page turn red, a right
// click on one opens the spelling menu and its suggestion goes into the
// section, and the toolbar's Spellchecker walks the rest (Change, then Add
// to my words) to "No more spelling mistakes.". Menus, buttons and messages
// are found and read by their words (tesseract); what the section holds is
// read back through the bridge. Kept as screenshots.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "bridge_call.h"
#include "core/today.h"
#include "editor/misspellings.h"
#include "program_session.h"
#include "school/demo_school.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h"

using namespace qvtest;

namespace {

constexpr int kToolbarBottom = 60;

class SpellingTest : public ProgramTest {
protected:
    // Every word of the demonstration class, and the right spellings of the
    // slips the test makes.
    static std::string WordList()
    {
        const qv::ReportSetView view = qv::MakeDemoReportSetView();
        qv::spelling::WordSet none;
        none.words.insert("-");
        qv::spelling::WordSet all;
        for (const char* w : {"receive", "the"})
            all.words.insert(w);
        for (const qv::ReportRow& row : view.rows)
            for (const qv::Section& s : row.sections)
                for (const qv::spelling::WordSpan& span : qv::spelling::FindMisspellings(s.text, none, nullptr))
                    all.words.insert(s.text.substr(span.begin, span.end - span.begin));
        for (const qv::ReportPupil& p : view.pupils)
            for (const std::string& name : {p.forename, p.knownAs, p.surname})
                if (!name.empty())
                    all.words.insert(name);
        std::string text;
        for (const std::string& w : all.words)
            text += w + "\n";
        return text;
    }
    unsigned long StartWithDictionary(Child& program)
    {
        port = qv::test::FreePort();
        std::filesystem::create_directories(dir / "data/Settings");
        // Checked today already: nothing is fetched from the download site.
        EXPECT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "mcp_access=1\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + kToken
                + "\ndictionary_checked=" + qv::Today() + "\n"));
        EXPECT_TRUE(qv::test::WriteWholeFile(dir / "data/Local/dictionaries/English.txt", WordList()));
        return StartDemonstration(program);
    }
    std::string Section() { return ToolText(port, kToken, 1, "info_report"); }
    // The words of a part of the window as it is now, kept as name.
    std::vector<Word> Words(unsigned long window, const std::string& name, int x0, int y0, int x1, int y1)
    {
        Picture p;
        EXPECT_TRUE(ReadWindowPicture(screen.Display(), window, p));
        EXPECT_TRUE(qv::test::KeepScreenshot(p, name));
        return ReadWords(name, std::max(x0, 0), std::max(y0, 0), std::min(x1, p.w), std::min(y1, p.h));
    }
    // Reads that part again until the word shows (the frame may lag).
    const Word* WaitForWord(unsigned long window, const std::string& name, const std::string& text, int x0, int y0,
        int x1, int y1, std::vector<Word>& words)
    {
        for (int attempt = 0; attempt < 20; attempt++) {
            words = Words(window, name, x0, y0, x1, y1);
            if (const Word* w = FindWord(words, text))
                return w;
            Pause();
        }
        return nullptr;
    }
    // The last of the words that is text: a button below a label or a text
    // that names it ("Change to:" above "Change").
    static const Word* LastWord(const std::vector<Word>& words, const std::string& text)
    {
        const Word* last = nullptr;
        for (const Word& w : words)
            if (w.text == text)
                last = &w;
        return last;
    }
    bool ClickWord(unsigned long window, const Word* w)
    {
        return w && Click(screen.Display(), window, w->CentreX(), w->CentreY());
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
    int port = 0;
};

} // namespace

TEST_F(SpellingTest, ARedWordIsMendedFromItsMenuAndTheSpellcheckerWalksTheRest)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract isn't installed";
    Child program;
    unsigned long window = StartWithDictionary(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    Picture first = Shot(window, "spelling_start");
    // The report panel, above the Section pane (which shows the same words).
    const int right = first.w - 20, bottom = 615;

    // The sections are on the second page: scrolled down to until the first
    // one's words show.
    std::vector<Word> words;
    const Word* wonderful = nullptr;
    for (int step = 0; step < 12 && !wonderful; step++) {
        // Each step read once the page has moved and holds still again.
        Picture before;
        ASSERT_TRUE(ReadWindowPicture(screen.Display(), window, before));
        ASSERT_TRUE(Scroll(screen.Display(), window, (320 + right) / 2, 400, 2));
        WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixels(before, p) > 100; });
        const std::string name = "spelling_page" + std::to_string(step);
        Shot(window, name);
        words = ReadWords(name, 320, 110, right, bottom);
        for (const Word& w : words)
            if (!wonderful && w.text.rfind("wonderf", 0) == 0 && w.y + w.h < bottom - 10)
                wonderful = &w;
    }
    ASSERT_NE(wonderful, nullptr) << WordsText(words);
    // Just after the word: the caret goes to its end.
    ASSERT_TRUE(Click(screen.Display(), window, wonderful->x + wonderful->w + 1, wonderful->CentreY()));
    Pause();
    ASSERT_TRUE(TypeText(screen.Display(), window, " recieve teh Anwen"));
    Pause();

    const Word* slip = WaitForWord(window, "spelling_typed", "recieve", 320, 110, right, bottom, words);
    ASSERT_NE(slip, nullptr) << WordsText(words);
    ASSERT_TRUE(ClickWith(screen.Display(), window, slip->CentreX(), slip->CentreY(), 3, {}));
    const Word* suggestion =
        WaitForWord(window, "spelling_menu", "receive", 320, 110, first.w, first.h - 30, words);
    ASSERT_NE(suggestion, nullptr) << "no spelling menu read: " << WordsText(words);
    EXPECT_NE(FindWord(words, "Add"), nullptr) << WordsText(words);
    ASSERT_TRUE(ClickWord(window, suggestion));
    Pause();
    std::string section;
    for (int i = 0; i < 600 && section.find("wonderful receive teh Anwen") == std::string::npos; i++) {
        Pause();
        section = Section();
    }
    EXPECT_NE(section.find("wonderful receive teh Anwen"), std::string::npos) << section;

    // The Spellchecker from the toolbar, at the foot of the window's right.
    const Word* button = WaitForWord(window, "spelling_toolbar", "Spellchecker", 0, 0, first.w, kToolbarBottom, words);
    ASSERT_NE(button, nullptr) << WordsText(words);
    ASSERT_TRUE(ClickWord(window, button));
    const int x0 = first.w - 20 - 620, y0 = first.h - 60 - 420;
    const Word* check = WaitForWord(window, "spelling_checker", "Check", x0, y0, first.w, first.h - 30, words);
    ASSERT_NE(check, nullptr) << WordsText(words);
    ASSERT_TRUE(ClickWord(window, LastWord(words, "Check")));
    const Word* change = WaitForWord(window, "spelling_found", "Change", x0, y0, first.w, first.h - 30, words);
    ASSERT_NE(change, nullptr) << WordsText(words);
    EXPECT_NE(FindWord(words, "teh"), nullptr) << WordsText(words);
    ASSERT_TRUE(ClickWord(window, LastWord(words, "Change")));

    // Next, the name: kept as one of the teacher's words.
    const Word* anwen = WaitForWord(window, "spelling_name", "Anwen", x0, y0, first.w, first.h - 30, words);
    ASSERT_NE(anwen, nullptr) << WordsText(words);
    const Word* add = LastWord(words, "Add");
    ASSERT_TRUE(ClickWord(window, add)) << WordsText(words);
    Pause();
    const Word* done = WaitForWord(window, "spelling_done", "No", 0, first.h - 40, first.w, first.h, words);
    ASSERT_NE(done, nullptr) << WordsText(words);
    EXPECT_EQ(LineFrom(words, *done).rfind("No more spelling mistakes.", 0), 0u) << LineFrom(words, *done);
    EXPECT_NE(Section().find("wonderful receive the Anwen"), std::string::npos) << Section();
    EXPECT_EQ(qv::test::FileText(dir / "data/Settings/spelling/demo.txt"), "Anwen");

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}
