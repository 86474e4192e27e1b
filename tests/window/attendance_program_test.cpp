// The Attendance window in the real program on a virtual X screen, signed in
// to the school server with the server's own input devices: a teacher opens
// View > Attendance, types a pupil's sessions attended and saves; the server
// holds the figure and the pupil's report reads the new percentage, through
// the bridge. Words are found by tesseract; kept as screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bridge_call.h"
#include "core/json.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h" // FreePort
#include "tests/support/school_server.h"

using namespace qvtest;

namespace {

class AttendanceProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (qv::test::SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)";
        if (!HaveTesseract()) GTEST_SKIP() << "no tesseract";
        teacher = qv::test::LoadSchoolForReturningTeacher("attwin");
        ASSERT_FALSE(teacher.code.empty());
        port = qv::test::FreePort();
        std::filesystem::create_directories(dir / "data/Settings");
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            teacher.settings + "mcp_access=3\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + kToken + "\n"));
    }

    std::string Tool(const std::string& name, const std::string& arguments = "{}")
    {
        return ToolText(port, kToken, 1, name, arguments);
    }
    int64_t TomAttended() const
    {
        const qv::json::Value state = qv::test::ServerState(teacher.code);
        for (const qv::json::Value& d : state.Get("documents").items)
            if (d.GetInt("student_id", 0) == 100 && d.GetInt("report_id", 0) == 2) return d.GetInt("attended", 0);
        return -1;
    }
    // A fresh screenshot's words once text shows among them; empty when it
    // doesn't come.
    std::vector<Word> WaitForWords(unsigned long window, const std::string& shot, const std::string& text)
    {
        for (int i = 0; i < 30; i++) {
            Shot(window, shot);
            std::vector<Word> words = ReadWords(shot);
            if (WordsText(words).find(text) != std::string::npos) return words;
            Pause();
        }
        return {};
    }
    bool ClickWord(unsigned long window, const std::vector<Word>& words, const std::string& text)
    {
        const Word* w = FindWord(words, text);
        return w && Click(screen.Display(), window, w->CentreX(), w->CentreY());
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
    qv::test::ReturningTeacher teacher;
    int port = 0;
};

} // namespace

TEST_F(AttendanceProgramTest, ATypedFigureIsSavedAndReadOnTheReport)
{
    Child program;
    unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
    ASSERT_NE(window, 0ul) << Stderr();
    // Tom's first section prints his attendance: 180 of 190 sessions now.
    Tool("section_set_text", "{\"pupil\":1,\"section\":1,\"text\":\"Attendance [attended%]%.\"}");
    ASSERT_NE(Tool("info_report", "{\"pupil\":1,\"section\":1}").find("reads: Attendance 94.7%."), std::string::npos);

    std::vector<Word> words = WaitForWords(window, "attendance_toolbar", "View");
    ASSERT_TRUE(ClickWord(window, words, "View"));
    words = WaitForWords(window, "attendance_menu", "Attendance");
    // A lost click on the toolbar is sent once more.
    if (words.empty()) {
        words = WaitForWords(window, "attendance_toolbar", "View");
        ASSERT_TRUE(ClickWord(window, words, "View"));
        words = WaitForWords(window, "attendance_menu", "Attendance");
    }
    ASSERT_TRUE(ClickWord(window, words, "Attendance"));
    words = WaitForWords(window, "attendance_open", "Unauthorised");
    ASSERT_FALSE(words.empty()) << "the Attendance window didn't come";

    // Tom's Attended field: under the first "Attended" heading, on his line.
    const Word* heading = FindWord(words, "Unauthorised");
    ASSERT_NE(heading, nullptr);
    const Word* attended = nullptr;
    const Word* tom = nullptr;
    for (const Word& w : words) {
        if (w.text == "Attended" && w.line == heading->line && (!attended || w.x < attended->x)) attended = &w;
        if (w.text.rfind("Brown", 0) == 0 && w.y > heading->y) tom = &w;
    }
    ASSERT_NE(attended, nullptr) << WordsText(words);
    ASSERT_NE(tom, nullptr) << WordsText(words);
    // The click makes the field active with its figure selected (a number
    // field selects all it holds); once that shows, the new figure replaces it.
    const Picture open = Shot(window, "attendance_open");
    ASSERT_TRUE(Click(screen.Display(), window, attended->CentreX(), tom->CentreY()));
    const int top = tom->CentreY() - 12, bottom = tom->CentreY() + 12;
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) {
        return qv::test::ChangedPixelsInRows(open, p, top, bottom) > 150;
    }));
    ASSERT_TRUE(TypeText(screen.Display(), window, "171"));
    words = WaitForWords(window, "attendance_typed", "1 pupil changed");
    ASSERT_FALSE(words.empty()) << "the change didn't show";

    // The window's Save, beside its Close (the toolbar has a Save too).
    const Word* save = nullptr;
    for (const Word& w : words)
        if (w.text == "Save" && (!save || w.y > save->y)) save = &w;
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(Click(screen.Display(), window, save->CentreX(), save->CentreY()));
    words = WaitForWords(window, "attendance_saved", "Saved attendance for 1 pupil");
    EXPECT_FALSE(words.empty());
    EXPECT_EQ(TomAttended(), 171);
    // 171 of 190 sessions: the report reads the new figure at once.
    EXPECT_NE(Tool("info_report", "{\"pupil\":1,\"section\":1}").find("reads: Attendance 90%."), std::string::npos)
        << Tool("info_report", "{\"pupil\":1,\"section\":1}");
}
