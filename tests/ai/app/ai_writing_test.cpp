// AI writing on a small class made by hand: what the school allows, the
// refusals, one request to a local account of the stand-in AI service, and
// answers into the sections with their undo steps.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ai/actions.h"
#include "ai/prompts.h"
#include "ai/provider.h"
#include "app/app.h"
#include "core/text.h"
#include "editor/word_lists.h"
#include "editor/grid_text.h"
#include "editor/markup_context.h"
#include "editor/styled_runs.h"
#include "tests/ai/app/small_class.h"
#include "tests/support/ai_service.h"
#include "tests/support/support.h"

namespace qv {
namespace {

class AiWriting : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseSmallClass(app);
        app.settings.two_spaces = false;
        app.settings.ai_account = {R"({"name":"Home","provider":"local","model":"m","baseUrl":"http://127.0.0.1:9/v1"})"};
        app.credentials.licence = "Oak";
        app.aiWriting.hidden = {1, 2, 3}; // as if every pupil went out hidden
    }
    Section& At(int row, int index) { return app.view.rows[size_t(row)].sections[size_t(index)]; }
    std::string UndoLabel() const { return app.undo.undoGroups.empty() ? "" : app.undo.undoGroups.back().label; }
    void Ask(ai::WritingKind kind, int row, int section, std::string source, std::string instruction)
    {
        AiWritingState& w = app.aiWriting;
        w.kind = kind;
        w.pupil = row;
        w.section = section;
        w.sourceText = std::move(source);
        w.selectionOnly = false;
        w.instruction = std::move(instruction);
        w.applyWhenDone = true;
        w.aiCopyOpen = false;
    }
    void Answer(const std::string& text, const std::string& note = "1 credit")
    {
        ai::Reply reply;
        reply.ok = true;
        reply.text = text;
        app.HandleAiAnswer(reply, note);
    }
    // The one account, "Home", is the script's, its answers whole.
    void UseLocalAccount(const test::AiScript& script)
    {
        app.settings.ai_account = {
            R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})"};
        app.settings.ai_default = "Home";
        app.settings.ai_stream = false;
    }
    // Polls as frames do until the request is answered.
    void Finish()
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (app.aiWriting.job && std::chrono::steady_clock::now() < until) {
            app.PollAiWriting();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(app.aiWriting.job);
    }

    App app;
};

TEST_F(AiWriting, TheSchoolsLevelsAndAccounts)
{
    auto& vars = app.schoolData.details.variables;
    app.signedIn = true;
    app.credentials.login = "bjones";
    app.teacher.id = 7;
    EXPECT_TRUE(app.AiAllowed(3)); // nothing set: everyone has everything
    vars["ailevels"] = "7:1,8:0";
    EXPECT_TRUE(app.AiAllowed(1));
    EXPECT_FALSE(app.AiAllowed(2));
    vars["ailevels"] = "8:0";
    vars["aidefault"] = "2";
    EXPECT_TRUE(app.AiAllowed(2));
    EXPECT_FALSE(app.AiAllowed(3));
    app.teacher.id = 8;
    EXPECT_FALSE(app.AiAllowed(1));
    EXPECT_TRUE(app.UsableAiAccounts().empty()); // not even their own
    app.credentials.login = "OAK"; // the administrator: everything
    EXPECT_TRUE(app.AiAllowed(3));

    // On the web service with AI turned off, nobody has any.
    app.webSchool = true;
    app.credits.banned = true;
    EXPECT_TRUE(app.AiAllowed(0));
    EXPECT_FALSE(app.AiAllowed(1));
    app.credits.banned = false;

    // The school's account first, once it is set up; own accounts as allowed.
    app.credentials.login = "bjones";
    app.teacher.id = 7;
    auto names = [&] {
        std::vector<std::string> out;
        for (const ai::Account& a : app.UsableAiAccounts()) out.push_back(a.name);
        return out;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"Home"});
    vars["aiprovider"] = "openai"; // no key: not set up
    EXPECT_EQ(names(), std::vector<std::string>{"Home"});
    vars["aiprovider"] = "local";
    EXPECT_EQ(names(), (std::vector<std::string>{"School AI", "Home"}));
    vars["aiown"] = "0";
    EXPECT_EQ(names(), std::vector<std::string>{"School AI"});
    // Read again when the licence code changes too.
    app.credentials.licence = "Elm";
    app.SchoolAi();
    EXPECT_TRUE(app.schoolAiSource.starts_with("Elm\x1F"));
}

