// The GDPR window in the real program on a virtual X screen, driven by real
// X input against the school server: it opens by itself for the
// administrator of a school without a data-protection contact; a name and a
// position typed and "Save contact" reach the server, and Export... with a
// stand-in file dialog writes a file that unzip accepts, and the same file
// loaded in the import window and confirmed is found again whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/today.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/child_process.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"

using namespace qvtest;

namespace {

class GdprWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        code = qv::test::FreshSchoolCode("gdprwindow");
        qv::json::Value school = qv::test::MadeUpSchool(code);
        school.Find("details")->Set("gdprdate", qv::json::MakeString("0000-00-00 00:00:00"));
        school.Find("details")->Set("gdprname", qv::json::MakeString(""));
        // Names of its own: the import would find the built-in subjects of
        // the same names instead, and add the texts there.
        for (qv::json::Value& subject : school.Find("subjects")->items)
            subject.Set("name", qv::json::MakeString(subject.GetString("name") + " at Oakfield"));
        ASSERT_TRUE(qv::test::LoadSchool(school));
        std::filesystem::create_directories(dir / "data/Settings");
        const std::string today = qv::Today();
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "licence=" + code + "\nlast_licence=0\nlast_user=" + code + "\nfit_width=false\n" + BridgeSettings()
                + "banks_checked=" + today + "\nicons_checked=" + today + "\ndictionary_checked=" + today
                + "\nlayouts_checked=" + today + "\nai_models_checked=" + today + "\nupdates_checked=" + today
                + "\n"));
    }

    // The label's field is the line under it: clicked, drawn, then typed.
    bool TypeUnder(unsigned long window, const Word& label, const std::string& text)
    {
        if (!Click(screen.Display(), window, label.x + 60, label.y + label.h + 14))
            return false;
        Shot(window, "gdpr_field");
        return TypeText(screen.Display(), window, text);
    }
    const Word* Below(const std::vector<Word>& words, const std::string& text, int minY)
    {
        for (const Word& w : words)
            if (w.text == text && w.y > minY)
                return &w;
        return nullptr;
    }
    // The lowest word that starts with text (a button's words may be read as one).
    const Word* Lowest(const std::vector<Word>& words, const std::string& text)
    {
        const Word* lowest = nullptr;
        for (const Word& w : words)
            if (w.text.rfind(text, 0) == 0 && (!lowest || w.y > lowest->y))
                lowest = &w;
        return lowest;
    }

    Child program;
    std::string code;
};

} // namespace

TEST_F(GdprWindowTest, TheContactIsSavedAndTheSchoolExportedAndImportedAgain)
{
    qv::test::StandIns standIns(true); // the program finds this zenity first
    const std::filesystem::path file = dir / (code + ".gdpr");
    standIns.Add("zenity", file.string());

    unsigned long window = SignInReturning(program, code, code, "office-pass");
    ASSERT_NE(window, 0ul);
    std::vector<Word> words = ReadUntil(window, "gdpr_open", "who should it be");
    const std::string opened = WordsText(words);
    ASSERT_NE(opened.find("who should it be"), std::string::npos) << opened;
    EXPECT_NE(opened.find("encrypted (SSL"), std::string::npos) << opened; // plain HTTP to the test server
    const Word* contact = FindWord(words, "contact");
    ASSERT_NE(contact, nullptr) << opened;
    const Word* name = Below(words, "Name", contact->y);
    ASSERT_NE(name, nullptr) << opened;
    const Word nameLabel = *name;
    ASSERT_TRUE(TypeUnder(window, nameLabel, "Ann Lee"));
    words = ReadUntil(window, "gdpr_name", "Ann Lee");
    const Word* position = Below(words, "Position", nameLabel.y);
    ASSERT_NE(position, nullptr) << WordsText(words);
    const Word positionLabel = *position;
    ASSERT_TRUE(TypeUnder(window, positionLabel, "Bursar"));
    words = ReadUntil(window, "gdpr_position", "Bursar");
    const Word* save = Below(words, "Save", positionLabel.y); // not the toolbar's
    ASSERT_NE(save, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, save->CentreX(), save->CentreY()));

    std::string sent;
    for (int i = 0; i < 600 && sent.empty(); i++) {
        for (const qv::json::Value& entry : qv::test::ServerLog(code).items)
            if (entry.GetString("name") == "updatedetails")
                sent = entry.Get("body").GetString("gdprname");
        if (sent.empty())
            Pause();
    }
    std::string decoded;
    ASSERT_EQ(qv::test::RunProgram({"/usr/bin/python3", "-c",
                                    "import base64,sys; s=sys.argv[1]; "
                                    "sys.stdout.write(base64.urlsafe_b64decode(s + '=' * (-len(s) % 4)).decode())",
                                    sent},
                                   decoded),
              0);
    EXPECT_EQ(decoded, "Ann Lee|Bursar");
    words = ReadUntil(window, "gdpr_saved", "Thank you");
    EXPECT_NE(WordsText(words).find("Saved. Thank you."), std::string::npos) << WordsText(words);

    const std::vector<Word> buttons = words; // the tooltip hides them once Export... is pressed
    const Word* exportButton = Below(words, "Export...", positionLabel.y);
    ASSERT_NE(exportButton, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, exportButton->CentreX(), exportButton->CentreY()));
    words = ReadUntil(window, "gdpr_exported", "Saved " + code);
    EXPECT_NE(WordsText(words).find("Saved " + code + ".gdpr."), std::string::npos) << WordsText(words);
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string out;
    EXPECT_EQ(qv::test::RunProgram({"/usr/bin/unzip", "-tqq", file.string()}, out), 0) << out;

    // The same file brought back: the stand-in answers the open dialog too.
    const qv::json::Value before = qv::test::ServerState(code);
    const Word* importButton = Lowest(buttons, "Import.."); // its dots are read as two or three
    ASSERT_NE(importButton, nullptr) << WordsText(buttons);
    ASSERT_TRUE(Click(screen.Display(), window, importButton->CentreX(), importButton->CentreY()));
    words = ReadUntil(window, "gdpr_import", "Choose the file");
    const Word* load = Lowest(words, "Load"); // the button, not the hint above it
    ASSERT_NE(load, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, load->CentreX(), load->CentreY()));
    words = ReadUntil(window, "gdpr_import_confirm", "understand");
    const Word* understand = FindWord(words, "understand");
    ASSERT_NE(understand, nullptr) << WordsText(words);
    const Word understandLabel = *understand;
    const Picture unticked = Shot(window, "gdpr_import_unticked");
    ASSERT_TRUE(Click(screen.Display(), window, understandLabel.CentreX(), understandLabel.CentreY()));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != unticked.bytes; }));
    words = ReadUntil(window, "gdpr_import_ticked", "Cancel");
    const Word* confirm = Below(words, "Import", understandLabel.y);
    ASSERT_NE(confirm, nullptr) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, confirm->CentreX(), confirm->CentreY()));
    words = ReadUntil(window, "gdpr_imported", "Imported.");
    EXPECT_NE(WordsText(words).find("Imported."), std::string::npos) << WordsText(words);
    EXPECT_NE(WordsText(words).find("1 are already the same."), std::string::npos) << WordsText(words);
    const qv::json::Value after = qv::test::ServerState(code);
    for (const char* table : {"subjects", "forms", "profiles", "users", "students", "documents", "paragraphs"})
        EXPECT_EQ(after.Get(table).items.size(), before.Get(table).items.size()) << table;
    EXPECT_FALSE(qv::test::ServerHad(code, "saveparagraph"));
}
