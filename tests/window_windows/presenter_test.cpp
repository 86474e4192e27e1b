// An AI presenting the tour in the real program, its replies scripted by the
// stand-in AI service: the start command begins it, the AI's calls pass each
// step, and the run it leaves is in the tutorials folder.
#include <chrono>
#include <thread>

#include "program_session.h"
#include "tests/support/ai_service.h"

namespace qvtest {
namespace {

using PresenterTest = ProgramTest;

// The calls are joined in as text, so they must already be a valid JSON array.
qv::json::Value Calls(const std::string& calls)
{
    return qv::test::AiAnswer(R"({"inputTokens":50,"outputTokens":10,"calls":)" + calls + "}");
}

} // namespace

// Scripts a whole presentation and checks it from outside: the result file, the number of requests
// and the saved run. The window itself is never looked at.
TEST_F(PresenterTest, TheStandInPresentsTheTour)
{
    if (qv::test::AiService().empty())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    qv::test::AiScript script;
    // One answer for each request, in order. The first four each end with step_done, and the last
    // has text and no calls.
    ASSERT_TRUE(script.Answer({
        Calls(R"([{"id":"a1","name":"say","arguments":{"text":"This is your class."}},
                  {"id":"a2","name":"ui_click","arguments":{"control":"Pupils/next"}},
                  {"id":"a3","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"b1","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"c1","name":"ui_key","arguments":{"keys":"Ctrl+Z"}},{"id":"c2","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"d1","name":"step_done","arguments":{}}])"),
        qv::test::AiAnswer(R"({"text":"That's all.","inputTokens":50,"outputTokens":10})"),
    }));
    std::filesystem::create_directories(Data() / "Settings");
    // The account's address is that of this script, so it can only be written once the script
    // exists.
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini",
        "tutorial_voice=off\nai_account={\"name\":\"Home\",\"provider\":\"local\",\"model\":\"m\",\"baseUrl\":\""
            + script.Url() + "\"}\n" + TodaysChecksDone()));
    // Set before Start, since a child takes its environment when it is created; Home is the
    // account written above.
    qv::test::ScopedEnv command("QV_RUN_COMMAND", "tutorial.watch account=Home");
    Child quorvale;
    ASSERT_TRUE(Start(quorvale, {L"-demo"})) << Output();
    const std::filesystem::path resultFile = Data() / "Local" / "tutorial-result.txt";
    // Waits five minutes at most, 600 times half a second; if the file never comes, the comparison
    // below fails and shows the output.
    for (int i = 0; i < 600 && !std::filesystem::exists(resultFile); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A file can exist before its text has been written, hence the short wait before reading it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(qv::test::FileText(resultFile), "The AI's tutorial is finished.\n") << Output();
    // The opening request and one after each of the four answers with calls make five.
    EXPECT_EQ(script.Posts().size(), 5u);
    const std::string saved =
        qv::test::FileText(Data() / "Settings" / "tutorials" / "A tour of the window (AI).run");
    EXPECT_NE(saved.find("A tour of the window (AI)"), std::string::npos) << saved;
    // The control clicked in call a2, so the run holds what the AI did and not just its title.
    EXPECT_NE(saved.find("Pupils/next"), std::string::npos) << saved;
}

} // namespace qvtest
