// AI writing against the school server and the stand-in AI service, on a host
// with no window: a rewrite through a teacher's own local account and through
// a web school's credits, new text with the school's own account, GroupWriter
// wordings, and a teacher the school gives no AI. What reaches the AIs holds
// no pupil's name; no key lands in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "ai/prompts.h"
#include "ai/school_ai.h"
#include "app/app.h"
#include "platform/credentials.h"
#include "platform/folders.h"
#include "school/save_walk.h"
#include "tests/support/ai_service.h"
#include "tests/support/app_program.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// From tests/school_server/school.json.
constexpr int32_t kTom = 100, kZoe = 101, kSam = 102, kMaths = 20, kOwls = 1, kRobins = 2;
constexpr const char* kNames[] = {"Thomas", "Tom", "Brown", "Zoë", "Ng", "Sam", "Okafor"};
constexpr const char* kSchoolKey = "school-key-5f3a9c1e7b2d4f60a8c3e5b7d9f1a2c4";
constexpr const char* kOwnKey = "own-key-0d2b4f6a8c1e3b5d7f9a0c2e4b6d8f1a";

class AiWritingServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty() || qv::test::AiService().empty())
            GTEST_SKIP() << "no school server or AI stand-in (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("aiw");
        school = qv::test::MadeUpSchool(code);
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        env = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
    }
    void TearDown() override
    {
        program.reset();
        env.reset();
        qv::platform::SetDataFolderOverride({});
    }
    void AddVariables(const std::string& lines)
    {
        qv::json::Value details = school.Get("details");
        details.Set("variables", qv::json::MakeString(details.GetString("variables") + "\r" + lines));
        school.Set("details", details);
    }
    qv::App& SignIn(const char* login = "bjones", const char* password = "teacher-pass")
    {
        EXPECT_TRUE(qv::test::LoadSchool(school));
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        EXPECT_TRUE(program->SignIn(qv::test::SchoolLogin(login, code), password)) << program->app.signInMessage;
        return program->app;
    }
    // The teacher's own local account "Home" on the stand-in, answering whole.
    void UseHomeAccount(const qv::test::AiScript& script)
    {
        qv::App& app = program->app;
        app.settings.ai_account = {R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})"};
        app.settings.ai_default = "Home";
        app.settings.ai_stream = false;
    }
    // The class opened as the teacher chooses it, saving first.
    bool OpenClass(int32_t form)
    {
        qv::App& app = program->app;
        app.ChooseClass(form);
        return program->Run([&] { return app.view.form == form && !app.saving; });
    }
    // Makes the student's Maths section the current one, as a click on it does.
    void Select(int32_t student)
    {
        qv::App& app = program->app;
        int row = 0, column = 0;
        ASSERT_TRUE(qv::LocateSection(app.view, student, kMaths, row, column));
        app.pupil = row;
        app.section = column;
    }
    // A rewrite of the student's Maths section as the AI menu asks for one.
    void AskRewrite(int32_t student, const std::string& how)
    {
        qv::App& app = program->app;
        int row = 0, column = 0;
        ASSERT_TRUE(qv::LocateSection(app.view, student, kMaths, row, column));
        qv::AiWritingState& w = app.aiWriting;
        w.kind = qv::ai::WritingKind::Rewrite;
        app.AimAiWriting(row, column);
        w.sourceText = app.view.rows[size_t(row)].sections[size_t(column)].text;
        w.selectionOnly = false;
        w.instruction = how;
        w.applyWhenDone = true;
        ASSERT_TRUE(app.AiReady(nullptr, 1)) << w.status;
        const std::string prompt = qv::ai::RewritePrompt(how, w.sourceText, "Maths", "") + "\n(" + kNames[0] + " "
            + kNames[2] + ", known as " + kNames[1] + ")";
        ASSERT_TRUE(app.SendAiText(prompt, qv::ai::CommentCount(w.sourceText)));
    }
    bool WaitForAnswer()
    {
        qv::App& app = program->app;
        return program->Run([&] { return !app.aiWriting.job && !app.aiWriting.creditsBusy; }, 60);
    }
    std::vector<qv::json::Value> Logged(const std::string& name) const
    {
        std::vector<qv::json::Value> found;
        for (const qv::json::Value& e : qv::test::ServerLog(code).items)
            if (e.GetString("name") == name) found.push_back(e);
        return found;
    }
    // No pupil's name in what went to an AI.
    static void ExpectNoNames(const std::string& text)
    {
        for (const char* name : kNames)
            EXPECT_EQ(text.find(name), std::string::npos) << name << " in " << text;
    }
    const qv::Section& Maths(int32_t student) { return program->At(student, kMaths); }
    std::string UndoLabel() const
    {
        const auto& groups = program->app.undo.undoGroups;
        return groups.empty() ? "" : groups.back().label;
    }

    std::string code;
    qv::json::Value school;
    qv::test::TempFolder data{"qv_ai_writing"};
    std::unique_ptr<qv::test::ScopedEnv> env;
    std::unique_ptr<Program> program;
};

