// The main loop and start-up on the host with no window: how many frames are
// drawn when, what the command line does to the settings, and a whole run.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/main_loop.h"
#include "core/today.h"
#include "imgui_internal.h"
#include "platform/data_folder_lock.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

class MainLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        qv::platform::SetDataFolderOverride(dir); // nothing lands in the real home folder
        app = std::make_unique<qv::App>();
        app->settingsPath = dir / "settings.ini";
        // The day's downloads count as done: one finishing would wake the loop.
        app->settings.banks_checked = app->settings.icons_checked = app->settings.dictionary_checked = qv::Today();
        app->settings.layouts_checked = qv::Today();
        app->settings.ai_models_checked = qv::Today(); // its fetch finishing would wake the loop too
        host.SetTitle("");
    }
    void TearDown() override
    {
        if (started)
            app->Shutdown();
        app.reset();
        qv::platform::SetDataFolderOverride({});
    }
    void Start()
    {
        qv::ConnectWindow(*app, host);
        ASSERT_TRUE(app->Init(&host));
        started = true;
    }

    qv::test::TempFolder temp{"qv_loop"};
    fs::path dir = temp.Path();
    std::unique_ptr<qv::App> app;
    qv::HeadlessHost host;
    bool started = false;
};

} // namespace

TEST_F(MainLoopTest, ThreeQuietFramesFollowTheFrameOfAnInputThenOneFramePerWait)
{
    Start();
    std::vector<int> framesAtWait;
    host.onWait = [&](int) {
        framesAtWait.push_back(host.frames);
        if (framesAtWait.size() == 1)
            host.Queue(qv::HeadlessHost::Event::Input);
        if (framesAtWait.size() == 5)
            host.Queue(qv::HeadlessHost::Event::Close);
    };
    qv::RunMainLoop(*app, host);

    ASSERT_EQ(framesAtWait.size(), 5u);
    EXPECT_EQ(framesAtWait[0], 3);     // start-up counts as quiet passes
    EXPECT_EQ(framesAtWait[1], 3 + 4); // the input's frame and three more
    EXPECT_EQ(framesAtWait[2], 8);     // then one per idle wait
    EXPECT_EQ(framesAtWait[3], 9);
    EXPECT_EQ(framesAtWait[4], 10);
    for (int timeout : host.waits)
        EXPECT_EQ(timeout, app->IdleTimeoutMs());
}

// The UI library takes a press and its release a frame each, so input that
// comes at once is taken over several frames: the loop sleeps only once all
// of it is taken, and three quiet frames follow the frame that took the last.
// Here a touchpad's triple tap, three presses and releases together.
TEST_F(MainLoopTest, InputTheUiLibraryHoldsBackIsAllTakenBeforeTheLoopSleeps)
{
    Start();
    std::vector<int> framesAtWait;
    std::vector<size_t> heldAtWait;
    int takenAt = -1, clicks = 0;
    host.onWait = [&](int) {
        framesAtWait.push_back(host.frames);
        heldAtWait.push_back(ImGui::GetCurrentContext()->InputEventsQueue.size());
        if (framesAtWait.size() == 1) {
            host.Queue(qv::HeadlessHost::Event::Input);
            ImGuiIO& io = ImGui::GetIO();
            for (int i = 0; i < 3; i++) {
                io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
                io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
            }
        } else {
            host.Queue(qv::HeadlessHost::Event::Close);
        }
    };
    host.onPresent = [&] {
        clicks = std::max(clicks, int(ImGui::GetIO().MouseClickedCount[ImGuiMouseButton_Left]));
        if (framesAtWait.size() == 1 && takenAt < 0 && ImGui::GetCurrentContext()->InputEventsQueue.empty())
            takenAt = host.frames;
    };
    qv::RunMainLoop(*app, host);

    ASSERT_EQ(framesAtWait.size(), 2u);
    EXPECT_EQ(heldAtWait[0], 0u);
    EXPECT_EQ(heldAtWait[1], 0u) << "the loop slept with input the UI library hadn't taken";
    EXPECT_EQ(clicks, 3);
    ASSERT_GT(takenAt, framesAtWait[0] + 4); // the triple tap takes more frames than three quiet ones
    EXPECT_EQ(framesAtWait[1], takenAt + 3);
}

TEST_F(MainLoopTest, AWakeCountsAsAnEvent)
{
    Start();
    std::vector<int> framesAtWait;
    host.onWait = [&](int) {
        framesAtWait.push_back(host.frames);
        if (framesAtWait.size() == 1)
            host.Wake();
        else
            host.Queue(qv::HeadlessHost::Event::Close);
    };
    qv::RunMainLoop(*app, host);
    ASSERT_EQ(framesAtWait.size(), 2u);
    EXPECT_EQ(framesAtWait[1] - framesAtWait[0], 4);
}

TEST_F(MainLoopTest, NeverSleepsWhileSomethingIsBusy)
{
    app->settings.continuous_redraw = true;
    Start();
    host.onPresent = [&] {
        if (host.frames == 30)
            host.Queue(qv::HeadlessHost::Event::Close);
    };
    qv::RunMainLoop(*app, host);
    EXPECT_EQ(host.frames, 30);
    EXPECT_TRUE(host.waits.empty());
}

TEST_F(MainLoopTest, NeverSleepsWhileTheWindowAnimates)
{
    Start();
    host.AnimateTo({0, 0, 800, 600}, 0.5f, false); // 30 frames at 60 a second
    host.onWait = [&](int) { host.Queue(qv::HeadlessHost::Event::Close); };
    qv::RunMainLoop(*app, host);
    EXPECT_GE(host.frames, 30);
    EXPECT_EQ(host.WindowRect(), (qv::HostRect{0, 0, 800, 600}));
}