TEST_F(AiWriting, RefusalsBeforeAnythingIsSent)
{
    app.signedIn = true;
    app.credentials.login = "bjones";
    app.teacher.id = 3;
    auto& vars = app.schoolData.details.variables;
    std::string error;
    vars["aidefault"] = "1";
    EXPECT_FALSE(app.AiReady(&error, 2));
    EXPECT_EQ(error, "The school hasn't given you this much AI (ask the administrator: Admin > School AI).");
    EXPECT_TRUE(app.AiReady(&error, 1));
    app.aiWriting.creditsBusy = true;
    EXPECT_FALSE(app.AiReady(&error, 1));
    EXPECT_EQ(error, "The AI is still working on the last request.");
    app.aiWriting.creditsBusy = false;
    app.settings.ai_account.clear();
    EXPECT_FALSE(app.AiReady(&error, 1));
    EXPECT_EQ(error, "There's no AI account yet: add one in View > AI assistants.");
    EXPECT_FALSE(app.SendAiText("Hi", 1));
    EXPECT_EQ(app.aiWriting.status, "There's no AI account yet: add one in View > AI assistants.");
    vars["aiown"] = "0";
    EXPECT_FALSE(app.AiReady(&error, 1));
    EXPECT_EQ(error, "The school's AI isn't set up yet: ask the administrator (Admin > School AI).");
    app.webSchool = true;
    app.credits.known = true;
    app.credits.banned = true;
    vars["aidefault"] = "3";
    EXPECT_FALSE(app.AiReady(&error, 0));
    EXPECT_EQ(error, "The school doesn't use AI.");

    // A cloud account without a key in the store is refused by name.
    test::TempFolder data("qv_ai_writing");
    test::ScopedEnv folder("QV_DATA_DIR", data.Utf8().c_str());
    app.settings.ai_account = {R"({"name":"Work","provider":"openai","model":"m"})"};
    vars["aiown"] = "1";
    app.credits = {};
    EXPECT_FALSE(app.SendAiText("Hi", 1));
    EXPECT_EQ(app.aiWriting.status, "There's no key for Work: store one in View > AI assistants.");
}

TEST_F(AiWriting, CreditsOnlyOnAWebSchoolWithKnownUnbannedCredits)
{
    app.signedIn = true;
    app.webSchool = true;
    app.credits.known = true;
    app.credits.allowedTiers = {"standard", "careful"};
    app.credits.costs = {{"careful", 4}};
    EXPECT_FALSE(app.UsesSchoolCredits()); // no client
    EXPECT_EQ(app.CreditEstimate(3), "");
}

TEST_F(AiWriting, AnswersIntoTheSection)
{
    // A rewrite of the whole section: one undo step named for the action.
    At(0, 0).text = "[He/She] is good.";
    Ask(ai::WritingKind::Rewrite, 0, 0, "[He/She] is good.", "more formal");
    Answer("```text\n[He/She] performs well, Pupil 2 agrees.\n```");
    EXPECT_EQ(At(0, 0).text, "[He/She] performs well, Ben agrees.");
    EXPECT_EQ(UndoLabel(), "AI: more formal");
    EXPECT_EQ(app.statusText, "AI: more formal (1 credit).");

    // Changed meanwhile: never written over.
    At(0, 0).text = "Typed since.";
    Answer("[He/She] is fine.");
    EXPECT_EQ(At(0, 0).text, "Typed since.");
    EXPECT_EQ(app.aiWriting.status, "The section has changed since: use Add to the end, or copy what you want.");
    EXPECT_TRUE(app.aiWriting.aiCopyOpen);
    // Add to the end still works: trailing spaces go, one separator.
    At(0, 0).text = "Typed since.   ";
    app.ApplyAiAnswer(false);
    EXPECT_EQ(At(0, 0).text, "Typed since. [He/She] is fine.");

    // Plain names or pronouns for a text with codes: not put in.
    At(1, 0).text = "[forename] reads.";
    Ask(ai::WritingKind::Rewrite, 1, 0, "[forename] reads.", "as a poem");
    Answer("Ben reads, he does.");
    EXPECT_EQ(At(1, 0).text, "[forename] reads.");
    EXPECT_EQ(app.aiWriting.status, "The AI wrote the pupil's name or pronouns as plain words, so it would read "
                                    "wrongly for other pupils: check it first.");
    EXPECT_TRUE(app.aiWriting.aiCopyOpen);
    EXPECT_FALSE(app.aiWriting.applyWhenDone);

    Ask(ai::WritingKind::Rewrite, 1, 0, "[forename] reads.", "x");
    Answer("  ");
    EXPECT_EQ(app.aiWriting.status, "The AI's answer had no text in it. Try again.");
    ai::Reply failed;
    failed.error = "The AI service refused.";
    app.HandleAiAnswer(failed, "");
    EXPECT_EQ(app.statusText, "AI: The AI service refused.");

    // A selection replaced only while it is unchanged; a second Replace follows what was stored.
    At(2, 1).text = "One. Two. Three.";
    Ask(ai::WritingKind::Rewrite, 2, 1, "Two.", "shorter");
    app.aiWriting.selectionOnly = true;
    app.aiWriting.selectionStart = 5;
    app.aiWriting.selectionEnd = 9;
    Answer("2!");
    EXPECT_EQ(At(2, 1).text, "One. 2! Three.");
    app.aiWriting.answer = "II.";
    app.ApplyAiAnswer(true);
    EXPECT_EQ(At(2, 1).text, "One. II. Three.");
    At(2, 1).text = "One. Xx. Three.";
    app.ApplyAiAnswer(true);
    EXPECT_EQ(app.aiWriting.status, "The section has changed since: use Add to the end, or copy what you want.");
}