TEST_F(AiWritingServer, OwnAccountsAndTheSchoolsAccountWriteWithoutNamesOrKeysLeftBehind)
{
    qv::test::AiScript script;
    qv::ai::SchoolAi settings;
    settings.configured = true;
    settings.account.provider = qv::ai::Provider::Local;
    settings.account.baseUrl = script.Url();
    settings.key = kSchoolKey;
    std::string lines;
    for (const auto& [name, value] : qv::ai::SchoolAiVariables(settings, code)) lines += name + "=" + value + "\r";
    AddVariables(lines);
    qv::App& app = SignIn();
    ASSERT_TRUE(app.SchoolAi().configured);
    ASSERT_TRUE(qv::platform::SaveCredential("Quorvale AI: Mine", kOwnKey));
    app.settings.ai_account = {R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})",
        R"({"name":"Mine","provider":"openai","model":"m","baseUrl":")" + script.Url() + R"("})"};

    // A rewrite through the own local account: one undo step, tokens counted once.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"[forename] applies Pupil 1's effort to mathematics.","inputTokens":12,"outputTokens":3})")));
    app.settings.ai_default = "Home";
    const size_t steps = app.undo.undoGroups.size();
    AskRewrite(kTom, "more formal");
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(Maths(kTom).text, "[forename] applies Tom's effort to mathematics.") << app.aiWriting.status;
    EXPECT_EQ(app.undo.undoGroups.size(), steps + 1);
    EXPECT_EQ(UndoLabel(), "AI: more formal");
    ASSERT_TRUE(program->Run([&] { return !Logged("updatetokens").empty(); }));
    ASSERT_EQ(Logged("updatetokens").size(), 1u);
    EXPECT_EQ(Logged("updatetokens")[0].Get("body").GetString("increment"), "15");

    // New text through the school's account, with the school's key.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"[He/She] counts with care."})")));
    app.settings.ai_default = "School AI";
    int row = 0, column = 0;
    ASSERT_TRUE(qv::LocateSection(app.view, kZoe, kMaths, row, column));
    app.aiWriting.kind = qv::ai::WritingKind::NewText;
    app.AimAiWriting(row, column);
    app.aiWriting.sourceText.clear();
    app.aiWriting.instruction = "Tries hard";
    ASSERT_TRUE(app.SendAiText(qv::ai::NewTextPrompt("Tries hard", "Maths", 1, "") + " Zoë Ng.", 1));
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_TRUE(Maths(kZoe).text.ends_with("[He/She] counts with care.")) << Maths(kZoe).text;
    EXPECT_EQ(UndoLabel(), "AI: Tries hard");

    // GroupWriter's wordings through the own key.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"[\"Pupil 1 adds up.\", \"[He/She] adds well.\"]"})")));
    app.settings.ai_default = "Mine";
    std::vector<int> rows;
    for (int32_t student : {kTom, kZoe}) {
        ASSERT_TRUE(qv::LocateSection(app.view, student, kMaths, row, column));
        rows.push_back(row);
    }
    app.AiGroupWriterVariants(rows, column, "Thomas Brown adds up.", true);
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(app.aiWriting.status.rfind("Written for 2 pupils, each in different words (", 0), 0u) << app.aiWriting.status;
    EXPECT_EQ(UndoLabel(), "GroupWriter (AI)");

    // The writing requests; the day's model listings of the own accounts go too.
    std::vector<qv::json::Value> requests = script.Posts();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::string> keys;
    for (const qv::json::Value& request : requests) {
        ExpectNoNames(request.GetString("body"));
        std::string key;
        for (const qv::json::Value& header : request.Get("headers").items)
            if (header.items[1].AsString().find("key-") != std::string::npos) key = header.items[1].AsString();
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"", std::string("Bearer ") + kSchoolKey, std::string("Bearer ") + kOwnKey}));

    // Nothing under the data folder holds either key in the clear.
    program.reset();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Path())) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = qv::test::FileText(entry.path());
        EXPECT_EQ(bytes.find(kSchoolKey), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find(kOwnKey), std::string::npos) << entry.path();
    }
    qv::platform::DeleteCredential("Quorvale AI: Mine");
}

