// The bridge as the application runs it: the access level from the settings
// and the school's AI policy, the token, starting, moving and stopping the
// local server without waiting on requests, and the undo steps, status and
// log of what an AI does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "app/app.h"
#include "core/base64.h"
#include "core/json.h"
#include "output/bitmap_png.h"
#include "school/demo_school.h"
#include "mcp/app_mcp_state.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";

class AppBridge : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "Settings");
        qv::platform::SetDataFolderOverride(folder.Path());
        app.settingsPath = folder / "Settings" / "settings.ini";
        app.settings.mcp_access = 2;
        app.settings.mcp_port = qv::test::FreePort();
        app.settings.mcp_token = kToken;
    }
    void TearDown() override
    {
        if (app.mcp.state && !app.mcp.state->closing)
            app.Shutdown();
        qv::platform::SetDataFolderOverride({});
    }
    bool Listening(int port)
    {
        return app.mcp.server && app.mcp.server->running && app.mcp.server->port == port;
    }
    // A request posted on its own thread, as an assistant would: status and body.
    std::future<std::pair<int, std::string>> Post(std::string body, int port = 0, std::string token = "")
    {
        int to = port ? port : app.settings.mcp_port;
        if (token.empty())
            token = app.settings.mcp_token;
        return std::async(std::launch::async, [body, to, token] {
            int status = 0;
            std::string answer, error;
            qv::platform::PostToLocalServer(to, "/mcp", {{"Authorization", "Bearer " + token}}, body, status, answer, error);
            return std::make_pair(status, answer);
        });
    }
    void WaitForQueued(size_t n)
    {
        for (int i = 0; i < 500; i++) {
            {
                std::lock_guard<std::mutex> hold(app.mcp.state->lock);
                if (app.mcp.state->queue.size() >= n)
                    return;
            }
            std::this_thread::sleep_for(10ms);
        }
        FAIL() << "nothing was queued";
    }
    // A command that changes one number, recorded as an undo step.
    void AddChangingCommand(const std::string& name, bool ok = true)
    {
        qv::mcp::cmd::Command c;
        c.name = name;
        c.title = "Change " + name;
        c.run = [this, ok](const qv::mcp::cmd::Args&) {
            int before = counter++;
            int after = counter;
            app.undo.Record("step", [this, before] { counter = before; }, [this, after] { counter = after; }, {});
            return qv::mcp::cmd::Result{ok, ok ? "" : "That section is locked."};
        };
        app.commands.commands.push_back(std::move(c));
    }
    std::string Call(const std::string& tool)
    {
        auto answer = Post("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"" + tool + "\"}}");
        WaitForQueued(1);
        app.PumpMcp();
        return answer.get().second;
    }

    qv::test::TempFolder folder{"qv_app_bridge"};
    qv::HeadlessHost host{382, 432};
    qv::App app;
    int counter = 0;
};

TEST_F(AppBridge, AccessFromTheSettingsIsClampedAndOffStartsNothing)
{
    struct Case {
        int stored;
        int level;
    };
    for (Case c : {Case{7, 3}, Case{1, 1}, Case{-1, 0}, Case{0, 0}}) {
        app.settings.mcp_access = c.stored;
        if (!app.mcp.state)
            ASSERT_TRUE(app.Init(&host));
        else
            app.ApplyMcp();
        EXPECT_EQ(app.mcp.protocol->level, c.level) << c.stored;
        EXPECT_EQ(Listening(app.settings.mcp_port), c.level > 0) << c.stored;
        EXPECT_EQ(app.settings.mcp_access, c.stored); // kept as stored
    }
}

TEST_F(AppBridge, TheTutorialWindowNeverListens)
{
    app.startOptions.guest = true;
    ASSERT_TRUE(app.Init(&host));
    EXPECT_FALSE(app.mcp.server);
}

