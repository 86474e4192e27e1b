// The assistant against the stand-in AI services: the context it adds, a
// question that takes rounds of tools, one undo step per question, the
// access level, the round limit and Stop; and the model lists it collects.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ai/model_list.h"
#include "ai/school_ai.h"
#include "app/app.h"
#include "core/today.h"
#include "platform/folders.h"
#include "tests/ai/app/small_class.h"
#include "tests/support/ai_service.h"
#include "tests/support/support.h"

namespace qv {
namespace {

class Assistant : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseSmallClass(app);
        app.view.className = "5A";
        app.view.reportName = "Summer";
        app.signedIn = true;
        app.signInScreen = SignInScreen::SignedIn;
        app.credentials.licence = "Oak";
        app.credentials.login = "bjones";
        app.teacher.id = 7;
        app.settings.ai_stream = true;
        app.RegisterCommands();
    }
    // The school's account on the stand-in: a key without the credential store.
    void UseSchoolAccount(const std::string& provider, const test::AiScript& script)
    {
        ai::SchoolAi school;
        school.configured = true;
        ASSERT_TRUE(ai::ParseProvider(provider, school.account.provider));
        school.account.model = "m1";
        school.account.baseUrl = script.Url();
        school.key = "sk-test";
        // The variables are made from the licence and the key phrase, so the licence set in SetUp
        // must already be in place when this runs.
        for (const auto& [name, value] : ai::SchoolAiVariables(school, app.credentials.licence, app.settings.ai_key_phrase))
            app.schoolData.details.variables[name] = value;
        // With the teacher's own accounts gone, the school's is the one left to pick.
        app.settings.ai_account.clear();
        app.assistant.account = ai::kSchoolAiName;
    }
    // Adds to the accounts rather than replacing them, so a test that wants just this one clears
    // the list first. The name is pasted into the JSON as it stands: a quote or backslash in it
    // would break the entry. The account isn't picked here; the tests rely on a lone account being
    // used without a pick.
    void UseLocalAccount(const test::AiScript& script, const char* name = "Home")
    {
        app.settings.ai_account.push_back(std::string(R"({"name":")") + name
            + R"(","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})");
    }
    // Polls as frames do until the assistant is idle.
    void Finish()
    {
        // The limit turns a request that hangs into a failed test instead of a run that doesn't
        // end.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (app.assistant.job && std::chrono::steady_clock::now() < until) {
            app.PollAssistant();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A failed ASSERT in a helper returns from the helper alone, so the test itself carries on
        // after it.
        ASSERT_FALSE(app.assistant.job);
    }
    // One string per line of the panel, such as "Tool (failed): ..." where ok is false. The kind
    // is used as an index into the table, so the names must stay in the order of the kind's
    // values.
    std::vector<std::string> Lines() const
    {
        const char* kinds[] = {"You", "Answer", "Tool", "Note", "Error"};
        std::vector<std::string> out;
        for (const AssistantLine& line : app.assistant.lines)
            out.push_back(std::string(kinds[line.kind]) + (line.ok ? ": " : " (failed): ") + line.text);
        return out;
    }
    // Counts from 0, while the tools and the context count from 1: pupil 2, section 1 in a tool
    // call is At(1, 0). There is no range check.
    Section& At(int row, int index) { return app.view.rows[size_t(row)].sections[size_t(index)]; }

    App app;
};