TEST_F(AiWritingServer, AWebSchoolsCreditsWriteOnceAndAreCharged)
{
    school.Set("web", qv::json::MakeBool(true));
    qv::json::Value credits;
    ASSERT_TRUE(qv::json::Parse(R"({"ai_banned":false,"balances":{"included":3,"purchased":10,"gifted":0,"personal":0},)"
                                R"("allowed_tiers":["standard"],"costs":{"standard":2}})", credits));
    school.Set("ai_credits", credits);
    qv::test::ScopedEnv web("QV_WEB_SERVER", (SchoolServer().http + "/v1").c_str());
    qv::App& app = SignIn();
    ASSERT_TRUE(program->Run([&] { return app.credits.known; })) << app.credits.error;
    // A tier the school doesn't allow gives way to the first it does.
    app.settings.ai_credit_tier = "premium";
    app.FetchCredits();
    ASSERT_TRUE(program->Run([&] { return !app.credits.asking; }));
    EXPECT_EQ(app.settings.ai_credit_tier, "standard");
    ASSERT_TRUE(app.UsesSchoolCredits());
    EXPECT_EQ(app.CreditEstimate(1), "about 2 credits");
    EXPECT_EQ(app.CreditEstimate(0), "about 2 credits");
    qv::json::Value answer;
    ASSERT_TRUE(qv::json::Parse(R"({"school":")" + code + R"(","ai_generate":{"text":"[forename] Pupil 1 works )"
                                R"(diligently in mathematics.","input_tokens":30,"output_tokens":20}})", answer));
    ASSERT_TRUE(qv::test::ServerControl(answer));

    const size_t steps = app.undo.undoGroups.size();
    AskRewrite(kTom, "more formal");
    EXPECT_EQ(app.aiWriting.status, "Asking (school credits, standard)...");
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(Maths(kTom).text, "[forename] Tom works diligently in mathematics.") << app.aiWriting.status;
    EXPECT_EQ(app.undo.undoGroups.size(), steps + 1);
    EXPECT_EQ(UndoLabel(), "AI: more formal");
    EXPECT_EQ(app.statusText, "AI: more formal (2 credits).");
    EXPECT_EQ(app.credits.included, 1);
    EXPECT_EQ(app.credits.purchased, 10);

    std::vector<qv::json::Value> asked = Logged("aigenerate");
    ASSERT_EQ(asked.size(), 1u);
    qv::json::Value body;
    ASSERT_TRUE(qv::json::Parse(asked[0].GetString("raw"), body));
    EXPECT_EQ(body.keys, (std::vector<std::string>{"tier", "system", "prompt", "kind", "comments"}));
    EXPECT_EQ(body.GetString("system"), qv::ai::kWritingSystemPrompt);
    EXPECT_EQ(body.GetString("kind"), "rewrite");
    EXPECT_EQ(body.Get("comments").type, qv::json::TypeNumber);
    ExpectNoNames(asked[0].GetString("raw"));
    EXPECT_TRUE(Logged("updatetokens").empty()); // the school server counts them itself
    const qv::json::Value state = qv::test::ServerState(code);
    EXPECT_EQ(state.Get("ai_credits").Get("balances").GetInt("included", -1), 1);

    // Stopped: the answer that still comes changes nothing.
    const std::string before = Maths(kTom).text;
    AskRewrite(kTom, "as a poem");
    app.StopAiWriting();
    ASSERT_TRUE(program->Run([&] { return Logged("aigenerate").size() == 2 && app.client->InFlight() == 0; }));
    program->Frames(3);
    EXPECT_EQ(Maths(kTom).text, before);
    EXPECT_EQ(app.aiWriting.status, "Stopped.");
    EXPECT_EQ(UndoLabel(), "AI: more formal");

    // A refusal is told as the server words it.
    qv::json::Value refuse;
    ASSERT_TRUE(qv::json::Parse(R"({"school":")" + code + R"(","ai_generate_refusal":"The school has run out."})", refuse));
    ASSERT_TRUE(qv::test::ServerControl(refuse));
    AskRewrite(kTom, "more formal");
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(app.aiWriting.status, "The school has run out.");
    EXPECT_EQ(app.statusText, "AI: The school has run out.");
}