TEST_F(AiWriting, NewTextLandsAtTheEndOfTheSentence)
{
    using Case = std::tuple<std::string, int, bool, std::string>;
    const Case cases[] = {
        {"First sentence here.   Second one.", 3, true, "First sentence here. New. Second one."},
        {"Start.", 0, true, "New. Start."},
        {"Line one\nLine two", 6, true, "Line one New.\nLine two"},
        {"Ends with spaces   ", 0, false, "Ends with spaces New."},
        {"Ends with a break\n", 0, false, "Ends with a break\nNew."},
        {"", 0, false, "New."},
    };
    for (const auto& [text, caret, atCaret, want] : cases) {
        At(0, 1).text = text;
        Ask(ai::WritingKind::NewText, 0, 1, "", "Tries hard");
        app.aiWriting.selectionOnly = atCaret;
        app.aiWriting.selectionStart = app.aiWriting.selectionEnd = caret;
        Answer("New.");
        EXPECT_EQ(At(0, 1).text, want) << text;
        EXPECT_EQ(UndoLabel(), "AI: Tries hard");
    }
    app.settings.two_spaces = true;
    At(0, 1).text = "A.";
    Ask(ai::WritingKind::NewText, 0, 1, "", "Average");
    Answer("B.");
    EXPECT_EQ(At(0, 1).text, "A.  B.");
}

TEST_F(AiWriting, GroupWriterWordingsGoRoundAndSkipLockedRows)
{
    app.view.past = false;
    At(0, 0).text = "Old.";
    app.aiWriting.kind = ai::WritingKind::Variants;
    app.aiWriting.variantRows = {0, 1, 2};
    app.aiWriting.variantSection = 0;
    app.aiWriting.variantReplace = false;
    Answer(R"(["Pupil 1 is kind.", "[He/She] is helpful."])");
    EXPECT_EQ(At(0, 0).text, "Old. Anna is kind.");
    EXPECT_EQ(At(1, 0).text, "[He/She] is helpful.");
    EXPECT_EQ(At(2, 0).text, "Anna is kind."); // the first wording again
    EXPECT_EQ(UndoLabel(), "GroupWriter (AI)");
    EXPECT_EQ(app.aiWriting.status, "Written for 3 pupils; the AI gave only 2 wordings, so some pupils share one (1 credit).");
    const size_t steps = app.undo.undoGroups.size();

    // A locked row is skipped and not counted; one pupil has no plural.
    app.view.past = true;
    Answer(R"(["A."])");
    EXPECT_EQ(app.undo.undoGroups.size(), steps);
    EXPECT_EQ(app.aiWriting.status, "Written for 0 pupils, each in different words (1 credit).");
    app.view.past = false;
    app.aiWriting.variantRows = {1};
    app.aiWriting.variantReplace = true;
    Answer(R"(["Fresh."])", "");
    EXPECT_EQ(At(1, 0).text, "Fresh.");
    EXPECT_EQ(app.aiWriting.status, "Written for 1 pupil, each in different words ().");
    Answer("");
    EXPECT_EQ(app.aiWriting.status, "The AI's answer had no text in it. Try again.");
}