TEST_F(Assistant, TheContextSaysWhatIsInFrontOfTheTeacher)
{
    // Indexes from 0 again: pupil 1 and section 0 come out as "pupil 2" and "section 1".
    app.pupil = 1;
    app.section = 0;
    EXPECT_EQ(app.AssistantContext(), "\n\n(In front of the teacher: 5A, Summer; pupil 2 is selected, section 1 "
                                      "(English), which is empty)");
    // The full name must go out as "Pupil 1", while the [name] placeholder gives nobody away and
    // stays as written.
    At(1, 0).text = "[name] and Anna Smith read.";
    app.view.past = true;
    EXPECT_EQ(app.AssistantContext(), "\n\n(In front of the teacher: 5A, Summer, read-only; pupil 2 is selected, "
                                      "section 1 (English), whose text is: [name] and Pupil 1 read.)");
    // With names allowed, the same text goes out unchanged.
    app.settings.mcp_show_names = true;
    EXPECT_NE(app.AssistantContext().find("[name] and Anna Smith read."), std::string::npos);
    // No section selected: the sentence ends after the pupil.
    app.section = -1;
    EXPECT_EQ(app.AssistantContext(), "\n\n(In front of the teacher: 5A, Summer, read-only; pupil 2 is selected)");
    // Another teacher's subject in the hidden lock mode: named, never shown.
    app.section = 1;
    At(1, 1).text = "Secret.";
    app.view.form = 4;
    app.view.ownForm = 9;
    app.view.pupils[1].form = 4;
    app.view.lockMode = kLockHidden;
    app.view.lockedSubjects = {20};
    // The new part goes in at index 1 and becomes a title for subject 20, the locked one. The two
    // lines below fill it in by that index, so the insertion has to come first.
    app.view.layout.parts.insert(app.view.layout.parts.begin() + 1, page::Part{});
    app.view.layout.parts[1].kind = page::kTitle;
    app.view.layout.parts[1].subject = 20;
    // Proves that the settings above really make this another teacher's section; otherwise the
    // next expectation would be testing an ordinary one.
    ASSERT_TRUE(app.view.IsOthersSection(1, 1));
    // Neither "whose text is" nor "which is empty" may appear: even whether something has been
    // written is kept back.
    EXPECT_EQ(app.AssistantContext(), "\n\n(In front of the teacher: 5A, Summer, read-only; pupil 2 is selected, "
                                          "section 2 (Maths))");
    // Without pupils there is nothing to describe, so the context is an empty string and not a
    // sentence with gaps.
    app.view.pupils.clear();
    EXPECT_EQ(app.AssistantContext(), "");
    app.signInScreen = SignInScreen::TeacherLogin;
    EXPECT_EQ(app.AssistantContext(), "");
}