TEST_F(AiWritingServer, ATeacherTheSchoolGivesNoAiFindsItGone)
{
    AddVariables("ailevels=3:0");
    qv::App& app = SignIn();
    ASSERT_EQ(app.teacher.id, 3);
    EXPECT_FALSE(app.AiAllowed(1));
    EXPECT_TRUE(app.UsableAiAccounts().empty());
    std::string error;
    EXPECT_FALSE(app.AiReady(&error, 1));
    EXPECT_EQ(error, "The school hasn't given you this much AI (ask the administrator: Admin > School AI).");
    program->Frames(2);
    EXPECT_EQ(app.mcp.protocol->level, 0); // outside assistants are refused
}

// An answer held back by the AI until the teacher has opened another class
// is never written into whoever holds the same row there: Tom is row 1 of
// Owls, and so is Sam of Robins.
TEST_F(AiWritingServer, AnAnswerThatComesAfterAnotherClassOpensIsNotWrittenThere)
{
    qv::App& app = SignIn("aclark", "head-pass");
    qv::test::AiScript script;
    UseHomeAccount(script);
    ASSERT_TRUE(OpenClass(kOwls));
    const std::string tom = Maths(kTom).text, zoe = Maths(kZoe).text;
    const size_t steps = app.undo.undoGroups.size();
    auto heldAnswer = [&](const std::string& text) {
        ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"hold":true,"text":")" + text + R"("})")));
    };
    // Asked in Owls; the question waits at the AI while Robins opens.
    auto askedThenMoved = [&](const std::function<void()>& ask) {
        const size_t asked = script.Posts().size();
        ask();
        ASSERT_TRUE(app.aiWriting.job) << app.aiWriting.status;
        ASSERT_TRUE(program->Run([&] { return script.Posts().size() == asked + 1; }));
        ASSERT_TRUE(OpenClass(kRobins));
        ASSERT_TRUE(script.Release());
        ASSERT_TRUE(WaitForAnswer());
    };
    const std::string notOpen = "The AI's answer was for a pupil who isn't open now (another class or report set "
                                "was opened since), so it wasn't put in.";

    // New text from the menu, meant to go in at once.
    heldAnswer("Pupil 1 tries hard with numbers.");
    askedThenMoved([&] {
        Select(kTom);
        app.AiWriteNewText("Tries hard", false);
    });
    EXPECT_EQ(Maths(kSam).text, "") << "Tom's answer went into Sam's report";
    EXPECT_EQ(app.aiWriting.status, notOpen);
    EXPECT_EQ(app.statusText, std::string("AI: ") + notOpen);
    EXPECT_EQ(app.undo.undoGroups.size(), steps);

    // GroupWriter's wordings for both Owls.
    ASSERT_TRUE(OpenClass(kOwls));
    heldAnswer(R"([\"Pupil 1 adds up.\", \"Pupil 2 adds well.\"])");
    askedThenMoved([&] {
        std::vector<int> rows;
        int row = 0, column = 0;
        for (int32_t student : {kTom, kZoe}) {
            ASSERT_TRUE(qv::LocateSection(app.view, student, kMaths, row, column));
            rows.push_back(row);
        }
        app.AiGroupWriterVariants(rows, column, "Adds up.", true);
    });
    EXPECT_EQ(Maths(kSam).text, "");
    EXPECT_EQ(app.aiWriting.status, notOpen);

    // A whole report: its results wait for Tom alone, and go when the class does.
    ASSERT_TRUE(OpenClass(kOwls));
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"{\"1\": \"Pupil 1 reads.\", \"2\": \"Pupil 1 counts.\"}"})")));
    Select(kTom);
    app.StartAiReport();
    ASSERT_TRUE(WaitForAnswer());
    ASSERT_FALSE(app.aiWriting.reportSections.empty()) << app.aiWriting.status;
    ASSERT_TRUE(OpenClass(kRobins));
    program->Frames(3); // the window drawn on Sam
    EXPECT_TRUE(app.aiWriting.reportSections.empty());
    app.UseAiReportSections(0);
    EXPECT_EQ(Maths(kSam).text, "");

    // AI Copy aimed at Tom closes when Robins opens, and Replace writes nothing.
    ASSERT_TRUE(OpenClass(kOwls));
    Select(kTom);
    int row = 0, column = 0;
    ASSERT_TRUE(qv::LocateSection(app.view, kTom, kMaths, row, column));
    app.AimAiWriting(row, column);
    app.aiWriting.kind = qv::ai::WritingKind::NewText;
    app.aiWriting.answer = "[He/She] counts.";
    app.aiWriting.aiCopyOpen = true;
    ASSERT_TRUE(OpenClass(kRobins));
    EXPECT_FALSE(app.aiWriting.aiCopyOpen);
    app.ApplyAiAnswer(false);
    EXPECT_EQ(Maths(kSam).text, "");

    // Back in Owls nothing was written for Tom or Zoë either.
    ASSERT_TRUE(OpenClass(kOwls));
    EXPECT_EQ(Maths(kTom).text, tom);
    EXPECT_EQ(Maths(kZoe).text, zoe);
}

