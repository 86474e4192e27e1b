// A layout from a Word template in the real program on a virtual X screen,
// driven by real X input against the school server: the administrator opens
// the Layouts window, presses "From Word...", the stand-in file dialog
// answers with a template python-docx wrote, the window says what it found,
// and its button hands the layout to the layout designer after the new
// subjects went up. tesseract reads the window; the screenshots are kept.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/text.h"
#include "core/today.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"

using namespace qvtest;

namespace {

class WordTemplateWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        code = qv::test::FreshSchoolCode("wordwindow");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        Output("/usr/bin/python3 " QV_SOURCE_DIR "/tests/fixtures/word/make_templates.py '" + (dir / "templates").string()
            + "' >/dev/null 2>&1");
        ASSERT_TRUE(std::filesystem::exists(dir / "templates/summer_report.docx"));
    }
    void TearDown() override
    {
        if (program.Running()) {
            program.AskToEnd();
            program.Wait(30);
        }
    }

    // Signs in as the administrator, remembered from an earlier day, with
    // today's start-up checks done; the main window or 0.
    unsigned long SignIn()
    {
        std::filesystem::create_directories(dir / "data/Settings");
        std::string settings = "licence=" + code + "\nlast_licence=0\nlast_user=" + code + "\nfit_width=false\n";
        for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
            settings += std::string(check) + "_checked=" + qv::Today() + "\n";
        if (!qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", settings))
            return 0;
        unsigned long window = SignInReturning(program, code, code, "office-pass");
        if (window)
            main = Shot(window, "word_signed_in");
        return window;
    }

    // A word as OCR gives it may carry a stray quote or stop at either end.
    static std::string Bare(std::string text)
    {
        const std::string marks = "'\".,:;`";
        while (!text.empty() && marks.find(text.back()) != std::string::npos) text.pop_back();
        size_t from = 0;
        while (from < text.size() && marks.find(text[from]) != std::string::npos) from++;
        return text.substr(from);
    }
    const Word* Find(const std::vector<Word>& words, const std::string& text, int minY = 0)
    {
        for (const Word& w : words)
            if ((w.text == text || Bare(w.text) == text) && w.y >= minY)
                return &w;
        return nullptr;
    }
    bool ClickWord(unsigned long window, const std::vector<Word>& words, const std::string& text, int minY = 0)
    {
        if (const Word* w = Find(words, text, minY))
            return Click(screen.Display(), window, w->CentreX(), w->CentreY());
        ADD_FAILURE() << "no word \"" << text << "\" below " << minY << " in:\n" << WordsText(words);
        return false;
    }

    // Screenshots read until they no longer say gone; the last reading.
    std::vector<Word> ReadUntilGone(unsigned long window, const std::string& name, const std::string& gone)
    {
        std::vector<Word> words;
        for (int i = 0; i < 30; i++) {
            Shot(window, name);
            words = ReadScreenshotWords(name);
            if (WordsText(words).find(gone) == std::string::npos)
                break;
            Pause();
        }
        return words;
    }

    Child program;
    std::string code;
    Picture main;
};

} // namespace

