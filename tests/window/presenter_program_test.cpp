// An AI presenting the tour in the real program, its replies scripted by the
// stand-in AI service: the start command begins it, the AI is sent the
// tools and step 1, its calls pass the steps, a missing control comes back
// to it, and the run it leaves plays again to its end. Every wait is on a
// file or the stand-in's log.
#include <chrono>
#include <thread>

#include "core/today.h"
#include "program_session.h"
#include "tests/support/ai_service.h"
#include "tutorial/run.h"

namespace qvtest {
namespace {

using namespace std::chrono_literals;
using qv::json::Value;

class PresenterProgram : public ProgramTest {
protected:
    std::filesystem::path Result() const { return dir / "data/Local/tutorial-result.txt"; }
    std::filesystem::path Saved() const { return dir / "data/Settings/tutorials/A tour of the window (AI).run"; }

    // Writes settings.ini afresh, so a second start in the same data folder keeps the saved run
    // but none of the earlier settings. True only once the window has come.
    bool StartWith(Child& child, const std::string& command)
    {
        // The account is one line of JSON whose baseUrl is this test's own script, so requests
        // land in the log that Posts() reads.
        std::string settings = "tutorial_voice=off\nai_account={\"name\":\"Home\",\"provider\":\"local\",\"model\":"
                               "\"m\",\"baseUrl\":\"" + script.Url() + "\"}\n";
        // Today's start-up checks count as done: a fetch ending mid-test would wake the program.
        for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
            settings += std::string(check) + "_checked=" + qv::Today() + "\n";
        std::filesystem::create_directories(dir / "data/Settings");
        std::error_code ec;
        // A result left by an earlier start would satisfy WaitForFile at once with the old text.
        // On the first start there is nothing to remove, and the error code is ignored.
        std::filesystem::remove(Result(), ec);
        return qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", settings)
            && Start(child, {"-demo"}, {{"QV_RUN_COMMAND", command}})
            && WaitForWindow(screen.Display(), kTitle, 60) != 0;
    }
    std::vector<Value> Posts() const { return script.Posts(); }
    // The log holds the request's body as a string of JSON, so it's parsed a second time here.
    // EXPECT is used because ASSERT can't return from a function with a value. No messages gives
    // "".
    static std::string LastMessage(const Value& request)
    {
        Value body;
        EXPECT_TRUE(qv::json::Parse(request.GetString("body"), body));
        const std::vector<Value>& messages = body.Get("messages").items;
        return messages.empty() ? "" : messages.back().GetString("content");
    }