// Anthropic's dialect: the question goes with the context and hidden names,
// a tool_use of info_class runs the command, its result goes back, and the
// answer comes with the names put back.
TEST_F(Assistant, AQuestionWithARoundOfToolsShowsToolLineAndAnswer)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    // One reply per request, in order: the first asks for a tool, which makes the assistant send a
    // second request, and the second has no calls, which ends the question.
    ASSERT_TRUE(script.Answer({test::AiAnswer(R"({"text":"Let me look.","calls":[{"id":"tu1","name":"info_class",)"
                                              R"("arguments":{}}],"inputTokens":100,"outputTokens":20})"),
        test::AiAnswer(R"({"text":"Pupil 2 still needs Maths.","inputTokens":200,"outputTokens":10})")}));
    UseSchoolAccount("anthropic", script);
    app.pupil = 1;
    app.section = 1;
    app.StartAssistantRequest("Which sections of Ben's report still need writing?");
    EXPECT_TRUE(app.assistant.job);
    // Must leave no trace while the first question runs: no "You" line in the list below, and two
    // requests in all.
    app.StartAssistantRequest("Ignored while busy.");
    Finish();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"You: Which sections of Ben's report still need writing?",
                           "Answer: Let me look.", "Tool: Class information", "Answer: Ben still needs Maths."}));
    // Usage is added up over the rounds: 100 + 200 in, 20 + 10 out.
    EXPECT_EQ(app.assistant.usageIn, 300);
    EXPECT_EQ(app.assistant.usageOut, 30);

    const std::vector<json::Value> requests = script.Requests();
    ASSERT_EQ(requests.size(), 2u);
    json::Value first, second;
    ASSERT_TRUE(json::Parse(requests[0].GetString("body"), first));
    ASSERT_TRUE(json::Parse(requests[1].GetString("body"), second));
    const std::string question = json::ToText(first.Get("messages"));
    // The messages were turned back into JSON text, so line breaks appear as a backslash and n.
    // The system text below is read as a string and has real ones.
    EXPECT_NE(question.find("Which sections of Pupil 2's report still need writing?\\n\\n(In front of the teacher: "
                            "5A, Summer; pupil 2 is selected, section 2 (Maths), which is empty)"),
              std::string::npos)
        << question;
    const std::string system = first.GetString("system");
    EXPECT_TRUE(system.starts_with("You are the AI assistant inside the program")) << system;
    EXPECT_NE(system.find("the teacher's notes say.\n\nThis is Quorvale, a program"), std::string::npos) << system;
    std::string tools = json::ToText(first.Get("tools"));
    EXPECT_NE(tools.find("\"name\":\"info_class\""), std::string::npos);
    EXPECT_NE(tools.find(R"({"name":"view_report","description":"A picture of one page)"), std::string::npos) << tools;
    // The assistant isn't offered the command for its own window.
    EXPECT_EQ(tools.find("window_assistant"), std::string::npos);
    const std::string turn = json::ToText(second.Get("messages").items.back());
    EXPECT_NE(turn.find(R"("type":"tool_result","tool_use_id":"tu1")"), std::string::npos) << turn;
    // Searches the whole second body, so the question, the earlier turns and the tool's result are
    // all checked for names.
    for (const char* name : {"Anna", "Ben", "Cara"})
        EXPECT_EQ(requests[1].GetString("body").find(name), std::string::npos) << name;

    // The same account keeps the conversation; any pick of the account makes a new one.
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"text":"Yes."})")));
    app.StartAssistantRequest("And Anna?");
    Finish();
    json::Value third;
    ASSERT_TRUE(json::Parse(script.Requests()[2].GetString("body"), third));
    // Four messages from the first question (the question, the tool call, its result and the
    // answer) plus the new one.
    EXPECT_EQ(third.Get("messages").items.size(), 5u);
    app.assistant.conversation.reset(); // what the account combo does on a pick
    app.StartAssistantRequest("Again?");
    Finish();
    json::Value fourth;
    ASSERT_TRUE(json::Parse(script.Requests()[3].GetString("body"), fourth));
    EXPECT_EQ(fourth.Get("messages").items.size(), 1u);
}

