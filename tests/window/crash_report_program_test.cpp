// A crash of the real program on a virtual X screen, and the next start:
// ended by SIGABRT it leaves a report, and started again it shows that
// report, takes a note and sends both to the school server's endpoint.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "core/json.h"
#include "maintenance/crash_report.h"
#include "platform/files.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/school_server.h"

using namespace qvtest;

namespace {

class CrashReportProgramTest : public ProgramTest {
protected:
    std::filesystem::path Crashes() const { return dir / "data/Local/crashes"; }
    std::vector<std::filesystem::path> Reports(const char* extension) const
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (std::filesystem::directory_iterator it(Crashes(), error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == extension)
                found.push_back(it->path());
        return found;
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
    if (unsigned long box = WaitForWindow(screen.Display(), "Quorvale", 10)) {
        SendKey(screen.Display(), box, XK_Return, true);
        SendKey(screen.Display(), box, XK_Return, false);
    }
    int status = program.Wait(30);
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
    for (int i = 0; i < 100 && !Reports(".send").empty(); i++)
        Pause();
    EXPECT_TRUE(Reports(".txt").empty());
    EXPECT_TRUE(Reports(".send").empty());
    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(again.Wait(30), 0) << Stderr();
}

} // namespace
