// The Support submenu in the real program on a virtual X screen, signed in
// to the school server, with real input: Ctrl+D shows it, the support
// package is saved through a stand-in save dialog and passes unzip's test,
// and the crash test saves the unsaved section before the program ends by
// the access violation its crash handler records.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "bridge_call.h"
#include "core/json.h"
#include "core/deflate.h"
#include "core/zip.h"
#include "maintenance/crash_report.h"
#include "platform/files.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h" // FreePort
#include "tests/support/child_process.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"

using namespace qvtest;

namespace {

// Joins three views of one running program: SetUp writes the settings it starts from, Tool and
// ServerHolds reach it and the school server by calls, and the rest works it by screenshot and
// click. Each click is aimed at words read from an earlier shot, so a test waits for the next
// screen's wording before it clicks again.
class SupportProgramTest : public ProgramTest {
protected:
    // The skips stand before the teacher is loaded because the tests read the screen by OCR and
    // sign in to the server; a skip here also keeps the test body from running.
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (!HaveTesseract())
            GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        teacher = qv::test::LoadSchoolForReturningTeacher("supportwin");
        ASSERT_FALSE(teacher.code.empty());
        port = qv::test::FreePort();
        std::filesystem::create_directories(dir / "data/Settings");
        // Written before a test starts the program. The added keys follow teacher.settings
        // directly, so that text has to end with a line break or fit_width would run into its last
        // line.
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            teacher.settings + "fit_width=false\nmcp_access=3\nmcp_port=" + std::to_string(port) + "\nmcp_token="
                + kToken + "\n"));
    }

    // Uses the port and token that SetUp put in the settings, so it needs the program to be
    // running already.
    std::string Tool(const std::string& name, const std::string& arguments = "{}")
    {
        return ToolText(port, kToken, 1, name, arguments);
    }
    // Fetches the state anew on each call and matches part of a paragraph's body, so it tells what
    // the server has now and not what the editor shows.
    bool ServerHolds(const std::string& text) const
    {
        const qv::json::Value state = qv::test::ServerState(teacher.code);
        for (const qv::json::Value& p : state.Get("paragraphs").items)
            if (p.GetString("body").find(text) != std::string::npos)
                return true;
        return false;
    }
    // The words read from a fresh screenshot once they hold text; empty
    // when they never do.
    std::vector<Word> WaitForWords(unsigned long window, const std::string& shot, const std::string& text)
    {
        for (int i = 0; i < 20; i++) {
            Shot(window, shot);
            std::vector<Word> words = ReadWords(shot);
            if (WordsText(words).find(text) != std::string::npos)
                return words;
            Pause();
        }
        return {};
    }
    // The word's centre in the screenshot serves as the click position in the window, so the words
    // must come from a picture that still matches the screen. False if the word isn't there, as
    // with the empty list of a failed wait.
    bool ClickWord(unsigned long window, const std::vector<Word>& words, const std::string& text)
    {
        const Word* w = FindWord(words, text);
        return w && Click(screen.Display(), window, w->CentreX(), w->CentreY());
    }
    // Ctrl+D, then Backups > Support: the submenu's words once it shows.
    std::vector<Word> OpenSupportMenu(unsigned long window, const std::string& shot)
    {
        // Waits for the picture to settle before the keys go in.
        qv::test::SteadyPicture(Reader(window), Pause);
        if (!PressKeys(screen.Display(), window, {XK_Control_L, XK_d}))
            return {};
        std::vector<Word> words = WaitForWords(window, shot + "_toolbar", "Backups");
        if (!ClickWord(window, words, "Backups"))
            return {};
        words = WaitForWords(window, shot + "_backups", "History...");
        // The advanced items come with the next frame after Ctrl+D: a menu
        // opened before it is drawn again once they are there.
        if (!ClickWord(window, words, "Support"))
            return {};
        return WaitForWords(window, shot + "_support", "crash");
    }

    // Goes into settings.ini and with each Tool call; the two must be the same.
    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
    qv::test::ReturningTeacher teacher;
    int port = 0;
};

} // namespace

