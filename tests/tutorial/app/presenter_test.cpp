// An AI presenting the tour in the demonstration school on the windowless
// host, its replies scripted by the stand-in AI service: what the AI is
// sent, steps passed, failed and given up, the run it leaves, the request
// limit, a stop while a reply is on its way, keys, and the commands refused
// meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ai/provider.h"
#include "app/app.h"
#include "core/text.h"
#include "platform/credentials.h"
#include "tests/support/ai_service.h"
#include "tests/support/app_demo_school.h"
#include "tests/support/support.h"
#include "tutorial/plan.h"
#include "tutorial/run.h"

namespace {

using qv::json::Value;
using qv::test::AiAnswer;

// Each test lines up the service's replies, starts the presenter with tutorial.watch and draws
// frames until a state is reached, then reads the recorded requests back. A tool call made in one
// reply has its result in the next request, so the calls of the first reply are looked up in
// posts[1]. UseAccount has to come before Watch, because it puts the scripted service's address
// into the account.
class Presenter : public qv::test::DemoSchoolApp {
protected:
    Presenter() : DemoSchoolApp("qv_tutorial_presenter") {}
    // With the voice off, captions hold by their words and not by a spoken clip, so no run here
    // waits for speech.
    void SetUp() override
    {
        DemoSchoolApp::SetUp();
        app.settings.tutorial_voice = "off";
    }
    bool Skip() const { return qv::test::AiService().empty(); }
    // Replaces the whole account list, so the account given here is the only one. Provider and
    // name go into the JSON as they are, so they mustn't hold quotes or backslashes.
    void UseAccount(const std::string& provider, const std::string& name = "Home")
    {
        app.settings.ai_account = {R"({"name":")" + name + R"(","provider":")" + provider
            + R"(","model":"m","baseUrl":")" + script.Url() + R"("})"};
    }
    // Frames, the player at a fixed step, until done holds or a minute passes.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 90)
    {
        // Two clocks are at work: the player moves 1/30 s a frame however long the frame took,
        // while the limit below is real time, because replies come from a real connection.
        app.tutorial.fixedStep = 1.0 / 30;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is asked before each frame, so one that holds already draws none.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            app.Frame();
            // Only while a request is out is there something to wait for. The short sleep keeps
            // the loop from spinning through thousands of frames of tutorial time before the reply
            // is in; without a job the frames run at full speed.
            if (app.presenter.job)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<Value> Posts() const { return script.Posts(); }
    // The recorded request holds its body as a string of JSON, so it is parsed a second time here.
    // Text that doesn't parse fails the test but still returns a value.
    static Value Body(const Value& request)
    {
        Value body;
        EXPECT_TRUE(qv::json::Parse(request.GetString("body"), body));
        return body;
    }
    // The content of the last tool message answering a call of that id, in a request.
    static std::string ToolResultText(const Value& request, const std::string& id)
    {
        // This text stays when nothing answers the id, so a failed comparison names the call that
        // went missing.
        std::string text = "(no result for " + id + ")";
        // The named value keeps the parsed body alive while the loop walks its messages.
        const Value body = Body(request);
        for (const Value& m : body.Get("messages").items)
            if (m.GetString("role") == "tool" && m.GetString("tool_call_id") == id)
                text = m.GetString("content");
        // The last match wins. That matters when a repeated reply uses the same id each time, as
        // "c" does in the test that runs out of turns.
        return text;
    }
    // Used for the opening prompt. The prompts of later steps travel inside tool results, where
    // ToolResultText finds them.
    static std::string LastUserText(const Value& request)
    {
        std::string text;
        const Value body = Body(request);
        for (const Value& m : body.Get("messages").items)
            if (m.GetString("role") == "user")
                text = m.GetString("content");
        return text;
    }
    // The file is named after the plan's title with " (AI)" added. Whether it exists tells a
    // finished presentation from one that was stopped or ran out of turns, which leaves none.
    std::filesystem::path SavedRun() const
    {
        return qv::tutorial::TutorialsFolder() / "A tour of the window (AI).run";
    }
    // The expectation prints the command's own reply, and the returned flag lets the caller assert
    // and stop. With empty arguments the tour is presented with the default account, or the first
    // one.
    bool Watch(const std::string& args)
    {
        qv::cmd::Result r = app.commands.RunLine("tutorial.watch " + args);
        EXPECT_TRUE(r.ok) << r.text;
        return r.ok;
    }

    // Holds this test's replies and the requests that came in. When the replies are used up the
    // last one is given again: three of them serve 80 requests below.
    qv::test::AiScript script;
};