TEST_F(MainLoopTest, DrawsNothingWhileMinimised)
{
    Start();
    host.minimised = true;
    host.onMinimisedWait = [&] {
        EXPECT_EQ(host.frames, 0);
        if (host.minimisedWaits == 3)
            host.minimised = false;
    };
    host.onWait = [&](int) { host.Queue(qv::HeadlessHost::Event::Close); };
    qv::RunMainLoop(*app, host);
    EXPECT_EQ(host.minimisedWaits, 3);
    EXPECT_EQ(host.frames, 3);
}

TEST_F(MainLoopTest, DroppedFilesReachTheApplicationOnlyWhileItRuns)
{
    Start();
    qv::appRunning = false;
    host.Queue(qv::HeadlessHost::Event::FilesDropped, {"/tmp/a.png"});
    host.DrainEvents();
    EXPECT_TRUE(app->drop.files.empty());

    qv::appRunning = true;
    host.Queue(qv::HeadlessHost::Event::FilesDropped, {"/tmp/a.png", "/tmp/b.png"});
    host.DrainEvents();
    qv::appRunning = false;
    EXPECT_EQ(app->drop.files, (std::vector<std::string>{"/tmp/a.png", "/tmp/b.png"}));
    EXPECT_EQ(app->drop.frames, 0);
}

TEST_F(MainLoopTest, TheCommandLineChoosesTheSchoolAndTheFirstScreen)
{
    struct Case {
        const char* name;
        std::vector<std::string> savedCodes;
        std::vector<std::string> args;
        std::vector<std::string> wantCodes;
        int wantLast;
        qv::SignInScreen wantScreen;
        qv::WindowSize wantSize;
    };
    const Case cases[] = {
        {"nothing saved, no options", {}, {}, {}, 0, qv::SignInScreen::First, {382, 432}},
        {"a new school code is added and chosen", {"XY1"}, {"-licence", "abc"}, {"XY1", "ABC"}, 1,
            qv::SignInScreen::TeacherLogin, {664, 606}},
        {"a known code is chosen, not added", {"XY1", "ABC"}, {"-licence", "abc"}, {"XY1", "ABC"}, 1,
            qv::SignInScreen::TeacherLogin, {664, 606}},
        {"-demo picks the entry after the codes", {"A", "B", "C"}, {"-demo"}, {"A", "B", "C"}, 3,
            qv::SignInScreen::TeacherLogin, {664, 606}},
        {"-demo with no codes still shows the login", {}, {"-demo"}, {}, 0, qv::SignInScreen::TeacherLogin,
            {664, 606}},
    };
    for (const Case& c : cases) {
        qv::App fresh;
        qv::Settings saved;
        saved.licence = c.savedCodes;
        fs::path path = dir / "case.ini";
        ASSERT_TRUE(saved.Save(path));
        qv::StartOptions options = qv::ParseStartOptions(c.args);
        ASSERT_TRUE(options.error.empty());
        qv::ApplyStartOptions(fresh, options, path);
        EXPECT_EQ(fresh.settings.licence, c.wantCodes) << c.name;
        EXPECT_EQ(fresh.settings.last_licence, c.wantLast) << c.name;
        EXPECT_EQ(fresh.signInScreen, c.wantScreen) << c.name;
        qv::WindowSize size = qv::FirstWindowSize(fresh);
        EXPECT_EQ(size.w, c.wantSize.w) << c.name;
        EXPECT_EQ(size.h, c.wantSize.h) << c.name;
        EXPECT_EQ(fresh.settingsPath, path);
    }
}

TEST_F(MainLoopTest, UserNameAndInvisibleAreTakenOverButNothingIsSaved)
{
    qv::App fresh;
    fs::path path = dir / "none.ini";
    qv::ApplyStartOptions(fresh, qv::ParseStartOptions({"-username", "jsmith", "-invisible"}), path);
    EXPECT_EQ(fresh.settings.last_user, "JSMITH");
    EXPECT_TRUE(fresh.invisible);
    EXPECT_TRUE(fresh.startOptions.invisible);
    EXPECT_FALSE(fs::exists(path));
}

// A host that starts and ends the program itself (the benchmarks start it
// again and again in one process) lets go of the data folder at the end.
TEST_F(MainLoopTest, AProgramEndedByItsHostLetsGoOfTheDataFolder)
{
    qv::platform::SetDataFolderOverride(dir / "data");
    ASSERT_FALSE(qv::StartProgram(*app, host, qv::StartOptions{}).has_value());
    qv::EndProgram(*app, host);
    EXPECT_TRUE(qv::platform::HoldDataFolder(qv::platform::LocalFolder()));
    qv::platform::LetGoOfDataFolder();
    qv::platform::SetDataFolderOverride({});
}

TEST_F(MainLoopTest, AWholeRunSavesTheSettingsAndEndsWithCodeZero)
{
    qv::platform::SetDataFolderOverride(dir / "data");
    host.onWait = [&](int) { host.Queue(qv::HeadlessHost::Event::Close); };
    int code = qv::RunProgram(*app, host, qv::StartOptions{});
    // Let go once ended: the next copy may start on the folder.
    EXPECT_TRUE(qv::platform::HoldDataFolder(qv::platform::LocalFolder()));
    qv::platform::LetGoOfDataFolder();
    qv::platform::SetDataFolderOverride({});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(host.shown);
    EXPECT_FALSE(qv::appRunning);
    EXPECT_EQ(host.title, "Quorvale (release 0.1.0)");
    EXPECT_EQ(host.WindowRect().w, 382);
    qv::Settings saved;
    saved.Load(dir / "data" / "Settings" / "settings.ini");
    EXPECT_EQ(saved.layout_version, 3);
}
