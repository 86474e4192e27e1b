// A crash of the real program on a virtual X screen, and the next start:
// ended by SIGABRT it leaves a report, and started again it shows that
// report, takes a note and sends both to the school server's endpoint. And
// the message box of a crash, which a process of its own shows, whatever
// locks the failing one held.
#include <gtest/gtest.h>


#include <csignal>
#include <filesystem>
#include <string>

#include "core/json.h"
#include "maintenance/crash_report.h"
#include "platform/files.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/sanitizer.h"
#include "tests/support/school_server.h"

using namespace qvtest;

namespace {

class CrashReportProgramTest : public ProgramTest {
protected:
    std::filesystem::path Crashes() const { return dir / "data/Local/crashes"; }
    std::vector<std::filesystem::path> Reports(const char* extension) const
    {
        return ReportsIn(Crashes(), extension);
    }
    static std::vector<std::filesystem::path> ReportsIn(const std::filesystem::path& folder, const char* extension)
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == extension)
                found.push_back(it->path());
        return found;
    }
    static qv::crash::Report ReadReport(const std::filesystem::path& folder)
    {
        qv::crash::Report report;
        std::string text;
        std::vector<std::filesystem::path> found = ReportsIn(folder, ".txt");
        if (found.size() == 1 && qv::platform::ReadFile(found[0], text))
            qv::crash::ParseReport(text, report);
        return report;
    }
    // Until the box titled caption shows or the program has ended, however
    // long either takes; the box, or 0 when the program ended without one.
    unsigned long BoxWhileRunning(Child& program, const std::string& caption)
    {
        for (;; Pause())
            if (unsigned long box = FindWindow(screen.Display(), caption))
                return box;
            else if (!program.Running())
                return FindWindow(screen.Display(), caption);
    }
    std::vector<Word> ReadUntilSaid(unsigned long window, const std::string& name, const std::string& text)
    {
        std::vector<Word> words;
        for (int i = 0; i < 20; i++) {
            Shot(window, name);
            words = ReadScreenshotWords(name);
            if (WordsText(words).find(text) != std::string::npos)
                break;
            Pause();
        }
        return words;
    }
};

// The failing thread holds the heap's lock when it fails, as a crash inside
// malloc or free does: the report is written and the box still shows, and
// the process ends as soon as the box is dismissed.
TEST_F(CrashReportProgramTest, ACrashHoldingTheHeapLockStillShowsItsBoxAndEnds)
{
    if (qv::test::kSanitizerAllocator)
        GTEST_SKIP() << "AddressSanitizer's allocator has no lock of the C library's to hold";
    if (!BoxesCanShow())
        GTEST_SKIP() << "xfonts-75dpi isn't installed";
    const std::filesystem::path crashes = dir / "crashes";
    Child child;
    ASSERT_TRUE(child.Start({QV_CRASH_CHILD, "heap-lock", crashes.string()}, {{"DISPLAY", screen.Display()}},
        (dir / "stderr.txt").string()));
    unsigned long box = BoxWhileRunning(child, "Crash child");
    ASSERT_NE(box, 0u) << "the child ended without showing its box";
    qv::crash::Report report = ReadReport(crashes);
    EXPECT_EQ(report.kind, "access violation writing 0x0000000000000000");
    EXPECT_EQ(report.code, "0xC0000005");
    EXPECT_EQ(DismissUntilEnded(screen.Display(), box, child), 128 + SIGSEGV);
    EXPECT_EQ(FindWindow(screen.Display(), "Crash child"), 0u);
}

// A SIGSEGV that no fault raised, sent by another program: the report names
// no access, and no address the signal never carried.
TEST_F(CrashReportProgramTest, ASegmentationFaultSentFromOutsideNamesNoAccess)
{
    if (!BoxesCanShow())
        GTEST_SKIP() << "xfonts-75dpi isn't installed";
    Child program;
    Picture first;
    ASSERT_NE(StartAndDraw(program, first), 0u) << Stderr();
    program.Signal(SIGSEGV);
    unsigned long box = BoxWhileRunning(program, "Quorvale");
    ASSERT_NE(box, 0u) << Stderr();
    qv::crash::Report report = ReadReport(Crashes());
    EXPECT_EQ(report.kind, "access violation");
    EXPECT_EQ(report.code, "0xC0000005");
    EXPECT_EQ(DismissUntilEnded(screen.Display(), box, program), 128 + SIGSEGV);
}

