// The application object's start-up, frames and shut-down on a host with no
// window, with its files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "app/app.h"
#include "imgui_internal.h"
#include "maintenance/icons.h"
#include "mcp/app_mcp_state.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using qv::test::FileText;

// Each test calls Init itself, so that it can first change settings or start options that Init
// reads. A test that gets through Init ends with Shutdown or destroys the ImGui context by hand,
// or that context would still be current when the next test starts.
class AppRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "Settings");
        qv::platform::SetDataFolderOverride(folder.Path());
        // The App member is built before SetUp runs, so before the data folder is redirected; its
        // settings path is therefore set by hand here.
        app.settingsPath = folder / "Settings" / "settings.ini";
    }
    void TearDown() override { qv::platform::SetDataFolderOverride({}); }
    fs::path LayoutIni() const { return folder / "Settings" / "layout.ini"; }
    // A failed ASSERT returns from this helper only: the calling test carries on, though it is
    // marked as failed.
    void WriteLayoutIni() const { ASSERT_TRUE(qv::test::WriteWholeFile(LayoutIni(), "[Window][Old]\nPos=1,1\n")); }

    // Members are destroyed in reverse order: the program goes first, then the host it points to,
    // then the folder holding its files.
    qv::test::TempFolder folder{"qv_app_test"};
    qv::HeadlessHost host{382, 432};
    qv::App app;
};

TEST_F(AppRun, StartsDrawsFramesAndShutsDownSavingLayoutVersion3)
{
    ASSERT_TRUE(app.Init(&host));
    EXPECT_EQ(app.host, &host);
    EXPECT_EQ(app.layoutIniPath, LayoutIni().string());
    EXPECT_EQ(host.title, "Quorvale (release 0.1.0)");
    EXPECT_EQ(app.school.licence, app.demoSchool.licence);

    for (int i = 0; i < 3; i++)
        app.Frame();
    EXPECT_EQ(host.frames, 3);
    EXPECT_FALSE(app.inFrame);
    EXPECT_EQ(app.frameCount, 3u);

    // Shutdown destroys the ImGui context, so ImGui state has to be checked before this call and
    // the saved files after it.
    app.Shutdown();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    std::string saved = FileText(app.settingsPath);
    EXPECT_NE(saved.find("layout_version=3"), std::string::npos) << saved;
    // The UI library writes its window layout as the context goes.
    EXPECT_TRUE(fs::exists(LayoutIni()));
}

// The window shows first; the icons' textures, whose first one makes a
// software renderer build its pipeline, come with the second frame.
TEST_F(AppRun, IconTexturesAreMadeAfterTheFirstFrame)
{
    ASSERT_TRUE(app.Init(&host));
    const char* names[] = {"management", "group", "save", "print", "spellcheck", "help", "quit", "internet", "demo"};
    // Looked at while held, so that looking makes nothing.
    auto made = [&] {
        qv::icons::HoldTextures(true);
        int n = 0;
        // A missing icon and one whose texture is still invalid both count as not made.
        for (const char* name : names)
            if (qv::icons::Icon* icon = qv::icons::Texture(name); icon && icon->texture != ImTextureID_Invalid)
                n++;
        qv::icons::HoldTextures(false);
        return n;
    };
    app.Frame();
    EXPECT_EQ(made(), 0);
    EXPECT_TRUE(app.busyThisFrame) << "the next frame comes at once";
    app.Frame();
    // Only more than none is asked for, so the test doesn't depend on how many icons one frame
    // makes.
    EXPECT_GT(made(), 0);
    app.Shutdown();
}

TEST_F(AppRun, LayoutIniOfAnOlderVersionIsThrownAwayAndOfTheCurrentOneKept)
{
    struct Case {
        int version;
        bool kept;
    };
    for (Case c : {Case{2, false}, Case{0, false}, Case{3, true}}) {
        // Written afresh each round, because Init deletes the file in the rounds for versions 2
        // and 0, and version 3 needs one to keep.
        WriteLayoutIni();
        qv::HeadlessHost window; // outlives the program, whose downloads may still wake it
        qv::App fresh;
        fresh.settingsPath = app.settingsPath;
        fresh.settings.layout_version = c.version;
        ASSERT_TRUE(fresh.Init(&window));
        EXPECT_EQ(fs::exists(LayoutIni()), c.kept) << "layout_version " << c.version;
        EXPECT_EQ(fresh.settings.layout_version, 3);
        ImGui::DestroyContext(); // without Shutdown, so nothing is written back
    }
}

TEST_F(AppRun, TheTutorialWindowReadsTheLayoutButWritesNothing)
{
    WriteLayoutIni();
    std::string before = FileText(LayoutIni());
    app.startOptions.guest = true;
    app.settings.layout_version = 2; // would throw the layout away in a normal run
    ASSERT_TRUE(app.Init(&host));
    // With no file name ImGui neither loads nor saves a layout by itself, so destroying the
    // context leaves the file as it was.
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
    EXPECT_EQ(host.title, "Quorvale (release 0.1.0) - tutorial window (nothing here is kept)");
    app.Frame();
    app.Shutdown();
    EXPECT_EQ(FileText(LayoutIni()), before);
    // SetUp only names this file and never creates it, so its absence shows that Shutdown saved no
    // settings.
    EXPECT_FALSE(fs::exists(app.settingsPath));
}