// A reply made only of tool calls, given as a JSON array. Its fixed token counts make the totals
// easy to follow: 7 replies come to 700 in and 140 out, 80 replies to 8,000 and 1,600.
Value Calls(const std::string& calls) { return AiAnswer(R"({"inputTokens":100,"outputTokens":20,"calls":)" + calls + "}"); }

// Follows one presentation from the first request to the saved run. Reply 1 does step 1, replies 2
// and 3 do step 2 with a failed click on the way, and replies 4 and 5 do steps 3 and 4. Reply 6
// says goodbye, and reply 7 has text but no calls, which ends the presentation.
TEST_F(Presenter, TheTourIsPresentedCheckedAndSavedAsARun)
{
    if (Skip())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    UseAccount("local");
    ASSERT_TRUE(script.Answer({
        Calls(R"([{"id":"a1","name":"say","arguments":{"text":"This is your class."}},
                  {"id":"a2","name":"ui_click","arguments":{"control":"Pupils/next"}},
                  {"id":"a3","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"b1","name":"ui_click","arguments":{"control":"Report/nowhere"}},
                  {"id":"b2","name":"info_pupil","arguments":{}}])"),
        Calls(R"([{"id":"c1","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"d1","name":"ui_key","arguments":{"keys":"Ctrl+Z"}},{"id":"d2","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"e1","name":"ui_controls","arguments":{}},{"id":"e2","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"f1","name":"say","arguments":{"text":"Thanks for watching."}}])"),
        AiAnswer(R"({"text":"That's all.","inputTokens":100,"outputTokens":20})"),
    }));
    ASSERT_TRUE(Watch("account=Home"));
    EXPECT_TRUE(app.presenter.running);
    // Read before any frame is drawn, so the command itself must have set it.
    EXPECT_EQ(app.statusText, "An AI is presenting \"A tour of the window\" with Home: Esc stops, Space pauses.");
    ASSERT_TRUE(FramesUntil([&] { return !app.presenter.running; })) << app.statusText;
    EXPECT_EQ(app.tutorial.result, "The AI's tutorial is finished.");
    EXPECT_EQ(app.statusText, "The AI's tutorial is finished. (700 in, 140 out).");

    std::vector<Value> posts = Posts();
    // Asserted, not just expected, because the requests up to posts[6] are indexed below.
    ASSERT_EQ(posts.size(), 7u);
    // The first request: the ten tools, then the questions, and step 1 with the screen.
    Value first = Body(posts[0]);
    std::vector<std::string> names;
    for (const Value& t : first.Get("tools").items)
        names.push_back(t.Get("function").GetString("name"));
    // At least one question must follow the ten fixed tools. The assertion also keeps
    // names.begin() + 10 within the list.
    ASSERT_GT(names.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 10),
        (std::vector<std::string>{"say", "ui_point", "ui_click", "ui_type", "ui_key", "ui_drag", "highlight", "camera",
            "ui_controls", "step_done"}));
    for (size_t i = 10; i < names.size(); i++)
        EXPECT_TRUE(names[i].starts_with("info_")) << names[i];
    EXPECT_NE(std::find(names.begin(), names.end(), "info_pupil"), names.end());
    // Item 2 is ui_click, by the order just checked. GetString gives the array as its JSON text.
    EXPECT_EQ(first.Get("tools").items[2].Get("function").Get("parameters").GetString("required"), R"(["control"])");
    const std::string begin = LastUserText(posts[0]);
    EXPECT_TRUE(begin.starts_with("Begin. Step 1 of 4: The pupils.\nAim: ")) << begin;
    EXPECT_NE(begin.find("\nNow: "), std::string::npos) << begin;
    EXPECT_NE(begin.find("\nThe UI map (controls on screen now):\n"), std::string::npos) << begin;
    // A line break on both sides makes this match a whole line of the map, not part of a longer
    // control name.
    EXPECT_NE(begin.find("\nPupils/next\n"), std::string::npos) << begin;
    EXPECT_TRUE(first.Get("messages").items[0].GetString("content").starts_with("You are presenting a tutorial inside Quorvale"));

    // Step 1 passed by the scripted calls.
    EXPECT_EQ(ToolResultText(posts[1], "a1"), "Done.");
    EXPECT_EQ(ToolResultText(posts[1], "a2"), "Done.");
    // The result of step_done carries the prompt for the next step, so the AI learns the outcome
    // and its next aim in one message.
    EXPECT_TRUE(ToolResultText(posts[1], "a3").starts_with("The check passed. Step 2 of 4: Writing on the page.\n"))
        << ToolResultText(posts[1], "a3");
    // A control that isn't there, and a question answered as its command.
    EXPECT_EQ(ToolResultText(posts[2], "b1"), "Error: That couldn't be done: the control \"Report/nowhere\" isn't on "
                                              "screen (the program may have changed). (ui_controls lists what's on "
                                              "screen now).");
    // The pupil named is Ben, the one that the click on Pupils/next in step 1 moved to, so this
    // also shows that the click took effect.
    EXPECT_NE(ToolResultText(posts[2], "b2").find("Ben"), std::string::npos) << ToolResultText(posts[2], "b2");
    EXPECT_TRUE(ToolResultText(posts[3], "c1").starts_with("The check passed. Step 3 of 4: Changing your mind.\n"));
    // After the fourth step there is no next prompt to add, so the result asks for the closing
    // words, which come as call f1.
    EXPECT_EQ(ToolResultText(posts[5], "e2"), "The check passed. That was the last step. Close with one short say() "
                                              "thanking the viewer, then stop calling tools.");
    EXPECT_EQ(ToolResultText(posts[6], "f1"), "Done.");

    // The run left behind, without the failed click, plays on its own.
    ASSERT_TRUE(std::filesystem::exists(SavedRun())) << SavedRun();
    // Read back from disk and parsed by the player's own reader, so the test covers the file as
    // written and not just the events in memory.
    const std::string text = qv::test::FileText(SavedRun());
    qv::tutorial::Run run;
    std::string error;
    ASSERT_TRUE(qv::tutorial::ReadRun(text, run, error)) << error;
    EXPECT_EQ(run.title, "A tour of the window (AI)");
    EXPECT_EQ(run.description, "An AI shows the pupils, the page, writing, undo and the toolbar.");
    std::vector<std::string> chapters;
    // Each step of the plan must leave one chapter, in the plan's order, even though step 2 took
    // two replies.
    for (const qv::tutorial::Event& e : run.events) {
        EXPECT_NE(e.control, "Report/nowhere");
        if (e.kind == qv::tutorial::KindChapter)
            chapters.push_back(e.text);
    }
    EXPECT_EQ(chapters, (std::vector<std::string>{"The pupils", "Writing on the page", "Changing your mind", "The toolbar"}));
    EXPECT_EQ(run.events.front().kind, qv::tutorial::KindRun); // the tour's choice of pupil
    // With false as the third argument the text is held to the limits of a run from disk, so a
    // file, script, macro or plugin command in it would stop the run.
    ASSERT_TRUE(app.PlayTutorial(text, error, false)) << error;
    ASSERT_TRUE(FramesUntil([&] { return !app.tutorial.playing; }));
    EXPECT_EQ(app.tutorial.result, "Tutorial finished.");
}