TEST_F(WordTemplateWindowTest, TheAdministratorMakesALayoutFromAWordTemplate)
{
    qv::test::StandIns standIns(true); // the program finds this zenity first
    const std::string docx = (dir / "templates/summer_report.docx").string();
    standIns.Add("zenity", docx);
    unsigned long window = SignIn();
    ASSERT_NE(window, 0ul) << Stderr();

    // Admin > Layouts, through the toolbar's Admin label.
    std::vector<int> labels = qv::test::InkRuns(main, 3 + 37 + 3, 3 + 37 + 13, 10, 4);
    ASSERT_EQ(labels.size(), 10u);
    ASSERT_TRUE(Click(screen.Display(), window, labels[6], 30));
    std::vector<Word> menu = ReadUntil(window, "word_admin_menu", "wizard");
    ASSERT_TRUE(ClickWord(window, menu, "Layouts", 60));
    std::vector<Word> layouts = ReadUntil(window, "word_layouts", "Word...");
    const Word* from = nullptr;
    for (const Word& w : layouts)
        if (w.text == "Word..." && !from)
            from = &w;
    ASSERT_NE(from, nullptr) << WordsText(layouts);
    ASSERT_TRUE(Click(screen.Display(), window, from->x, from->CentreY()));

    // The stand-in dialog answers; the window says what the template holds.
    std::vector<Word> found = ReadUntil(window, "word_found", "Found");
    const std::string text = WordsText(found);
    ASSERT_NE(text.find("Found"), std::string::npos) << text;
    EXPECT_TRUE(standIns.Ran("zenity"));
    // English to Geography are the school's (its own or built in); Forest School is new.
    EXPECT_EQ(text.find("0 of the school's subjects"), std::string::npos) << text;
    EXPECT_NE(text.find("of the school's subjects, each with its report box"), std::string::npos) << text;
    EXPECT_NE(text.find("hasn't got"), std::string::npos) << text;
    EXPECT_NE(text.find("Forest School"), std::string::npos) << text;
    EXPECT_NE(text.find("Summer Report"), std::string::npos) << text;

    // The button: the new subjects go up and the designer opens with the layout.
    // The button's label is read badly where it meets the button's edge:
    // it starts under the line above it, on Cancel's row.
    const Word* nothing = Find(found, "Nothing");
    const Word* cancel = Find(found, "Cancel", nothing ? nothing->y : 0);
    ASSERT_TRUE(nothing && cancel) << text;
    ASSERT_TRUE(Click(screen.Display(), window, nothing->x + 60, cancel->CentreY()));
    bool uploaded = false;
    for (int i = 0; i < 300 && !(uploaded = qv::test::ServerHad(code, "uploadsubject")); i++)
        Pause();
    EXPECT_TRUE(uploaded);
    // The designer holds the layout, unsaved, with the template's page
    // settings in their window to check.
    std::vector<Word> designer = ReadUntil(window, "word_designer", "Title: English");
    const std::string shown = WordsText(designer);
    EXPECT_EQ(shown.find("Found"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Layout designer *"), std::string::npos) << shown;
    EXPECT_NE(qv::ToLower(shown).find("summer report"), std::string::npos) << shown; // the name, read either case
    EXPECT_NE(shown.find("Title: English"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Grid: Science"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Filled in from the Word template"), std::string::npos) << shown;

    // OK in the page settings, then the designer's Save: the school has the layout.
    // OK is too short a word to read reliably: it sits left of the settings'
    // own Cancel (the designer's is left of the settings window).
    const Word* filled = Find(designer, "Filled");
    ASSERT_NE(filled, nullptr) << shown;
    const Word* settingsCancel = nullptr;
    for (const Word& w : designer)
        if (w.text == "Cancel" && w.x > filled->x && !settingsCancel)
            settingsCancel = &w;
    ASSERT_NE(settingsCancel, nullptr) << shown;
    ASSERT_TRUE(Click(screen.Display(), window, settingsCancel->x - 38, settingsCancel->CentreY()));
    std::vector<Word> checked = ReadUntilGone(window, "word_settings_closed", "Filled in from");
    const Word* save = nullptr;
    for (const Word& w : checked)
        if (w.text == "Save" && w.y > 700 && !save)
            save = &w;
    ASSERT_NE(save, nullptr) << WordsText(checked);
    ASSERT_TRUE(Click(screen.Display(), window, save->CentreX(), save->CentreY()));
    bool saved = false;
    for (int i = 0; i < 300 && !saved; i++) {
        const qv::json::Value now = qv::test::ServerState(code); // kept: the loop reads into it
        for (const qv::json::Value& p : now.Get("profiles").items)
            saved = saved || p.GetString("name") == "Summer Report";
        if (!saved)
            Pause();
    }
    EXPECT_TRUE(saved);
    Shot(window, "word_saved");
    const qv::json::Value state = qv::test::ServerState(code);
    std::vector<std::string> subjects;
    for (const qv::json::Value& s : state.Get("subjects").items)
        subjects.push_back(s.GetString("name"));
    EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Forest School"), subjects.end());
}