// One request to a local account: no key header, no pupil's name, and the
// answer written back with the names restored.
TEST_F(AiWriting, ALocalAccountIsAskedWithoutAKeyOrNames)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"text":"Pupil 1 is a most diligent reader."})")));
    app.settings.ai_account = {R"({"name":"Home","provider":"local","model":"m","baseUrl":")" + script.Url() + R"("})"};
    app.settings.ai_default = "Nobody";
    At(0, 0).text = "Anna Smith reads well.";
    Ask(ai::WritingKind::Rewrite, 0, 0, At(0, 0).text, "more formal");
    ASSERT_TRUE(app.AiReady(nullptr, 1));
    ASSERT_TRUE(app.SendAiText("Rewrite: Anna Smith reads well. Smith, Anna. Ben.", 1));
    EXPECT_EQ(app.aiWriting.status, "Asking Home...");
    std::string error;
    EXPECT_FALSE(app.AiReady(&error, 1));
    EXPECT_EQ(error, "The AI is still working on the last request.");
    ASSERT_NO_FATAL_FAILURE(Finish());
    EXPECT_EQ(At(0, 0).text, "Anna is a most diligent reader.");
    EXPECT_EQ(UndoLabel(), "AI: more formal");
    ASSERT_EQ(script.Requests().size(), 1u);
    const json::Value request = script.Requests()[0];
    const std::string body = request.GetString("body");
    EXPECT_NE(body.find("Rewrite: Pupil 1 reads well. Pupil 1. Pupil 2."), std::string::npos) << body;
    for (const char* name : {"Anna", "Smith", "Ben", "Price"}) EXPECT_EQ(body.find(name), std::string::npos) << name;
    for (const json::Value& header : request.Get("headers").items) {
        const std::string name = ToLower(header.items[0].AsString());
        EXPECT_NE(name, "authorization");
        EXPECT_NE(name, "x-api-key");
    }

    // Stop drops the request; nothing comes of it.
    ASSERT_TRUE(app.SendAiText("Again.", 1));
    app.StopAiWriting();
    EXPECT_FALSE(app.aiWriting.job);
    EXPECT_EQ(app.aiWriting.status, "Stopped.");
}

// The menu's commands: what they take as the target, and their refusals.
TEST_F(AiWriting, RewritingTakesTheSectionOrTheSelectionAndAnEmptySectionNeedsNewText)
{
    app.signedIn = true;
    app.credentials.login = "bjones";
    app.teacher.id = 7;
    auto& vars = app.schoolData.details.variables;
    app.pupil = 0;
    app.section = 0;

    // Empty: at level 1 refused with the "write something first" sentence, nothing sent.
    vars["aidefault"] = "1";
    app.AiRewriteToFitAttainment();
    EXPECT_EQ(app.aiWriting.status, "The school lets you rewrite text with AI, not write new text: write something "
                                    "first.");
    EXPECT_EQ(app.statusText, app.aiWriting.status);
    EXPECT_FALSE(app.aiWriting.job);
    // At level 2 it becomes new text from the attainment.
    vars["aidefault"] = "2";
    app.AiRewriteToFitAttainment();
    EXPECT_EQ(app.aiWriting.kind, ai::WritingKind::NewText);
    EXPECT_EQ(app.aiWriting.instruction, "to fit the attainment");
    EXPECT_EQ(app.statusText, "AI: writing from the attainment...");
    ASSERT_TRUE(app.aiWriting.job);
    app.StopAiWriting();

    // A bare caret: the whole section is rewritten, but new text goes at the caret.
    At(0, 0).text = "Reads well. Writes neatly.";
    app.pageEditor.writing = true;
    app.pageEditor.section = 0;
    app.typing.caret = app.typing.anchor = 11;
    app.AiRewrite("more formal", false);
    EXPECT_FALSE(app.aiWriting.selectionOnly);
    EXPECT_EQ(app.aiWriting.sourceText, "Reads well. Writes neatly.");
    EXPECT_EQ(app.statusText, "AI: rewriting more formal...");
    app.StopAiWriting();
    app.AiWriteNewText("Tries hard", false);
    EXPECT_TRUE(app.aiWriting.selectionOnly);
    EXPECT_EQ(app.aiWriting.selectionStart, 11);
    EXPECT_EQ(app.aiWriting.sourceText, "");
    EXPECT_EQ(app.statusText, "AI: writing new text (Tries hard)...");
    app.StopAiWriting();
    // A selection: only it.
    app.typing.anchor = 0;
    app.AiRewrite("shorter", false);
    EXPECT_TRUE(app.aiWriting.selectionOnly);
    EXPECT_EQ(app.aiWriting.sourceText, "Reads well.");
    EXPECT_EQ(app.statusText, "AI: rewriting the highlighted text shorter...");
    app.StopAiWriting();
    // Blank text is not rewritten.
    app.pageEditor.writing = false;
    At(0, 0).text = " \n ";
    app.AiRewrite("shorter", false);
    EXPECT_EQ(app.aiWriting.status, "There's no text to rewrite: write some first, or use Write new text.");
    EXPECT_FALSE(app.aiWriting.job);
    // Level 1 writes no new text at all.
    vars["aidefault"] = "1";
    app.AiWriteNewText("Tries hard", false);
    EXPECT_EQ(app.aiWriting.status, "The school hasn't given you this much AI (ask the administrator: Admin > School AI).");
}