// Changes for one question are one undo step named for it, across rounds;
// at Read level a change is refused and nothing happens.
TEST_F(Assistant, ChangesAreOneUndoStepAndReadLevelRefusesThem)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    ASSERT_TRUE(script.Answer({
        test::AiAnswer(R"({"calls":[{"id":"c1","name":"section_set_text","arguments":{"pupil":1,"section":1,)"
                       R"("text":"Pupil 1 reads."}}]})"),
        test::AiAnswer(R"({"calls":[{"id":"c2","name":"section_set_text","arguments":{"pupil":2,"section":1,)"
                       R"("text":"[name] writes."}},{"id":"c3","name":"info_class","arguments":{}},)"
                       R"({"id":"c4","name":"no_such_tool","arguments":{}}]})"),
        test::AiAnswer(R"({"text":"Done both."})")}));
    UseLocalAccount(script);
    // Level 2 lets the tools change text; level 1, used further down, is Read.
    app.settings.ai_access = 2;
    const std::string question = "Write English for Anna and Ben.";
    app.StartAssistantRequest(question);
    Finish();
    // "Pupil 1" in the tool's text is stored as Anna, but [name] is kept as a placeholder in the
    // report.
    EXPECT_EQ(At(0, 0).text, "Anna reads.");
    EXPECT_EQ(At(1, 0).text, "[name] writes.");
    // The two changes came in separate rounds, yet share one group.
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(app.undo.undoGroups.back().label, "AI: " + question);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[1].starts_with("Tool: Set section text: ")) << lines[1];
    EXPECT_EQ(lines[3], "Tool: Class information");
    // An unknown tool becomes a failed result for the model to read; the question goes on to its
    // third request.
    EXPECT_EQ(lines[4], "Tool (failed): no_such_tool: There's no tool called no_such_tool.");
    EXPECT_EQ(lines[5], "Answer: Done both.");
    // Three calls, one results turn, one request more.
    const std::vector<json::Value> requests = script.Requests();
    ASSERT_EQ(requests.size(), 3u);
    json::Value last;
    ASSERT_TRUE(json::Parse(requests[2].GetString("body"), last));
    // In this dialect each result is a message of its own with the role "tool": one from the first
    // round and three from the second make 4, the failed call included.
    int results = 0;
    for (const json::Value& m : last.Get("messages").items)
        results += m.GetString("role") == "tool";
    EXPECT_EQ(results, 4);
    // One Undo has to take back both pupils' texts.
    app.undo.Undo();
    EXPECT_EQ(At(0, 0).text, "");
    EXPECT_EQ(At(1, 0).text, "");

    app.settings.ai_access = 1;
    app.assistant.conversation.reset();
    ASSERT_TRUE(script.Answer({test::AiAnswer(R"({"calls":[{"id":"c9","name":"section_set_text","arguments":)"
                                              R"({"pupil":1,"section":1,"text":"No."}}]})"),
        test::AiAnswer(R"({"text":"I can't."})")}));
    app.StartAssistantRequest("Try.");
    Finish();
    EXPECT_EQ(At(0, 0).text, "");
    // Resetting the conversation leaves the panel's lines alone: the first question filled 0 to 5,
    // "You: Try." is 6 and the refusal is 7.
    EXPECT_EQ(Lines()[7], "Tool (failed): Set section text: AI access is set to Read: questions only, nothing can "
                          "be changed.");
}

TEST_F(Assistant, TwelveRepliesStopTheRoundsAndStopEndsARequest)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    // The same tool call comes back for every request, so nothing but the round limit can end this
    // question.
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"calls":[{"id":"c","name":"info_class","arguments":{}}]})")));
    UseLocalAccount(script);
    app.StartAssistantRequest("Loop.");
    Finish();
    EXPECT_EQ(script.Requests().size(), 12u);
    EXPECT_EQ(Lines().back(), "Note: Stopped after 12 rounds of tools: ask again to carry on.");
    // The conversation is dropped at the limit, so the next question starts a new one.
    EXPECT_FALSE(app.assistant.conversation);

    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"text":"Slow.","stall":60000})")));
    app.StartAssistantRequest("Wait.");
    ASSERT_TRUE(app.assistant.job);
    app.StopAssistant();
    // Checked without polling: StopAssistant itself must let go of the job, though the reply is
    // still held back.
    EXPECT_FALSE(app.assistant.job);
    EXPECT_FALSE(app.assistant.conversation);
    EXPECT_EQ(Lines().back(), "Note: Stopped.");
}