TEST_F(CrashReportProgramTest, AnAbortIsReportedAndTheNextStartSendsItWithANote)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
    if (qv::test::SchoolServer().http.empty())
        GTEST_SKIP() << "no school server";

    Child program;
    Picture first;
    unsigned long window = StartAndDraw(program, first);
    ASSERT_NE(window, 0u) << Stderr();
    program.Signal(SIGABRT);
    qv::crash::Report report;
    for (int i = 0; i < 300 && report.product.empty(); i++) {
        std::string text;
        std::vector<std::filesystem::path> found = Reports(".txt");
        if (found.size() == 1 && qv::platform::ReadFile(found[0], text))
            qv::crash::ParseReport(text, report);
        Pause();
    }
    EXPECT_EQ(report.kind, "abort");
    EXPECT_EQ(report.code, "0x40000015");
    EXPECT_FALSE(report.thread.empty()); // the signal goes to whichever thread the system picks
    // The box that says so; once it is dismissed the process ends by the signal.
    unsigned long box = WaitForWindow(screen.Display(), "Quorvale", 10);
    int status = box ? DismissUntilEnded(screen.Display(), box, program) : program.Wait(30);
    EXPECT_TRUE(status == 128 + SIGABRT || status == -1) << status; // -1: the box stayed and it was ended
    ASSERT_FALSE(report.time.empty());

    // The report's time of day is what no other test's report holds (and
    // goes into the log's address as it is).
    ASSERT_EQ(report.time.size(), 19u);
    std::string tag = report.time.substr(11);
    ASSERT_TRUE(qv::test::AnswerCrashReports(tag, 200));
    Child again;
    ASSERT_TRUE(Start(again, {}, {{"QV_WEB_SERVER", qv::test::SchoolServer().http + "/v1"}}));
    window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    ASSERT_TRUE(WaitForFirstFrame(window, first));
    std::vector<Word> words = ReadUntilSaid(window, "crash_popup", "closed unexpectedly last time");
    std::string said = WordsText(words);
    EXPECT_NE(said.find("Closed unexpectedly"), std::string::npos) << said;
    EXPECT_NE(said.find("kind: abort"), std::string::npos) << said;
    const Word* optional = FindWordStarting(words, "(optional");
    const Word* sorry = FindWordStarting(words, "sorry");
    ASSERT_TRUE(optional && sorry) << said;
    // The note box is the line below the question.
    ASSERT_TRUE(Click(screen.Display(), window, optional->x, optional->y + optional->h + 25));
    Pause();
    ASSERT_TRUE(TypeText(screen.Display(), window, "Printing the class"));
    Pause();
    // The sign-in window is small: the buttons are further down the popup.
    int x = sorry->x, y = sorry->y + sorry->h / 2;
    ASSERT_TRUE(Scroll(screen.Display(), window, x, y, 10));
    words = ReadUntilSaid(window, "crash_popup_buttons", "Open the folder");
    const Word* send = FindWord(words, "Send");
    ASSERT_TRUE(send) << WordsText(words);
    ASSERT_TRUE(Click(screen.Display(), window, send->x + send->w / 2, send->y + send->h / 2));

    qv::json::Value log;
    for (int i = 0; i < 300 && log.items.empty(); i++) {
        log = qv::test::ServerLog(tag);
        Pause();
    }
    ASSERT_EQ(log.items.size(), 1u);
    const qv::json::Value& entry = log.items[0];
    std::vector<std::string> keys;
    for (const qv::json::Value& key : entry.Get("keys").items)
        keys.push_back(key.text);
    EXPECT_EQ(keys, (std::vector<std::string>{"product", "version", "build", "os", "time", "kind", "code", "thread",
                        "uptime_seconds", "last_command", "exe", "stack", "comment", "minidump"}));
    const qv::json::Value& body = entry.Get("body");
    EXPECT_EQ(body.GetString("comment"), "Printing the class");
    EXPECT_EQ(body.GetString("kind"), "abort");
    EXPECT_FALSE(body.Get("stack").items.empty());
    for (const qv::json::Value& frame : body.Get("stack").items)
        EXPECT_EQ(qv::crash::SendableFrame(frame.text), frame.text);
    for (int i = 0; i < 600 && !Reports(".send").empty(); i++)
        Pause();
    EXPECT_TRUE(Reports(".txt").empty());
    EXPECT_TRUE(Reports(".send").empty());
    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(again.Wait(30), 0) << Stderr();
}

} // namespace