// Covers two limits on an AI that gets nowhere. A step is given up after two failed checks or
// after too many turns, and the recorded one is shown instead; the whole presentation ends at 80
// turns.
TEST_F(Presenter, FailedChecksPlayTheRecordedStepAndTurnsRunOutAtEighty)
{
    if (Skip())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    UseAccount("local");
    // Twice step_done before anything was done, then questions for ever.
    ASSERT_TRUE(script.Answer({Calls(R"([{"id":"a","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"b","name":"step_done","arguments":{}}])"),
        Calls(R"([{"id":"c","name":"ui_controls","arguments":{}}])")}));
    ASSERT_TRUE(Watch(""));
    ASSERT_TRUE(FramesUntil([&] { return !app.presenter.running; })) << app.statusText;
    std::vector<Value> posts = Posts();
    ASSERT_EQ(posts.size(), 80u);
    EXPECT_EQ(app.tutorial.result, "The AI used all its turns (80), so the tutorial stopped.");
    EXPECT_EQ(app.statusText, "The AI used all its turns (80), so the tutorial stopped. (8,000 in, 1,600 out).");
    // The first failure quotes what the question answered and what was wanted, and leaves the AI
    // one more try at the same step.
    const std::string once = ToolResultText(posts[1], "a");
    EXPECT_TRUE(once.starts_with("The check didn't pass (info.pupil said: \"")) << once;
    EXPECT_TRUE(once.ends_with("\"; it should contain \"Ben\"). Try once more, then call step_done.")) << once;
    EXPECT_TRUE(ToolResultText(posts[2], "b").starts_with(
        "That step is being shown from the recorded tutorial instead. Step 2 of 4: Writing on the page.\n"));
    // The recorded step went to the player: its click and its check, not its chapter.
    int recorded = 0;
    // An event has one kind, so it adds at most 1. The click on Pupils/next and the check for Ben
    // together give the 2 expected below.
    for (const qv::tutorial::Event& e : app.tutorial.run.events)
        recorded += (e.kind == qv::tutorial::KindClick && e.control == "Pupils/next")
            + (e.kind == qv::tutorial::KindCheck && e.contains == "Ben");
    EXPECT_EQ(recorded, 2);
    // Eight turns on step 2 gave it up with the recorded one, the next prompt in the last result.
    const std::string eighth = ToolResultText(posts[9], "c");
    EXPECT_NE(eighth.find(" (That step took too many turns, so it has been shown for you. Step 3 of 4: Changing your mind.\n"),
        std::string::npos)
        << eighth;
    // The give-up note stands in brackets after the ordinary answer to ui_controls. The step
    // prompt inside it ends with a line break, hence the break before the closing bracket.
    EXPECT_TRUE(eighth.ends_with("\n)")) << eighth;
    EXPECT_FALSE(std::filesystem::exists(SavedRun()));
}

