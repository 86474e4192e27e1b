// The quickstart on an empty school in the real program on a virtual X
// screen, driven by real X input against the school server: the wizard opens
// by itself after the administrator signs in, an e-mail and a class are
// typed, the library layout (chosen already) kept, OK; the requests follow
// in order and the status bar says the class is ready. The screenshots are
// kept.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "layout/layout_file.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

using namespace qvtest;

namespace {

class QuickstartWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        code = qv::test::FreshSchoolCode("quickwindow");
        qv::json::Value school = qv::test::MadeUpSchool(code);
        for (const char* table : {"reports", "forms", "profiles", "documents", "paragraphs"})
            school.Set(table, qv::json::MakeArray());
        for (qv::json::Value& pupil : school.Find("students")->items)
            pupil.Set("form_id", qv::json::MakeInt(0));
        school.Find("details")->Set("report", qv::json::MakeInt(0));
        school.Find("details")->Set("email", qv::json::MakeString(""));
        ASSERT_TRUE(qv::test::LoadSchool(school));

        qv::layout::LayoutFile file;
        file.name = "Two subjects";
        file.sectionList = "1S,5,4:S,17,4";
        file.subjects = {{5, "Forest school", "Forest school"}, {17, "English", "English"}};
        std::filesystem::create_directories(dir / "data/Settings/layouts");
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/layouts/Two subjects.pfl", qv::layout::WriteLayoutFile(file)));
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "licence=" + code + "\nlast_licence=0\nlast_user=" + code + "\nfit_width=false\n"));
    }

    // Clicks into the field to the right of a label and types, once the
    // click has been drawn.
    bool TypeInto(unsigned long window, const Word& label, int dx, const std::string& text)
    {
        if (!Click(screen.Display(), window, label.x + dx, label.CentreY()))
            return false;
        Shot(window, "quickstart_field");
        return TypeText(screen.Display(), window, text);
    }
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> names;
        for (const qv::json::Value& entry : qv::test::ServerLog(code).items) {
            const std::string n = entry.GetString("name");
            if (names.empty() && n != "uploadreport")
                continue; // the sign-in's own
            if (n.starts_with("upload") || n.starts_with("update") || n == "markinactive" || n == "getreports"
                || n == "getsubjects" || n == "getprofiles" || n == "getforms")
                names.push_back(n);
        }
        return names;
    }

    Child program;
    std::string code;
};

} // namespace

TEST_F(QuickstartWindowTest, TheAdministratorOfAnEmptySchoolRunsTheQuickstart)
{
    unsigned long window = SignInReturning(program, code, code, "office-pass");
    ASSERT_NE(window, 0ul);
    std::vector<Word> words = ReadUntil(window, "quickstart_open", "first set of reports");
    ASSERT_NE(WordsText(words).find("first set of reports"), std::string::npos) << WordsText(words);
    // Copies: each new reading replaces the words these would point into.
    const Word* foundEmail = FindWordStarting(words, "E-mail");
    ASSERT_TRUE(foundEmail && FindWord(words, "School")) << WordsText(words);
    const Word email = *foundEmail;
    // The fields start a little right of the longest label ("Report set").
    const int dx = 150;
    ASSERT_TRUE(TypeInto(window, email, dx, "office@oakfield.example"));
    words = ReadUntil(window, "quickstart_email", "office@oakfield");
    std::optional<Word> label;
    for (const Word& w : words)
        if (w.text == "Class" && w.y > email.y && !label)
            label = w;
    ASSERT_TRUE(label) << WordsText(words);
    ASSERT_TRUE(TypeInto(window, *label, dx, "Class 1"));
    words = ReadUntil(window, "quickstart_filled", "Class 1");
    const Word* ok = nullptr;
    for (const Word& w : words)
        if (w.text == "OK" && w.y > label->y)
            ok = &w;
    ASSERT_TRUE(ok) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, ok->CentreX(), ok->CentreY()));

    // The status bar holds its words for a few seconds: pictures are kept
    // as they come and read afterwards, so a slow reading misses none.
    int shots = 0;
    bool done = false;
    auto finished = std::chrono::steady_clock::now();
    for (int i = 0; i < 600 && (!done || std::chrono::steady_clock::now() < finished + std::chrono::seconds(6)); i++) {
        if (!done && qv::test::ServerHad(code, "getstudents")) {
            done = true;
            finished = std::chrono::steady_clock::now();
        }
        Shot(window, "quickstart_ready_" + std::to_string(shots++));
    }
    std::string ready;
    for (int i = 0; i < shots && ready.empty(); i++) {
        const std::string text = WordsText(ReadScreenshotWords("quickstart_ready_" + std::to_string(i)));
        // tesseract reads the bar's "Ready: D" as "ecember" now and then:
        // the rest of the words are only ever the bar's.
        if (text.find(" for Class 1.") != std::string::npos)
            ready = text;
    }
    EXPECT_NE(ready.find("for Class 1."), std::string::npos) << "no status bar of the new class read";
    EXPECT_EQ(Requests(), (std::vector<std::string>{"uploadreport", "getreports", "updatedetails", "uploadsubject",
                              "getsubjects", "uploadprofile", "getprofiles", "uploadform", "getforms", "updateuser"}));
    EXPECT_FALSE(qv::test::ServerHad(code, "markinactive"));
}