TEST_F(Assistant, NothingIsSentWithoutAnAccountOrText)
{
    app.settings.ai_account.clear();
    // Empty text is turned away before the account is looked at, so not even the missing account
    // is reported.
    app.StartAssistantRequest("");
    EXPECT_TRUE(app.assistant.lines.empty());
    app.StartAssistantRequest("Hello?");
    EXPECT_EQ(Lines(), std::vector<std::string>{"Error (failed): There's no AI account yet: add one in View > AI "
                                                "assistants."});
    // Only one account, not the one picked: used, the pick kept.
    app.settings.ai_account = {R"({"name":"Cloud","provider":"openai","model":"m"})"};
    app.assistant.account = "Gone";
    // An empty data folder, so that a key stored on the machine running the test can't be found
    // for Cloud.
    test::TempFolder data("qv_assistant");
    platform::SetDataFolderOverride(data.Path());
    app.StartAssistantRequest("Hello?");
    platform::SetDataFolderOverride({});
    EXPECT_EQ(Lines().back(), "Error (failed): There's no key for Cloud: store one in View > AI assistants.");
    EXPECT_EQ(app.assistant.account, "Gone");
    // The conversation is made before the key is looked for, so it is there although nothing was
    // sent.
    ASSERT_TRUE(app.assistant.conversation);
    EXPECT_EQ(app.assistant.conversation->account.name, "Cloud");
    // Another panel's prefixes make a new conversation.
    ai::Conversation* before = app.assistant.conversation.get();
    app.assistant.tools = {"statement."};
    app.StartAssistantRequest("Hello?");
    EXPECT_NE(app.assistant.conversation.get(), before);
    // The prefixes are kept with the conversation, to be compared with the panel's at the next
    // question.
    EXPECT_EQ(app.assistant.conversationTools, std::vector<std::string>{"statement."});
}

// Adds a data folder of its own to the signed-in teacher, since listings and the downloaded list
// are stored. The folder is a member, so it outlives TearDown, which lifts the override before the
// folder goes.
class ModelLists : public Assistant {
protected:
    void SetUp() override
    {
        Assistant::SetUp();
        platform::SetDataFolderOverride(data.Path());
    }
    void TearDown() override { platform::SetDataFolderOverride({}); }
    // Waits for both kinds of job, an account's listing and the product's list, as PollAiModels
    // drives the two.
    void FinishListing()
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((app.assistant.accountJob || app.assistant.modelsJob) && std::chrono::steady_clock::now() < until) {
            app.PollAiModels();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(app.assistant.accountJob);
        ASSERT_FALSE(app.assistant.modelsJob);
    }
    test::TempFolder data{"qv_models"};
};

TEST_F(ModelLists, AnAccountsListingIsStoredNewestFirst)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    UseLocalAccount(script);
    // Three listings for three refreshes: one under "data" with ids, one under "models" with names
    // and dates, and an empty one.
    ASSERT_TRUE(script.Answer({test::AiAnswer(R"({"body":{"data":[{"id":"m"},{"id":"llama"},{"id":"nomic-embed"}]}})"),
        test::AiAnswer(R"({"body":{"models":[{"name":"qwen","modified_at":"2025-01-01"}]}})"),
        test::AiAnswer(R"({"body":{"data":[]}})")}));
    app.assistant.accountsOpen = true;
    ASSERT_TRUE(app.RefreshModels("Home", false));
    EXPECT_EQ(app.assistant.accountsMessage, "Asking Local (Ollama, LM Studio...) for its models...");
    EXPECT_FALSE(app.RefreshModels("Home", false)); // one at a time
    FinishListing();
    EXPECT_EQ(app.assistant.accountsMessage, "2 models, newest first: m.");
    ai::Account home = app.OwnAiAccounts().at(0);
    // Three were listed but two are kept: nomic-embed is left out.
    EXPECT_EQ(home.models, (std::vector<std::string>{"m", "llama"}));
    EXPECT_EQ(home.modelsChecked, Today());
    EXPECT_EQ(script.Requests().at(0).GetString("path"), script.Prefix() + "/models");

    ASSERT_TRUE(app.RefreshModels("Home", false));
    FinishListing();
    // The account still has "m" as its model, which the new listing lacks, so the message asks for
    // another choice. The model isn't switched by itself.
    EXPECT_EQ(app.assistant.accountsMessage, "1 models, newest first: qwen. m isn't offered any more: choose another.");

    // Nothing listed: the account stays as it was.
    ASSERT_TRUE(app.RefreshModels("Home", false));
    FinishListing();
    EXPECT_EQ(app.assistant.accountsMessage, "No models were listed.");
    EXPECT_EQ(app.OwnAiAccounts().at(0).models, std::vector<std::string>{"qwen"});
    // An account name that isn't there starts no job.
    EXPECT_FALSE(app.RefreshModels("Nobody", false));

    // The daily refresh asks once a run for an account not checked today, quietly.
    app.settings.ai_account.clear();
    // A new account has no date of a last check, which makes it due for the daily refresh.
    UseLocalAccount(script, "Other");
    app.assistant.accountsOpen = false;
    app.assistant.accountsMessage.clear();
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"body":{"data":[{"id":"x1"}]}})")));
    app.PollAiModels();
    EXPECT_TRUE(app.assistant.accountJob);
    FinishListing();
    EXPECT_EQ(app.OwnAiAccounts().at(0).models, std::vector<std::string>{"x1"});
    EXPECT_EQ(app.assistant.accountsMessage, "");
    // Remembered by name, which is what keeps later polls in this run from asking again.
    EXPECT_TRUE(app.assistant.modelsTried.count("Other"));
}