// The stalled reply leaves time to press Esc while the request is still out. Its 300 and 40 tokens
// differ from those of Calls, so they can't be mistaken for an ordinary turn.
TEST_F(Presenter, EscapeWhileTheAiThinksSavesNothingAndTheLateReplyIsStillCounted)
{
    if (Skip())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    UseAccount("local");
    ASSERT_TRUE(script.Answer(AiAnswer(R"({"stall":1500,"inputTokens":300,"outputTokens":40,
        "calls":[{"id":"a","name":"say","arguments":{"text":"Hello."}}]})")));
    ASSERT_TRUE(Watch(""));
    // Esc must come after the request has gone out. Any earlier and there would be no late reply
    // to follow.
    ASSERT_TRUE(FramesUntil([&] { return app.presenter.job != nullptr; }));
    app.TutorialInput(nullptr, qv::TakenInput::Key, 0, 0, 27); // the player's Esc
    app.Frame();
    EXPECT_FALSE(app.presenter.running);
    EXPECT_EQ(app.tutorial.result, "Tutorial stopped.");
    // Stopping moves the unfinished job to the late list, and later frames take it off again once
    // its reply has come.
    ASSERT_EQ(app.presenter.late.size(), 1u) << "the request in flight is let finish";
    ASSERT_TRUE(FramesUntil([&] { return app.presenter.late.empty(); }, 30));
    EXPECT_EQ(app.presenter.inputTokens, 0); // read for the school only, never acted on
    // One request in all: the say call in the late reply was neither carried out nor answered.
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(SavedRun()));
}

// The AI asks for Ctrl+S, then the same command is run directly. The stalled second reply keeps
// the presentation going while the direct commands are tried.
TEST_F(Presenter, FileCommandsAreRefusedWhileAnAiPresents)
{
    if (Skip())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    UseAccount("local");
    ASSERT_TRUE(script.Answer({Calls(R"([{"id":"a","name":"ui_key","arguments":{"keys":"Ctrl+S"}}])"),
        AiAnswer(R"({"stall":4000})")}));
    ASSERT_TRUE(Watch(""));
    // The refusal of the first reply's call is sent in the second request, so that one must have
    // arrived before it can be read.
    ASSERT_TRUE(FramesUntil([&] { return Posts().size() >= 2; }));
    const std::string refused = "Save reaches files, scripts, macros or plugins, so it can't run while an AI presents "
                                "a tutorial.";
    EXPECT_EQ(ToolResultText(Posts()[1], "a"),
        "Error: That couldn't be done: " + refused + " (ui_controls lists what's on screen now).");
    // Whoever asks.
    qv::cmd::Result r = app.RunCommand("file.save", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, refused);
    // Questions such as info.pupil only read, and stay allowed during a presentation.
    EXPECT_TRUE(app.RunCommand("info.pupil", {}).ok);
    app.StopPresenter("Stopped.");
    // Only the presenter's refusal has to be gone. What file.save answers otherwise is not this
    // test's concern.
    EXPECT_NE(app.RunCommand("file.save", {}).text, refused);
}