TEST_F(AppRun, ShutdownAnswersQueuedBridgeRequestsAsClosing)
{
    ASSERT_TRUE(app.Init(&host));
    std::future<qv::mcp::Reply> answer;
    {
        // The braces release the lock before Shutdown, which empties this same queue. The future
        // is taken now because the item is no longer in the queue afterwards.
        std::lock_guard<std::mutex> hold(app.mcp.state->lock);
        app.mcp.state->queue.push_back(std::make_shared<qv::mcp::RequestQueue::Item>());
        answer = app.mcp.state->queue.back()->reply.get_future();
    }
    app.Shutdown();
    // get() waits for the reply: a promise destroyed unanswered would throw here, and one kept but
    // never answered would block the test.
    qv::platform::HttpResponse response = answer.get().response;
    EXPECT_EQ(response.status, 503);
    EXPECT_NE(response.body.find("The program is closing."), std::string::npos);
    EXPECT_TRUE(app.mcp.state->closing);
    EXPECT_TRUE(app.mcp.state->queue.empty());
}

// A host whose backends never start.
class NoBackendsHost : public qv::Host {
public:
    bool InitBackends() override { return false; }
    void ShutdownBackends() override {}
    void BeginFrame() override {}
    void Present(const float*) override {}
    float DpiScale() override { return 1; }
    void SetDarkTitleBar(bool) override {}
    void SetTitleBarColours(int, int, int) override {}
    void SetTitle(const std::string&) override {}
    void RequestClose() override {}
    qv::HostRect CenteredRect(int, int) override { return {}; }
    qv::HostRect WindowRect() override { return {}; }
    qv::HostRect RestoreRect() override { return {}; }
    bool WasMaximised() override { return false; }
    void AnimateTo(const qv::HostRect&, float, bool) override {}
    bool IsAnimating() override { return false; }
    void SetResizable(bool) override {}
    bool ReducedMotion() override { return false; }
    void Wake() override {}
    ImTextureID CreateTexture(const unsigned char*, int, int) override { return ImTextureID_Invalid; }
    void ReleaseTexture(ImTextureID) override {}
    bool BeginCapture(int, int, std::function<void(const unsigned char*, int)>) override { return false; }
    void EndCapture() override {}
};

TEST_F(AppRun, InitFailsWhenTheBackendsDontStart)
{
    NoBackendsHost broken;
    EXPECT_FALSE(app.Init(&broken));
    // Init has already created the context when the backends fail, and Shutdown isn't called here,
    // so the test destroys it.
    ImGui::DestroyContext();
}

TEST_F(AppRun, UnclaimedDropsAreClearedWithAMessageOnTheThirdFrame)
{
    ASSERT_TRUE(app.Init(&host));
    app.drop.files = {"photo.png"};
    app.Frame();
    app.Frame();
    // Dropped files stay for two whole frames, giving a window the chance to claim them; the third
    // frame clears them and sets the message.
    EXPECT_FALSE(app.drop.files.empty());
    EXPECT_TRUE(app.statusText.empty());
    app.Frame();
    EXPECT_TRUE(app.drop.files.empty());
    EXPECT_EQ(app.statusText,
        "Drop a picture onto a pupil's details, a teacher or class in Admin, or School details, to use it there.");
    app.Shutdown();
}

TEST_F(AppRun, ClearColourFollowsTheStyle)
{
    // Set before Init, the theme needs no flag; changed while running, it goes with themeChanged,
    // and the next frame shows the new colour. The first channel goes from 32/255, about 0.13, to
    // 243/255, about 0.95.
    app.settings.theme = 2; // dark
    ASSERT_TRUE(app.Init(&host));
    app.Frame();
    EXPECT_FLOAT_EQ(host.lastClear[0], 32.0f / 255.0f);
    app.settings.theme = 1;
    app.themeChanged = true;
    app.Frame();
    EXPECT_FLOAT_EQ(host.lastClear[0], 243.0f / 255.0f);
    EXPECT_FLOAT_EQ(host.lastClear[3], 1.0f);
    app.Shutdown();
}

TEST_F(AppRun, PerformanceOverlayDrawsWithoutDisturbingTheFrame)
{
    app.settings.show_performance = true;
    ASSERT_TRUE(app.Init(&host));
    for (int i = 0; i < 130; i++) // more frames than the ring holds
        app.Frame();
    EXPECT_EQ(app.frameCount, 130u);
    // The lookup needs the live context, so it comes before Shutdown; it gives null for a window
    // that was never drawn.
    EXPECT_NE(ImGui::FindWindowByName("##performance"), nullptr);
    app.Shutdown();
}

} // namespace