TEST_F(ModelLists, TheProductsListIsKeptOnlyWhenItReads)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    const std::string url = script.Url() + "/downloads/ai/models.json";
    test::ScopedEnv address("QV_AI_MODELS_URL", url.c_str());
    const std::filesystem::path cache = data.Path() / "Local" / "ai-models.json";

    // Valid JSON, but an array rather than an object with providers: it must not reach the cache,
    // and the date stays blank so the day's check doesn't count as done.
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"body":"[1, 2]"})")));
    app.RefreshProductModels();
    ASSERT_TRUE(app.assistant.modelsJob);
    FinishListing();
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_EQ(app.settings.ai_models_checked, "");

    const std::string good = R"({"providers":{"openai":{"default":"gpt-test"}}})";
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"body":)" + json::ToText(json::MakeString(good)) + "}")));
    app.RefreshProductModels();
    FinishListing();
    EXPECT_EQ(test::FileText(cache), good);
    EXPECT_EQ(app.settings.ai_models_checked, Today());
    EXPECT_EQ(script.Requests().back().GetString("path"), script.Prefix() + "/downloads/ai/models.json");
    EXPECT_EQ(ai::DefaultModel(ai::Provider::OpenAI), "gpt-test");
    ai::InstallModelList({}); // the built-in defaults again, for the tests after this one
    // Once a day.
    app.RefreshProductModels();
    // The date stored by the good download is today's, so no second job starts.
    EXPECT_FALSE(app.assistant.modelsJob);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The assistant's answers and the text its tools write get names back only
// for the pupils the conversation sent as "Pupil N": a number it never saw
// is no child's name.
TEST_F(Assistant, OnlyThePupilsTheConversationSentComeBackAsNames)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    // The model names two pupils, but the question mentions Anna alone, so "Pupil 1" is the one
    // number that went out.
    ASSERT_TRUE(script.Answer({
        test::AiAnswer(R"({"calls":[{"id":"c1","name":"section_set_text","arguments":{"pupil":1,"section":1,)"
                       R"("text":"Pupil 1 reads with Pupil 3."}}]})"),
        test::AiAnswer(R"({"text":"Pupil 1 and Pupil 3 are done."})")}));
    UseLocalAccount(script);
    app.settings.ai_access = 2;
    app.settings.ai_picture = false;
    // With no section selected and the first pupil chosen, the context adds no report text and no
    // number besides 1.
    app.section = -1;
    app.pupil = 0;
    app.StartAssistantRequest("Write English for Anna.");
    Finish();
    // The text a tool writes follows the rule as well as the answer: 1 becomes Anna, and 3 stays a
    // number in the report.
    EXPECT_EQ(At(0, 0).text, "Anna reads with Pupil 3.");
    EXPECT_EQ(Lines().back(), "Answer: Anna and Pupil 3 are done.");
}

} // namespace
} // namespace qv