// Doesn't ask Skip: no frame is drawn here, so nothing waits for a reply from the service.
TEST_F(Presenter, RefusalsAtTheStartAndTheWatchCommandsChoices)
{
    UseAccount("local");
    // The last case gives a valid name beside a file that can't be read, and the file's error is
    // expected: the name is no fallback.
    struct Case {
        const char* args;
        const char* error;
    } cases[] = {
        {"name=nosuch", "There's no built-in tutorial plan called \"nosuch\"."},
        {"account=Work", "There's no AI account called \"Work\": add one in View > AI assistants."},
        {"file=/nonexistent/x.tutorial name=tour", "That file couldn't be read."},
    };
    for (const Case& c : cases) {
        qv::cmd::Result r = app.commands.RunLine(std::string("tutorial.watch ") + c.args);
        EXPECT_FALSE(r.ok) << c.args;
        EXPECT_EQ(r.text, c.error) << c.args;
    }
    std::filesystem::path bad = data.Path() / "bad.tutorial";
    ASSERT_TRUE(qv::test::WriteWholeFile(bad, R"({"title":"T","steps":[]})"));
    // C++20 gives UTF-8 paths as char8_t, which std::string doesn't take directly, so the path is
    // copied element by element. The quotes in the command keep a path with spaces in one piece.
    const std::u8string path = bad.generic_u8string();
    qv::cmd::Result r = app.commands.RunLine("tutorial.watch file=\"" + std::string(path.begin(), path.end()) + "\"");
    EXPECT_EQ(r.text, "The tutorial plan couldn't be read: the tutorial has no steps.");

    // By its title, with the first account when no default is set.
    ASSERT_TRUE(app.commands.RunLine("tutorial.watch name=\"A tour of the window\"").ok);
    EXPECT_EQ(app.presenter.accountName, "Home");
    std::string error;
    // Starts the presenter directly, without the command, to show that the refusal doesn't depend
    // on tutorial.watch.
    EXPECT_FALSE(app.StartPresenter(qv::tutorial::ListPlans().front().text, {}, "Home", error));
    EXPECT_EQ(error, "An AI is presenting a tutorial already.");
    // Stopped first, so that the next refusal can only be about being signed in and not about a
    // presentation already running.
    app.StopPresenter("");
    app.signedIn = true;
    EXPECT_FALSE(app.StartPresenter(qv::tutorial::ListPlans().front().text, {}, "Home", error));
    EXPECT_TRUE(error.starts_with("AI tutorials are presented in the demonstration school")) << error;
    app.signedIn = false;
}

// Starts the same account twice, first without a key and then with one. The first start must end
// before any request is sent; the second must carry the stored key in its header.
TEST_F(Presenter, AKeyFromTheCredentialStoreOrNone)
{
    if (Skip())
        GTEST_SKIP() << "the stand-in AI services aren't running";
    // An Anthropic account on this computer: plain http may carry its key here.
    UseAccount("anthropic", "Work");
    // Watch is called without an account below, so the default decides which one is used.
    app.settings.ai_default = "Work";
    ASSERT_TRUE(script.Answer(AiAnswer(R"({"stall":4000})")));
    std::vector<qv::ai::Account> accounts = app.UsableAiAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    // A key left under this name would let the first half send a request, so it is removed before
    // the start.
    qv::platform::DeleteCredential(qv::ai::CredentialName(accounts[0]));
    ASSERT_TRUE(Watch(""));
    // The command itself succeeds. The missing key shows only in the frames after it, as the
    // result of the tutorial.
    ASSERT_TRUE(FramesUntil([&] { return !app.presenter.running; }));
    EXPECT_EQ(app.tutorial.result, "There's no key for Work: store one in View > AI assistants.");
    EXPECT_TRUE(Posts().empty());

    ASSERT_TRUE(qv::platform::SaveCredential(qv::ai::CredentialName(accounts[0]), "sk-presenter-test"));
    ASSERT_TRUE(Watch(""));
    // Waits for the request, not for the end: the reply is stalled and only the headers are
    // needed.
    ASSERT_TRUE(FramesUntil([&] { return !Posts().empty(); }));
    std::string key;
    const std::vector<Value> posts = Posts();
    // Each header is a pair of name and value. Names are compared in lower case because HTTP
    // doesn't distinguish case in them.
    for (const Value& h : posts[0].Get("headers").items)
        if (qv::ToLower(h.items[0].text) == "x-api-key")
            key = h.items[1].text;
    EXPECT_EQ(key, "sk-presenter-test");
    app.StopPresenter("");
    // Removed again so that the test key doesn't stay in the credential store.
    qv::platform::DeleteCredential(qv::ai::CredentialName(accounts[0]));
}

} // namespace