// The assistant's conversation is about the class it was held in: an answer
// held back by the AI until the teacher has opened another class is never
// read there, so its tool call doesn't write the sentence meant for Tom into
// Sam's report (row 1 of Robins, as Tom is of Owls); the teacher is told
// why, and the next question starts a conversation about Robins.
TEST_F(AiWritingServer, TheAssistantsAnswerAfterAnotherClassOpensRunsNoToolThere)
{
    qv::App& app = SignIn("aclark", "head-pass");
    qv::test::AiScript script;
    UseHomeAccount(script);
    app.assistant.account = "Home";
    ASSERT_TRUE(OpenClass(kOwls));
    Select(kTom);
    const int row = app.pupil, column = app.section;
    const std::string call = R"({"id":"c1","name":"section_set_text","arguments":{"pupil":)" + std::to_string(row + 1)
        + R"(,"section":)" + std::to_string(column + 1) + R"(,"text":"[name] adds up well."}})";
    ASSERT_TRUE(script.Answer({qv::test::AiAnswer(R"({"hold":true,"text":"Pupil 1 is doing well; I'll add a line.",)"
                                                  R"("calls":[)" + call + "]}"),
        qv::test::AiAnswer(R"({"text":"Done."})")}));
    const size_t asked = script.Posts().size();
    app.StartAssistantRequest("How is Tom doing in maths?");
    ASSERT_TRUE(app.assistant.job);
    ASSERT_TRUE(program->Run([&] { return script.Posts().size() == asked + 1; }));

    ASSERT_TRUE(OpenClass(kRobins));
    int samRow = 0, samColumn = 0;
    ASSERT_TRUE(qv::LocateSection(app.view, kSam, kMaths, samRow, samColumn));
    ASSERT_EQ(samRow, row);
    ASSERT_EQ(samColumn, column);
    const std::string sam = Maths(kSam).text;
    const size_t steps = app.undo.undoGroups.size();
    ASSERT_TRUE(script.Release());
    ASSERT_TRUE(program->Run([&] { return !app.assistant.job; }, 60));
    program->Frames(3);
    EXPECT_EQ(Maths(kSam).text, sam) << "Tom's sentence went into Sam's report";
    EXPECT_EQ(app.undo.undoGroups.size(), steps);
    EXPECT_EQ(script.Posts().size(), asked + 1) << "the conversation went on in Robins";
    ASSERT_FALSE(app.assistant.lines.empty());
    for (const qv::AssistantLine& line : app.assistant.lines)
        EXPECT_EQ(line.text.find("doing well"), std::string::npos) << line.text;
    EXPECT_EQ(app.assistant.lines.back().kind, qv::AssistantLine::Note);
    EXPECT_EQ(app.assistant.lines.back().text, "Stopped: another class or report set was opened, so the next "
                                               "question starts a new conversation about it.");
    EXPECT_FALSE(app.assistant.conversation);

    // The next question: a conversation of its own, about Robins.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"Pupil 1 is new to the class."})")));
    app.StartAssistantRequest("How is Sam doing?");
    ASSERT_TRUE(program->Run([&] { return !app.assistant.job; }, 60));
    const std::string body = script.Posts().back().GetString("body");
    EXPECT_EQ(body.find("doing in maths"), std::string::npos) << "the old question went again: " << body;
    EXPECT_NE(body.find("Robins"), std::string::npos) << body;
    EXPECT_EQ(body.find("Owls"), std::string::npos) << body;
    ExpectNoNames(body);
    EXPECT_EQ(app.assistant.lines.back().text, "Sam is new to the class.");
    EXPECT_EQ(Maths(kSam).text, sam);

    // Back in Owls, Tom's section wasn't written either.
    ASSERT_TRUE(OpenClass(kOwls));
    EXPECT_EQ(app.assistant.lines.back().text, "Another class or report set was opened, so the next question "
                                               "starts a new conversation about it.");
    EXPECT_EQ(Maths(kTom).text.find("adds up well"), std::string::npos);
}