TEST_F(AiWriting, AnotherTeachersSubjectGivesNoAssessmentInTheHiddenMode)
{
    At(1, 1).assessment = Assessment::Above;
    const std::string words = app.AiAssessmentText(1, 1);
    EXPECT_NE(words.find("above the expected standard"), std::string::npos) << words;
    app.view.layout.parts.insert(app.view.layout.parts.begin() + 1, page::Part{});
    app.view.layout.parts[1].kind = page::kTitle;
    app.view.layout.parts[1].subject = 20;
    app.view.lockedSubjects = {20};
    app.view.lockMode = kLockHidden;
    app.view.ownForm = 9;
    app.view.pupils[1].form = 4;
    ASSERT_TRUE(app.view.IsOthersSection(1, 1));
    EXPECT_EQ(app.AiAssessmentText(1, 1), "");
    app.view.lockMode = kLockReadOnly;
    EXPECT_EQ(app.AiAssessmentText(1, 1), words);
    app.view.lockMode = kLockHidden;
    app.view.pupils[1].form = 9; // the teacher's own class
    EXPECT_EQ(app.AiAssessmentText(1, 1), words);
    EXPECT_EQ(app.AiAssessmentText(5, 0), "");
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The whole report: one request, the answers waiting to be ticked, and the
// ticked ones written as one undo step that one Undo takes back.
TEST_F(AiWriting, AWholeReportIsWrittenFromTheTickedSectionsAsOneStep)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    test::AiScript script;
    UseLocalAccount(script);
    app.pupil = 0;
    At(0, 0).text = "Anna reads.";
    At(0, 1).text = "Anna counts.";
    At(0, 0).result = "Anna tries hard."; // the teacher's note: the name goes out hidden

    // Every section written: nothing is sent.
    app.aiMenu.onlyEmpty = true;
    app.StartAiReport();
    EXPECT_TRUE(app.aiMenu.reportOpen);
    EXPECT_EQ(app.aiWriting.status,
        "Every section already has text. Untick \"Only the empty sections\" to write them all again.");
    EXPECT_TRUE(script.Requests().empty());

    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"text":"{\"1\": \"Pupil 1 reads widely.\", \"Section 2\": \"[He/She] counts well.\", \"7\": \"Nowhere.\"}"})")));
    app.aiMenu.onlyEmpty = false;
    app.StartAiReport();
    ASSERT_TRUE(app.aiWriting.job) << app.aiWriting.status;
    ASSERT_NO_FATAL_FAILURE(Finish());
    EXPECT_TRUE(app.aiWriting.status.starts_with("Done (")) << app.aiWriting.status;
    EXPECT_TRUE(app.aiWriting.status.ends_with("): untick any you don't want, then use them.")) << app.aiWriting.status;
    EXPECT_EQ(app.aiWriting.reportSections,
        (std::map<int, std::string>{{0, "Anna reads widely."}, {1, "[He/She] counts well."}, {6, "Nowhere."}}));
    EXPECT_EQ(At(0, 0).text, "Anna reads.") << "nothing changes until used";
    const std::string body = script.Requests()[0].GetString("body");
    EXPECT_EQ(body.find("Anna"), std::string::npos) << body;

    const size_t steps = app.undo.undoGroups.size();
    app.UseAiReportSections(0);
    EXPECT_EQ(At(0, 0).text, "Anna reads widely.");
    EXPECT_EQ(At(0, 1).text, "[He/She] counts well.");
    EXPECT_EQ(app.aiWriting.status, "Done: 2 sections written. Undo puts them back.") << "section 7 isn't in the layout";
    EXPECT_EQ(app.undo.undoGroups.size(), steps + 1);
    EXPECT_EQ(UndoLabel(), "AI: whole report");
    EXPECT_TRUE(app.aiWriting.reportSections.empty());
    app.undo.Undo();
    EXPECT_EQ(At(0, 0).text, "Anna reads.");
    EXPECT_EQ(At(0, 1).text, "Anna counts.");
}

