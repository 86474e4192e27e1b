// The administrator's AI windows against the school server: the school's AI
// settings saved into the variables without touching the others, and the
// rewrite actions saved, refused for a teacher.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ai/actions.h"
#include "ai/school_ai.h"
#include "app/app.h"
#include "layout/layout_text.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "server/request.h"
#include "tests/support/app_program.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// Each test signs real Program objects in to a running server, with a school made up for that test
// and a temporary data folder. SetUp prepares all this but signs nobody in, so that a test can
// choose who comes first.
class AiSettingsServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp early and the test body isn't run, but TearDown still is, so it
        // must cope with members that were never filled.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("ais");
        school = qv::test::MadeUpSchool(code);
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        env = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        ASSERT_TRUE(qv::test::LoadSchool(school));
    }
    void TearDown() override
    {
        // The program goes first, while its server address and data folder are still in place.
        program.reset();
        env.reset();
        qv::platform::SetDataFolderOverride({});
    }
    // Starts a new Program and signs in. The reference points into it and is dead once program is
    // reset or replaced. The assignment builds the new Program before it destroys the old one, so
    // the tests reset program themselves between two users.
    qv::App& SignIn(const std::string& login, const std::string& password)
    {
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        EXPECT_TRUE(program->SignIn(login, password)) << program->app.signInMessage;
        return program->app;
    }
    // Asks the server itself, so the tests see what was stored and not what the app believes.
    std::string ServerVariables() const
    {
        return qv::test::ServerState(code).Get("details").GetString("variables");
    }
    // Another administrator's change, straight to the server.
    void ChangeVariablesElsewhere(const std::string& variables) const
    {
        const qv::legacy::Request body = qv::legacy::Request::WithLogin(code, "office-pass").AddText("vars", variables);
        const qv::platform::HttpClientResult r = qv::platform::HttpPost(SchoolServer().http + "/live/updatedetails",
            body.Body(), "application/json", 10000, {});
        // A failed ASSERT leaves only this method; the test that called it goes on and is marked
        // as failed.
        ASSERT_NE(r.body.find("\"ok\""), std::string::npos) << r.body;
    }

    std::string code;
    qv::json::Value school;
    qv::test::TempFolder data{"qv_ai_settings"};
    std::unique_ptr<qv::test::ScopedEnv> env;
    std::unique_ptr<Program> program;
};

TEST_F(AiSettingsServer, SchoolAiSavesSevenPairsIntoTheFreshVariablesAndTeachersReadThem)
{
    qv::App& app = SignIn(code, "office-pass");
    qv::SchoolAiWindowState& w = app.schoolAiWindow;
    w.open = true;
    // Makes the window take the school's settings afresh when the next frames are drawn.
    w.loaded = false;
    program->Frames(2);
    ASSERT_TRUE(w.loaded);
    EXPECT_TRUE(w.keyInput.empty());

    // Anthropic without a key is refused before anything is sent.
    w.providerChosen = true;
    w.edit.account.provider = qv::ai::Provider::Anthropic;
    w.edit.account.model = "claude-x";
    app.SaveSchoolAi();
    EXPECT_EQ(w.message, "The school's account needs a key (or choose none).");
    EXPECT_FALSE(w.saving);

    // Meanwhile another administrator changes the other variables.
    const std::string elsewhere = "studentadd=1\rreport_font=Arial";
    ChangeVariablesElsewhere(elsewhere);

    w.edit.key = "sk-school-1234";
    w.edit.defaultLevel = 1;
    w.edit.levels = {{3, 2}};
    app.SaveSchoolAi();
    // The call only starts the request. The reply is dealt with as frames run, which is why Run
    // goes on until saving is false.
    EXPECT_TRUE(w.saving);
    ASSERT_TRUE(program->Run([&] { return !w.saving; }));
    EXPECT_EQ(w.message, "");
    EXPECT_FALSE(w.open);
    EXPECT_EQ(app.statusText, "The school's AI settings are saved: teachers get them when they next sign in.");
    // The expected variables are built from what was edited, with configured set as a save does,
    // and merged into the other administrator's text. An exact match shows that both changes are
    // there and nothing else moved.
    qv::ai::SchoolAi saved = w.edit;
    saved.configured = true;
    EXPECT_EQ(ServerVariables(), qv::MergeVariables(elsewhere, qv::ai::SchoolAiVariables(saved, code)));
    EXPECT_EQ(ServerVariables().find("sk-school-1234"), std::string::npos) << "the key goes scrambled";
    EXPECT_TRUE(app.SchoolAi().configured) << "the details were read again";
    EXPECT_EQ(app.SchoolAi().key, "sk-school-1234");

    // A teacher signing in gets them.
    program.reset();
    qv::App& teacher = SignIn(qv::test::SchoolLogin("bjones", code), "teacher-pass");
    const qv::ai::SchoolAi& read = teacher.SchoolAi();
    EXPECT_TRUE(read.configured);
    EXPECT_EQ(read.account.provider, qv::ai::Provider::Anthropic);
    EXPECT_EQ(read.levels, (std::map<int, int>{{3, 2}}));
    // The teacher may use level 2 but not 3, which agrees with the entry {3, 2} saved above and
    // not with the default level of 1.
    EXPECT_TRUE(teacher.AiAllowed(2));
    EXPECT_FALSE(teacher.AiAllowed(3));
    // The School AI window isn't the teacher's: it closes by itself.
    teacher.schoolAiWindow.open = true;
    program->Frames(1);
    EXPECT_FALSE(teacher.schoolAiWindow.open);
}

TEST_F(AiSettingsServer, ActionsSaveForTheAdministratorAndATeacherIsToldWhy)
{
    std::vector<qv::ai::Action> actions = {{true, "more formally"}, {false, "more kindly"}};
    const std::string text = qv::ai::FormatActions(actions);

    qv::App& teacher = SignIn(qv::test::SchoolLogin("bjones", code), "teacher-pass");
    teacher.SaveAiActions(text);
    ASSERT_TRUE(program->Run([&] { return !teacher.aiActionsForm.saving; }));
    EXPECT_TRUE(teacher.aiActionsForm.message.starts_with("It wasn't saved: ")) << teacher.aiActionsForm.message;
    // Something must follow the fixed opening, so that the teacher gets a reason; its wording is
    // the server's affair.
    EXPECT_GT(teacher.aiActionsForm.message.size(), std::string("It wasn't saved: ").size());
    // The refusal has to hold on the server too, not just in the teacher's window.
    EXPECT_NE(qv::test::ServerState(code).Get("details").GetString("actions"), text);

    program.reset();
    qv::App& app = SignIn(code, "office-pass");
    app.SaveAiActions(text);
    // The form's saving flag drops on success and on failure alike, so the message must be checked
    // to tell them apart.
    ASSERT_TRUE(program->Run([&] { return !app.aiActionsForm.saving; }));
    EXPECT_EQ(app.aiActionsForm.message, "Saved.");
    EXPECT_EQ(app.schoolData.details.actions, text) << "the menus offer the new list at once";
    EXPECT_EQ(qv::test::ServerState(code).Get("details").GetString("actions"), text);
}

} // namespace