TEST_F(SupportProgramTest, ASupportPackageWithReadableCopiesIsSavedWhereTheDialogSays)
{
    // Set up before the program starts, and declared before it so that it is destroyed after it.
    qv::test::StandIns standIns(true); // the program finds this zenity first
    const std::filesystem::path zip = dir / "sent" / "package.zip";
    // Just the folder is made here, so the zip's appearance later is the program's doing.
    std::filesystem::create_directories(zip.parent_path());
    standIns.Add("zenity", zip.string());

    Child program;
    unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
    ASSERT_NE(window, 0ul) << Stderr();
    std::vector<Word> words = OpenSupportMenu(window, "support_package");
    ASSERT_TRUE(ClickWord(window, words, "package...")) << WordsText(words);
    words = WaitForWords(window, "support_package_question", "Save as...");
    ASSERT_TRUE(ClickWord(window, words, "readable")) << WordsText(words); // the box's label
    // Looks for new wording after the tick, so that the Save click is aimed from a picture taken
    // since.
    words = WaitForWords(window, "support_package_ticked", "send it only");
    ASSERT_FALSE(words.empty());
    ASSERT_TRUE(ClickWord(window, words, "Save")) << WordsText(words);
    for (int i = 0; i < 600 && !std::filesystem::exists(zip); i++)
        Pause();
    ASSERT_TRUE(std::filesystem::exists(zip)) << Stderr();
    // Waits for the end of the message, the file's name with its full stop, then checks the start
    // in the same picture. A wait that fails gives no words, and so fails here too.
    EXPECT_NE(WordsText(WaitForWords(window, "support_package_saved", "package.zip.")).find("Support package saved"),
        std::string::npos);

    std::vector<qv::archive::ZipEntry> entries;
    std::string bytes;
    ASSERT_TRUE(qv::platform::ReadFile(zip, bytes));
    ASSERT_TRUE(qv::archive::ReadZip(bytes, entries, qv::archive::Inflate));
    // back() on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().name, "reports-readable.json");
    std::string out;
    // A second opinion on the zip from a reader that shares no code with ReadZip above; a result
    // of -1 is not counted against the package.
    const int rc = qv::test::RunProgram({"/usr/bin/unzip", "-t", zip.string()}, out);
    if (rc != -1) {
        EXPECT_EQ(rc, 0) << out;
    }
    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}

TEST_F(SupportProgramTest, TheCrashTestSavesFirstAndEndsByTheAccessViolationItRecords)
{
    Child program;
    unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
    ASSERT_NE(window, 0ul) << Stderr();
    Tool("section_set_text", "{\"pupil\":1,\"section\":1,\"text\":\"Saved before the crash.\"}");
    // Proves the text is still unsaved. Without this, finding it on the server after the crash
    // would not show that the crash test saved it.
    ASSERT_FALSE(ServerHolds("Saved before the crash."));
    std::vector<Word> words = OpenSupportMenu(window, "support_crash");
    ASSERT_TRUE(ClickWord(window, words, "crash")) << WordsText(words);

    const std::filesystem::path crashes = dir / "data/Local/crashes";
    qv::crash::Report report;
    // A filled product is the sign that a report was parsed. Until then each round lists the
    // folder again, so a report that isn't there or can't be parsed yet gets another try.
    for (int i = 0; i < 300 && report.product.empty(); i++) {
        std::error_code ec;
        // The error code matters: the crashes folder may not exist yet, and without it the
        // iterator would throw instead of ending the round.
        for (std::filesystem::directory_iterator it(crashes, ec), end; !ec && it != end; it.increment(ec)) {
            std::string text;
            if (it->path().extension() == ".txt" && qv::platform::ReadFile(it->path(), text))
                qv::crash::ParseReport(text, report);
        }
        Pause();
    }
    // Checked once with no wait of its own, so the text must have reached the server by the time
    // the report can be read.
    EXPECT_TRUE(ServerHolds("Saved before the crash."));
    EXPECT_EQ(report.kind, "access violation writing 0x0000000000000000");
    unsigned long box = WaitForWindow(screen.Display(), "Quorvale", 10);
    // Without a box in ten seconds the program is simply waited for. An end by SIGSEGV, signal 11,
    // is expected as 128 + 11 = 139.
    const int status = box ? DismissUntilEnded(screen.Display(), box, program) : program.Wait(30);
    EXPECT_TRUE(status == 128 + SIGSEGV || status == -1) << status; // -1: the box stayed and it was ended
}