// A grid section goes as its readable text, for the AI to read, and is
// never written: an answer for it is neither offered nor used.
TEST_F(AiWriting, AGridSectionIsReadButNeverWritten)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    ReportSection effort;
    effort.subject = 30;
    effort.title = "Effort";
    effort.grid = true;
    page::Part grid;
    grid.kind = page::kGrid;
    grid.subject = 30;
    app.view.layout.parts.push_back(grid);
    app.view.layout.sections.push_back(effort);
    const std::string ticks = "\tBelow\tAt\rListening\t~x\t=x";
    for (ReportRow& row : app.view.rows)
        row.sections.resize(3);
    At(0, 2).text = ticks;

    test::AiScript script;
    UseLocalAccount(script);
    app.pupil = 0;
    app.aiMenu.onlyEmpty = false;
    ASSERT_TRUE(script.Answer(test::AiAnswer(R"({"text":"{\"1\": \"Reads.\", \"3\": \"Tries hard.\"}"})")));
    app.StartAiReport();
    ASSERT_TRUE(app.aiWriting.job) << app.aiWriting.status;
    ASSERT_NO_FATAL_FAILURE(Finish());
    const std::string body = script.Requests()[0].GetString("body");
    EXPECT_EQ(grid::ReadableText(ticks), "Listening: At\n");
    EXPECT_NE(body.find("Section 3: Effort - already written\\n  Assessment: nothing recorded.\\n  Text: Listening: At"),
        std::string::npos) << body;
    EXPECT_EQ(body.find("~x"), std::string::npos) << "the grid's own text isn't sent";
    EXPECT_EQ(app.aiWriting.reportSections, (std::map<int, std::string>{{0, "Reads."}}));

    // Even an answer for it that reached the list leaves the grid alone.
    app.aiWriting.reportSections[2] = "Tries hard.";
    app.aiWriting.reportTicks[2] = true;
    app.UseAiReportSections(0);
    EXPECT_EQ(At(0, 0).text, "Reads.");
    EXPECT_EQ(At(0, 2).text, ticks);
    EXPECT_EQ(app.aiWriting.status, "Done: 1 section written. Undo puts them back.");
}

// An unticked answer leaves its section alone.
TEST_F(AiWriting, AnUntickedWholeReportAnswerIsLeftOut)
{
    At(0, 0).text = "Kept.";
    AiWritingState& w = app.aiWriting;
    w.kind = ai::WritingKind::WholeReport;
    app.AimAiWriting(0, -1);
    Answer(R"([{"section": 1, "text": "New one."}, {"section": 2, "text": "New two."}])");
    ASSERT_EQ(w.reportTicks, (std::map<int, bool>{{0, true}, {1, true}}));
    w.reportTicks[0] = false;
    app.UseAiReportSections(0);
    EXPECT_EQ(At(0, 0).text, "Kept.");
    EXPECT_EQ(At(0, 1).text, "New two.");
    EXPECT_EQ(w.status, "Done: 1 section written. Undo puts them back.");

    w.kind = ai::WritingKind::WholeReport;
    Answer("Nothing numbered here.");
    EXPECT_EQ(w.status, "The AI's answer had no sections in it. Try again.");
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// A class whose names are ordinary words too: what reaches the AI keeps the
// ordinary words as they are, and only the placeholders that went out come
// back as names.
TEST_F(AiWriting, NamesThatAreOrdinaryWordsAreHiddenWithoutGarblingTheText)
{
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    const char* names[][2] = {{"Will", "Good"}, {"Rose", "Brown"}, {"Grace", "Hope"}, {"Bill", "Mark"},
        {"Summer", "Shaw"}, {"Anna", "O'Brien"}};
    app.view.pupils.clear();
    app.view.rows.clear();
    for (auto& name : names) {
        ReportPupil p;
        p.forename = name[0];
        p.surname = name[1];
        app.view.pupils.push_back(p);
        app.view.rows.emplace_back().sections.resize(2);
    }
    spelling::LoadWordList(app.dictionary, "will\ngood\nrose\nbrown\ngrace\nhope\nbill\nmark\nsummer\nshaw\nhas\nmade\n"
                                           "progress\nneed\nto\nthe\nin\nand\nher\nhis\n");
    test::AiScript script;
    UseLocalAccount(script);
    ASSERT_TRUE(script.Answer(test::AiAnswer(
        R"({"text":"Pupil 1 has made good progress and [he/she] will need to mark Pupil 6's work. Pupil 4 helps."})")));
    At(0, 0).text = "Will has made good progress. [He/She] will need to mark the bill with Anna O\xE2\x80\x99" "Brien "
                    "in the summer, as Grace Hope and Rose do.";
    app.pupil = 0;
    app.section = 0;
    app.AiRewrite("more formal", false);
    ASSERT_TRUE(app.aiWriting.job) << app.aiWriting.status;
    ASSERT_NO_FATAL_FAILURE(Finish());
    const std::vector<json::Value> posts = script.Posts();
    ASSERT_EQ(posts.size(), 1u);
    const std::string sent = posts[0].GetString("body");
    EXPECT_NE(sent.find("Pupil 1 has made good progress. [He/She] will need to mark the bill with Pupil 6 in the "
                        "summer, as Pupil 3 and Pupil 2 do."), std::string::npos) << sent;
    for (const char* name : {"Will", "Good", "Rose", "Grace", "Hope", "O'Brien", "O\xE2\x80\x99" "Brien", "Anna"})
        EXPECT_EQ(sent.find(name), std::string::npos) << name << " in " << sent;
    // Pupil 4 never went out: it stays as the AI wrote it, in no child's name.
    EXPECT_EQ(At(0, 0).text, "Will has made good progress and [he/she] will need to mark Anna's work. Pupil 4 helps.");
}

// The AI Copy window opened by an answer that wasn't put in offers the
// action that answer was asked with, so Perform action asks it again.
TEST_F(AiWriting, AiCopyOpenedByARefusedAnswerShowsItsAction)
{
    const std::vector<std::string> actions = ai::OfferedActions(app.schoolData.details.actions);
    ASSERT_GT(actions.size(), 3u);
    const std::string action = actions[3];
    At(1, 0).text = "[forename] reads.";
    Ask(ai::WritingKind::Rewrite, 1, 0, "[forename] reads.", action);
    app.aiMenu.copyAction = 0;
    Answer("Ben reads, he does.");
    ASSERT_TRUE(app.aiWriting.aiCopyOpen);
    EXPECT_EQ(actions[size_t(app.aiMenu.copyAction)], action);
    // The same when the section changed meanwhile.
    app.aiWriting.aiCopyOpen = false;
    app.aiMenu.copyAction = 0;
    Ask(ai::WritingKind::Rewrite, 1, 0, "Something else.", actions[2]);
    Answer("[forename] reads a lot.");
    ASSERT_TRUE(app.aiWriting.aiCopyOpen);
    EXPECT_EQ(app.aiMenu.copyAction, 2);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The name code the writing prompt teaches the AI prints the name the
// pupil is called by, whichever way round the class lists names.
TEST_F(AiWriting, TheWritingPromptsNameCodeReadsAsThePupilIsCalled)
{
    ReportPupil& p = app.view.pupils[0];
    p.forename = "Thomas";
    p.surname = "Brown";
    p.knownAs = "Tom";
    size_t names = 0;
    for (bool surnameFirst : {true, false}) {
        const MarkupContext context = markup::BuildContext(app.view, app.school, 0, 0, surnameFirst);
        for (const std::string& tag : ai::PupilMarkupTags(ai::kWritingSystemPrompt)) {
            if (tag.find('/') != std::string::npos)
                continue;
            EXPECT_EQ(markup::PlainText("[" + tag + "] reads.", context), "Tom reads.") << tag;
            names++;
        }
    }
    EXPECT_GT(names, 0u);
}

} // namespace
} // namespace qv