TEST_F(AppBridge, AShortTokenIsReplacedAndSavedForTheOwnerOnlyAndAWholeOneKept)
{
    app.settings.mcp_token = kToken.substr(1);
    ASSERT_TRUE(app.Init(&host));
    const std::string made = app.settings.mcp_token;
    ASSERT_EQ(made.size(), 48u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos) << made;
    std::string saved = qv::test::FileText(app.settingsPath);
    EXPECT_NE(saved.find("mcp_token=" + made), std::string::npos);
#ifndef _WIN32
    struct stat info;
    ASSERT_EQ(stat(app.settingsPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    // The new token is in force: the old one is refused.
    EXPECT_EQ(Post("{}", 0, kToken.substr(1)).get().first, 401);
    // Any 48 characters are kept as they are.
    app.settings.mcp_token = std::string(48, 'Z');
    app.ApplyMcp();
    EXPECT_EQ(app.settings.mcp_token, std::string(48, 'Z'));
}

TEST_F(AppBridge, APortChangeRestartsAndTheSameSettingsLeaveTheServerAlone)
{
    ASSERT_TRUE(app.Init(&host));
    auto* first = app.mcp.server->state.get();
    app.ApplyMcp();
    EXPECT_EQ(app.mcp.server->state.get(), first);
    int old = app.settings.mcp_port;
    app.settings.mcp_port = qv::test::FreePort();
    app.ApplyMcp();
    EXPECT_TRUE(Listening(app.settings.mcp_port));
    auto answered = Post("{\"id\":1,\"method\":\"ping\"}", old);
    EXPECT_EQ(answered.get().first, 0); // nothing on the old port
    EXPECT_EQ(app.mcp.error, "");
}

TEST_F(AppBridge, APortInUseIsKeptAsTheErrorForTheAccessWindow)
{
    qv::platform::SocketFailure failure;
    qv::platform::SocketHandle taken = qv::platform::ListenOnLoopback(app.settings.mcp_port, 1, failure);
    ASSERT_NE(taken, qv::platform::kNoSocket);
    ASSERT_TRUE(app.Init(&host));
    EXPECT_EQ(app.mcp.error,
        "Port " + std::to_string(app.settings.mcp_port) + " is being used by another program: choose another.");
    EXPECT_FALSE(app.mcp.server->running);
    qv::platform::CloseSocket(taken);
}

// Moving the port or turning access off joins the server's threads; one of
// them waiting for this thread would keep it waiting up to 300 s.
TEST_F(AppBridge, MovingThePortOrTurningAccessOffWithARequestWaitingNeverBlocks)
{
    ASSERT_TRUE(app.Init(&host));
    for (bool off : {false, true}) {
        auto waiting = Post("{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"ping\"}");
        WaitForQueued(1);
        if (off)
            app.settings.mcp_access = 0;
        else
            app.settings.mcp_port = qv::test::FreePort();
        auto applied = std::async(std::launch::async, [this] { app.ApplyMcp(); });
        ASSERT_EQ(applied.wait_for(20s), std::future_status::ready) << (off ? "turning off" : "moving") << " waited";
        // The request queued before the change still got its real answer.
        EXPECT_EQ(waiting.get(), std::make_pair(200, std::string("{\"jsonrpc\":\"2.0\",\"id\":9,\"result\":{}}")));
    }
    EXPECT_FALSE(app.mcp.server->running);
}

TEST_F(AppBridge, ApplyingWhileARequestIsAnsweredWaitsForTheNextFrame)
{
    ASSERT_TRUE(app.Init(&host));
    qv::mcp::cmd::Command off;
    off.name = "test.access_off";
    off.title = "Access off";
    off.run = [this](const qv::mcp::cmd::Args&) {
        app.settings.mcp_access = 0;
        app.ApplyMcp(); // from inside a request: must not stop the server under it
        return qv::mcp::cmd::Result{true, "Off."};
    };
    app.commands.commands.push_back(off);
    std::string answer = Call("test_access_off");
    EXPECT_NE(answer.find("Off."), std::string::npos) << answer;
    EXPECT_TRUE(app.mcp.server->running);
    app.Frame(); // the deferred call
    EXPECT_FALSE(app.mcp.server->running);
}

TEST_F(AppBridge, TheSchoolsAiPolicyStopsAndStartsTheServerOnTheNextFrame)
{
    ASSERT_TRUE(app.Init(&host));
    app.Frame();
    EXPECT_TRUE(app.mcp.server->running);
    app.schoolData.details.variables["aidefault"] = "2";
    app.Frame();
    EXPECT_FALSE(app.mcp.server->running);
    EXPECT_EQ(app.mcp.protocol->level, 0);
    app.schoolData.details.variables["aidefault"] = "3";
    app.Frame();
    EXPECT_TRUE(Listening(app.settings.mcp_port));
    EXPECT_EQ(app.mcp.protocol->level, 2);
}

TEST_F(AppBridge, AQueuedRequestIsAnsweredByTheNextFrame)
{
    ASSERT_TRUE(app.Init(&host));
    auto answer = Post("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":"
                       "\"2025-06-18\",\"clientInfo\":{\"name\":\"probe\",\"version\":\"1\"}}}");
    WaitForQueued(1);
    app.Frame();
    auto [status, body] = answer.get();
    EXPECT_EQ(status, 200);
    qv::json::Value reply;
    ASSERT_TRUE(qv::json::Parse(body, reply)) << body;
    const qv::json::Value& result = reply.GetExact("result");
    EXPECT_EQ(result.GetExact("protocolVersion").AsString(), "2025-06-18");
    EXPECT_EQ(qv::json::ToText(result.GetExact("serverInfo")), "{\"name\":\"quorvale\",\"title\":\"Quorvale\",\"version\":\"0.1.0\"}");
    std::string instructions = result.GetExact("instructions").AsString();
    EXPECT_EQ(instructions.substr(0, 21), "This is Quorvale, a p");
    EXPECT_NE(instructions.find("\n\nWrite report text"), std::string::npos);
    EXPECT_NE(instructions.find("\"[knownas] has worked hard"), std::string::npos);
    EXPECT_EQ(app.mcp.protocol->clientName, "probe 1");
}

TEST_F(AppBridge, AiChangesCloseTogetherAreOneUndoStepAndAFailureShowsInTheStatusBar)
{
    ASSERT_TRUE(app.Init(&host));
    AddChangingCommand("test.a");
    AddChangingCommand("test.b");
    AddChangingCommand("test.locked", false);
    Call("test_a");
    Call("test_b"); // within 2 s of the last change
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    const std::string merged = app.undo.undoGroups.back().label;
    EXPECT_TRUE(merged.starts_with("AI: ") && merged.ends_with(" changes")) << merged; // the count label
    app.mcp.lastChange = qv::SteadySeconds() - 3; // the next comes 3 s later
    Call("test_a");
    ASSERT_EQ(app.undo.undoGroups.size(), 2u);
    EXPECT_EQ(app.undo.undoGroups.back().label, "AI: Change test.a");
    EXPECT_EQ(app.statusText, "AI: Change test.a");
    std::string answer = Call("test_locked");
    EXPECT_NE(answer.find("\"isError\":true"), std::string::npos) << answer;
    EXPECT_EQ(app.statusText, "AI: Change test.locked - That section is locked.");
    EXPECT_TRUE(app.undo.Undo());
    EXPECT_TRUE(app.undo.Undo());
    EXPECT_EQ(counter, 0); // both steps undone, the merged one whole
}

// A client asking for many full-width pages: each frame takes its share
// and no more, the window goes on drawing, and every picture comes whole.
TEST_F(AppBridge, ManyPicturesAreAnsweredOverSeveralFramesAndEachComesWhole)
{
    ASSERT_TRUE(app.Init(&host));
    app.view = qv::MakeDemoReportSetView();
    app.signInScreen = qv::SignInScreen::SignedIn;
    std::vector<std::future<std::pair<int, std::string>>> answers;
    for (int i = 0; i < 8; i++) // more than a frame takes, with four pictures waiting at most
        answers.push_back(Post("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
                               "\"view_report\",\"arguments\":{\"pupil\":3,\"page\":2,\"width\":2048}}}"));
    WaitForQueued(answers.size());
    app.PumpMcp();
    EXPECT_TRUE(app.mcp.pending);
    EXPECT_TRUE(app.IsBusy()); // the loop doesn't sleep on what is left
    {
        std::lock_guard<std::mutex> hold(app.mcp.state->lock);
        EXPECT_FALSE(app.mcp.state->queue.empty());
    }
    int frames = 1;
    auto answered = [&] {
        for (auto& a : answers)
            if (a.wait_for(0ms) != std::future_status::ready)
                return false;
        return true;
    };
    for (; !answered() && frames < 100000; frames++) {
        app.Frame();
        if (!app.mcp.pending)
            std::this_thread::sleep_for(5ms); // waiting on pictures being encoded: the loop would sleep until woken
    }
    EXPECT_GT(frames, 2);
    for (auto& a : answers) {
        auto [status, body] = a.get();
        ASSERT_EQ(status, 200);
        qv::json::Value reply;
        ASSERT_TRUE(qv::json::Parse(body, reply));
        const qv::json::Value& image = reply.GetExact("result").GetExact("content").items.at(1);
        ASSERT_EQ(image.GetExact("mimeType").AsString(), "image/png");
        std::string png;
        ASSERT_TRUE(qv::Base64Decode(image.GetExact("data").AsString(), png));
        qv::render::Bitmap picture;
        ASSERT_TRUE(qv::render::DecodePng(png, picture));
        EXPECT_EQ(picture.width, 2048);
    }
    EXPECT_EQ(app.mcp.protocol->PicturesPending(), 0);
}

TEST_F(AppBridge, TheLogKeepsTheLast500Calls)
{
    ASSERT_TRUE(app.Init(&host));
    for (int i = 0; i < 501; i++)
        app.LogMcp({"probe", "call " + std::to_string(i), "ok", true});
    ASSERT_EQ(app.mcp.log.size(), 500u);
    EXPECT_EQ(app.mcp.log.front().call, "call 1");
    EXPECT_EQ(app.mcp.log.back().call, "call 500");
    EXPECT_EQ(app.mcp.log.back().time.size(), 8u); // "%H:%M:%S"
}

TEST_F(AppBridge, ShutDownAnswersQueuedRequestsAndRefusesLaterOnes)
{
    ASSERT_TRUE(app.Init(&host));
    auto waiting = Post("{\"id\":1,\"method\":\"ping\"}");
    WaitForQueued(1);
    app.Shutdown();
    auto [status, body] = waiting.get();
    EXPECT_EQ(status, 503);
    EXPECT_NE(body.find("The program is closing."), std::string::npos);
    EXPECT_FALSE(app.mcp.server->running);
}

} // namespace

// script_run for an assistant: any script file at the Files level, by name
// in the scripts folder or not; refused below it, and while a script is
// paused in the console.
TEST_F(AppBridge, AnAssistantAtTheFilesLevelRunsScriptsAnywhereAndNothingBelowIt)
{
    app.settings.mcp_access = 3;
    ASSERT_TRUE(app.Init(&host));
    app.view = qv::MakeDemoReportSetView();
    app.signInScreen = qv::SignInScreen::SignedIn;
    fs::path scripts = folder / "Settings" / "scripts";
    ASSERT_TRUE(qv::test::WriteWholeFile(scripts / "tidy.luau", "report.pupil.next{}\n"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "Settings" / "outside.luau", "report.pupil.next{}\n"));
    const std::string full = (folder / "Settings" / "outside.luau").string();
    auto run = [&](const std::string& path) {
        auto answer = Post("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"script_run\","
                           "\"arguments\":{\"path\":" + qv::json::Quote(path) + "}}}");
        WaitForQueued(1);
        app.PumpMcp();
        return answer.get().second;
    };
    int pupil = app.pupil;
    EXPECT_NE(run("tidy").find("Running tidy."), std::string::npos);
    app.Frame(); // the run itself comes in the next frame
    EXPECT_EQ(app.pupil, pupil + 1);
    EXPECT_NE(run("../outside").find("Running ../outside."), std::string::npos);
    // The answer is JSON: a Windows path's backslashes come doubled in it.
    const std::string said = qv::json::Quote("Running " + full + ".");
    const std::string answer = run(full);
    EXPECT_NE(answer.find(said.substr(1, said.size() - 2)), std::string::npos) << answer;

    // Paused in the console: no other script runs.
    app.OpenScriptConsole();
    app.SetConsoleText("local a = 1\nlocal b = 2\n", "");
    app.DebugScript(true);
    app.Frame();
    ASSERT_TRUE(app.scripts.Paused());
    EXPECT_NE(run("tidy").find("A script can't run another script."), std::string::npos);
    app.StopDebugging();

    app.settings.mcp_access = 2;
    app.ApplyMcp();
    std::string refused = run("tidy");
    EXPECT_NE(refused.find("needs AI access set to Files"), std::string::npos) << refused;
}