// The status line's word of an answer on its way goes with it: the next
// teacher to sign in isn't told that the last one's text is being written,
// and Stop takes it back too.
TEST_F(AiWritingServer, TheStatusOfAnAnswerOnItsWayGoesWithIt)
{
    qv::App& app = SignIn();
    qv::test::AiScript script;
    UseHomeAccount(script);
    const std::string writing = "AI: writing new text (Tries hard)...";
    auto ask = [&] {
        ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"hold":true,"text":"Pupil 1 tries hard."})")));
        const size_t asked = script.Posts().size();
        Select(kTom);
        app.AiWriteNewText("Tries hard", false);
        ASSERT_TRUE(app.aiWriting.job) << app.aiWriting.status;
        ASSERT_EQ(app.statusText, writing);
        ASSERT_TRUE(program->Run([&] { return script.Posts().size() == asked + 1; }));
    };

    ASSERT_NO_FATAL_FAILURE(ask());
    app.StopAiWriting();
    EXPECT_NE(app.statusText, writing);
    ASSERT_TRUE(script.Release());

    ASSERT_NO_FATAL_FAILURE(ask());
    ASSERT_TRUE(program->SignOut());
    EXPECT_NE(app.statusText, writing);
    ASSERT_TRUE(script.Release());
    ASSERT_TRUE(program->SignIn(qv::test::SchoolLogin("aclark", code), "head-pass"));
    program->Frames(3);
    EXPECT_EQ(app.statusText.find("AI: writing"), std::string::npos) << app.statusText;
}

// Signing out forgets every question, answer and result of the AI that holds
// a pupil's words; the assistant's answer that comes afterwards is dropped,
// so the next teacher finds none of it.
TEST_F(AiWritingServer, SigningOutForgetsTheAiAndDropsAnAnswerOnItsWay)
{
    qv::App& app = SignIn();
    qv::test::AiScript script;
    UseHomeAccount(script);
    app.assistant.account = "Home";

    // A whole report's results waiting in their window, and the rewrite in AI Copy.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"text":"{\"1\": \"Pupil 1 reads.\"}"})")));
    Select(kTom);
    app.StartAiReport();
    ASSERT_TRUE(WaitForAnswer());
    ASSERT_FALSE(app.aiWriting.reportSections.empty()) << app.aiWriting.status;
    app.aiWriting.aiCopyOpen = true;
    // The assistant's answer held back until after sign-out.
    ASSERT_TRUE(script.Answer(qv::test::AiAnswer(R"({"hold":true,"text":"Pupil 1 is doing well."})")));
    app.StartAssistantRequest("How is Tom doing in maths?");
    ASSERT_TRUE(app.assistant.job);
    ASSERT_TRUE(program->Run([&] { return script.Posts().size() == 2; }));

    ASSERT_TRUE(program->SignOut());
    EXPECT_TRUE(app.assistant.lines.empty());
    EXPECT_FALSE(app.assistant.conversation);
    EXPECT_FALSE(app.assistant.job);
    EXPECT_EQ(app.assistant.question, "");
    EXPECT_TRUE(app.aiWriting.reportSections.empty());
    EXPECT_EQ(app.aiWriting.status, "");
    EXPECT_EQ(app.aiWriting.sourceText, "");
    EXPECT_FALSE(app.aiWriting.aiCopyOpen);
    EXPECT_FALSE(app.aiMenu.reportOpen);

    ASSERT_TRUE(script.Release());
    ASSERT_TRUE(program->SignIn(qv::test::SchoolLogin("aclark", code), "head-pass"));
    program->Frames(5);
    EXPECT_TRUE(app.assistant.lines.empty());
    EXPECT_TRUE(app.aiWriting.reportSections.empty());
}

} // namespace