    qv::test::AiScript script;
};

// The argument is a JSON array put in as it stands: Calls("[]") answers with the two token counts
// and "calls":[].
Value Calls(const std::string& calls) { return qv::test::AiAnswer(R"({"inputTokens":50,"outputTokens":10,"calls":)" + calls + "}"); }

TEST_F(PresenterProgram, TheStandInPresentsTheTourAndItsRunPlaysAgain)
{
    if (qv::test::AiService().empty())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    // One answer for each request, in order. The four step_done calls (a3, c1, d2, e2) match the
    // tour's four steps; b1 fails on purpose, so c1 finishes step 2 one request later. The last
    // answer has text and no calls, which ends the conversation.
    ASSERT_TRUE(script.Answer({
        Calls(R"([{"id":"a1","name":"say","arguments":{"text":"This is your class."}},
                  {"id":"a2","name":"ui_click","arguments":{"control":"Pupils/next"}},
                  {"id":"a3","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"b1","name":"ui_click","arguments":{"control":"Report/nowhere"}}])"),
        Calls(R"([{"id":"c1","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"d1","name":"ui_key","arguments":{"keys":"Ctrl+Z"}},{"id":"d2","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"e1","name":"ui_point","arguments":{"control":"toolbar/Manager"}},
                  {"id":"e2","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"f1","name":"say","arguments":{"text":"Thanks for watching."}}])"),
        qv::test::AiAnswer(R"({"text":"That's all.","inputTokens":50,"outputTokens":10})"),
    }));
    Child child;
    ASSERT_TRUE(StartWith(child, "tutorial.watch account=Home")) << Stderr();
    EXPECT_EQ(WaitForFile(Result(), 240), "The AI's tutorial is finished.\n") << Stderr();

    const std::vector<Value> posts = Posts();
    // Seven answers, seven requests: an eighth would mean the AI was asked again after its closing
    // text.
    ASSERT_EQ(posts.size(), 7u);
    EXPECT_TRUE(LastMessage(posts[0]).starts_with("Begin. Step 1 of 4: The pupils.")) << LastMessage(posts[0]);
    Value first;
    ASSERT_TRUE(qv::json::Parse(posts[0].GetString("body"), first));
    const std::vector<Value>& tools = first.Get("tools").items;
    // Makes the indexes 9 and 10 below valid. Those two lines pin the order of the tools:
    // step_done directly before the first info_ tool.
    ASSERT_GT(tools.size(), 10u);
    EXPECT_EQ(tools[9].Get("function").GetString("name"), "step_done");
    EXPECT_EQ(tools[10].Get("function").GetString("name").substr(0, 5), "info_");
    // The last message of each request answers the reply before it.
    EXPECT_TRUE(LastMessage(posts[1]).starts_with("The check passed. Step 2 of 4: Writing on the page."));
    // posts[2] carries the outcome of b1, the click on a control that doesn't exist. The error
    // goes back to the AI and the tour carries on.
    EXPECT_EQ(LastMessage(posts[2]), "Error: That couldn't be done: the control \"Report/nowhere\" isn't on screen "
                                     "(the program may have changed). (ui_controls lists what's on screen now).");
    EXPECT_EQ(LastMessage(posts[6]), "Done.");

    // The run it left, without the failed click.
    const std::string text = qv::test::FileText(Saved());
    qv::tutorial::Run run;
    std::string error;
    ASSERT_TRUE(qv::tutorial::ReadRun(text, run, error)) << error << "\n" << text;
    EXPECT_EQ(run.title, "A tour of the window (AI)");
    EXPECT_EQ(text.find("Report/nowhere"), std::string::npos) << text;
    // The result file is written while the program is still running. It has to be gone before the
    // second start, which uses the same data folder. The exit code after a kill says nothing, so
    // it isn't checked.
    child.Kill();
    child.Wait(30);

    Child again;
    // The file name has spaces and brackets in it, hence the quotes inside the command.
    ASSERT_TRUE(StartWith(again, "tutorial.play file=\"" + Saved().string() + "\" fixed=30")) << Stderr();
    EXPECT_EQ(WaitForFile(Result(), 240), "Tutorial finished.\n") << Stderr();
}

TEST_F(PresenterProgram, EscapeWhileTheAiThinksStopsItAndSavesNothing)
{
    if (qv::test::AiService().empty())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    // The stall holds the reply back, so Escape arrives while the request is still open and the
    // "say" call hasn't been received.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"stall":20000,"inputTokens":50,"outputTokens":10,
        "calls":[{"id":"a","name":"say","arguments":{"text":"Hello."}}]})")));
    Child child;
    ASSERT_TRUE(StartWith(child, "tutorial.watch")) << Stderr();
    // StartWith only says whether the window came, so it's looked up again for the key press.
    const unsigned long window = WaitForWindow(screen.Display(), kTitle, 60);
    // Escape must wait until the request is in the log, for up to 600 tries of 100 ms. Pressed
    // sooner, it could stop the tutorial before the AI was asked, and the count of 1 below would
    // fail.
    for (int i = 0; i < 600 && Posts().empty(); i++)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(Posts().size(), 1u) << Stderr();
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Escape}));
    EXPECT_EQ(WaitForFile(Result(), 60), "Tutorial stopped.\n") << Stderr();
    // Even the folder must be missing: nothing in this test makes it, so its presence would mean
    // the program had begun to save a run.
    EXPECT_FALSE(std::filesystem::exists(dir / "data/Settings/tutorials"));
    // Counted again after the stop, to show that stopping didn't send another request.
    EXPECT_EQ(Posts().size(), 1u);
}

} // namespace
} // namespace qvtest
