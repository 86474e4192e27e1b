// Crash reports at the next start as the program handles them: the popup
// that offers them, sending to the school server's crash-report endpoint,
// the setting that decides, and the Help menu's choices.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/controls_map.h"
#include "core/json.h"
#include "imgui_internal.h"
#include "platform/folders.h"
#include "tests/app/app_driver.h"
#include "tests/support/school_server.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// ImGui takes the window's id from the part after "###", so the popup is still found if its
// visible title changes.
constexpr const char* kPopup = "Closed unexpectedly###crashreport";

// Either notice of an upload the user asked for.
bool SaysSent(const std::string& status) { return status.find("crash report") != std::string::npos; }

// Each test writes its own crash files and starts the program on them. A fresh tag goes into every
// report as its last command, and the school server uses it to choose its answer and to pick out
// this test's uploads from its log.
class CrashReports : public AppDriver {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server";
        AppDriver::SetUp();
        tag = FreshSchoolCode("crashes");
        ASSERT_TRUE(AnswerCrashReports(tag, 200));
        crashes = platform::LocalFolder() / "crashes";
    }
    // Report i of a batch; a later i is a newer report.
    void Put(int i, bool dump = true)
    {
        // Adding 10 keeps the seconds at two digits, so the names sort by age: report 0 ends in
        // 201010 and report 6 in 201016. The same number again overwrites the same files.
        std::string name = "crash-20261229-2010" + std::to_string(10 + i);
        ASSERT_TRUE(WriteWholeFile(crashes / (name + ".txt"),
            "product: Quorvale\nversion: 0.1.0\nbuild: GCC Release x64\nos: Linux\nexe: 1/2\n"
            "time: 2026-12-29 20:10:" + std::to_string(10 + i) + "\nkind: abort\ncode: 0x40000015\n"
            "thread: main\nuptime: " + std::to_string(i) + "\nlast command: " + tag + "\nstack:\n  quorvale+0x1a\n"));
        if (dump) {
            ASSERT_TRUE(WriteWholeFile(crashes / (name + ".dmp"), std::string(1500, 'M')));
        }
    }
    // With error codes a missing folder counts as 0 files instead of throwing.
    size_t Count(const char* extension) const
    {
        size_t n = 0;
        std::error_code error;
        for (fs::directory_iterator it(crashes, error), end; !error && it != end; it.increment(error))
            n += it->path().extension() == extension;
        return n;
    }
    // Frames until the upload's outcome is collected.
    void WaitForUpload()
    {
        // Frames must keep running, as they collect the outcome and clear uploadStatus. The short
        // sleep leaves time to the upload, and the limit turns a hanging one into a failure.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (app.crashReports.uploadStatus && std::chrono::steady_clock::now() < until) {
            app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(app.crashReports.uploadStatus);
    }
    // The uploads in the order the server received them, each parsed from its raw body.
    std::vector<json::Value> Bodies()
    {
        std::vector<json::Value> bodies;
        for (const json::Value& entry : ServerLog(tag).items) {
            json::Value body;
            EXPECT_TRUE(json::Parse(entry.GetString("raw"), body));
            bodies.push_back(body);
        }
        return bodies;
    }
    void PressInCrashPopup(const char* label) { Press(kPopup, {label}); }

    std::string tag;
    fs::path crashes;
    // Set while the fixture is built, so the address is in place before the program starts.
    ScopedEnv web{"QV_WEB_SERVER", (SchoolServer().http + "/v1/").c_str()};
};

TEST_F(CrashReports, SevenBecomeFiveAndSendingPostsThemAllWithTheNoteOnTheNewest)
{
    // Reports 0 to 6 are written, the newest without a minidump.
    for (int i = 0; i < 7; i++)
        Put(i, i != 6);
    Put(5); // the newest but one keeps its minidump
    Start(SignInScreen::SchoolCode);
    ASSERT_TRUE(WindowShown(kPopup));
    CrashReportsState& c = app.crashReports;
    // The five newest, 2 to 6, stay. Reports 0 and 1 go with their minidumps, which leaves four
    // minidumps, for 2 to 5.
    EXPECT_EQ(c.pending.size(), 5u);
    EXPECT_EQ(Count(".txt"), 5u);
    EXPECT_EQ(Count(".dmp"), 4u);
    EXPECT_NE(c.preview.find("uptime: 6\n"), std::string::npos) << c.preview;
    EXPECT_EQ(c.dumpKb, 0); // the newest has none

    Press(kPopup, {"##comment"});
    Type("Printing the class");
    EXPECT_STREQ(c.comment.data(), "Printing the class");
    PressInCrashPopup("Send");
    EXPECT_FALSE(WindowShown(kPopup));
    WaitForUpload();
    EXPECT_EQ(app.statusText, "Thank you: the crash report was sent.");
    // Once the server has accepted them, nothing is left on disk to send again.
    EXPECT_EQ(Count(".txt") + Count(".send") + Count(".dmp"), 0u);

    std::vector<json::Value> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        // They go oldest first: body 0 is report 2 and body 4 is report 6, which carries the
        // comment and has no minidump.
        EXPECT_EQ(bodies[i].GetInt("uptime_seconds", -1), int64_t(i + 2));
        EXPECT_EQ(bodies[i].GetString("comment"), i == 4 ? "Printing the class" : "");
    }
    EXPECT_EQ(bodies[0].GetString("minidump").size(), 2000u); // 1500 bytes in base64
    EXPECT_EQ(bodies[4].GetString("minidump"), "");
}

// In the sign-in window the popup's buttons show their labels whole.
TEST_F(CrashReports, ThePopupsButtonsFitTheirLabelsInTheSignInWindow)
{
    Put(0);
    host.AnimateTo({0, 0, 382, 432}, 0, false); // the sign-in window's size
    Start(SignInScreen::SchoolCode);
    // The controls map must be running before the frames that draw the popup, as it's filled while
    // they're drawn.
    tutorial::StartControlsMap();
    Frames(4);
    ASSERT_TRUE(WindowShown(kPopup));
    // Scrolled to its buttons, below the fold in so small a window.
    ImGuiWindow* popup = ImGui::FindWindowByName(kPopup);
    ASSERT_NE(popup, nullptr);
    // ScrollMax is known only once the popup has been laid out, and a new scroll position shows in
    // a later frame, hence the frames before and after.
    ImGui::SetScrollY(popup, popup->ScrollMax.y);
    Frames(3);
    // Shows that the buttons were really drawn; otherwise an empty list of cut labels would prove
    // nothing. The path may begin with the popup's title or with its id.
    ASSERT_TRUE(tutorial::FindControl("Closed unexpectedly/Open the folder").has_value() ||
                tutorial::FindControl("crashreport/Open the folder").has_value())
        << tutorial::ControlsText();
    EXPECT_EQ(tutorial::CutLabels(), std::vector<std::string>{});
    tutorial::StopControlsMap();
}

TEST_F(CrashReports, ARefusedUploadSaysSoAndTheNextStartSendsItWithoutAsking)
{
    Put(0);
    // Replaces the 200 from SetUp before the upload can start.
    ASSERT_TRUE(AnswerCrashReports(tag, 500));
    Start(SignInScreen::SchoolCode);
    // 1500 bytes are shown as 2 KB, rounded up.
    EXPECT_EQ(app.crashReports.dumpKb, 2);
    PressInCrashPopup("Send");
    WaitForUpload();
    EXPECT_EQ(app.statusText, "The crash report couldn't be sent now; it'll be tried again next time.");
    // The user's consent is kept on disk: the report now ends in .send, and its minidump stays for
    // the next attempt.
    EXPECT_EQ(Count(".send"), 1u);
    EXPECT_EQ(Count(".dmp"), 1u);
    app.Shutdown();
    started = false;

    // The server must accept before the second program starts, as that one sends on its own.
    ASSERT_TRUE(AnswerCrashReports(tag, 200));
    App again;
    again.settingsPath = app.settingsPath;
    again.LoadSettings();
    ASSERT_TRUE(again.Init(&host));
    again.Frame();
    EXPECT_FALSE(again.crashReports.popupWanted);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (again.crashReports.uploadStatus && std::chrono::steady_clock::now() < until)
        again.Frame();
    // An upload nobody asked for in this run finishes without a notice.
    EXPECT_FALSE(SaysSent(again.statusText));
    again.Shutdown();
    EXPECT_EQ(Count(".send") + Count(".dmp"), 0u);
    // One refused upload and one accepted.
    EXPECT_EQ(ServerLog(tag).items.size(), 2u);
}

TEST_F(CrashReports, DontSendAndEscapeDeleteThem)
{
    for (const char* how : {"button", "escape"}) {
        Put(0);
        Put(1);
        // The program looks for reports once. Clearing the flag after the files are written makes
        // it look again, which the second round needs because the program is already running.
        app.crashReports.scanned = false;
        if (!started)
            Start(SignInScreen::SchoolCode);
        Frames(2);
        ASSERT_TRUE(WindowShown(kPopup)) << how;
        if (std::string(how) == "button")
            PressInCrashPopup("Don't send");
        else
            Keys(ImGuiKey_Escape);
        EXPECT_FALSE(WindowShown(kPopup)) << how;
        EXPECT_FALSE(app.crashReports.popupWanted);
        EXPECT_EQ(Count(".txt") + Count(".dmp"), 0u) << how;
    }
    // Neither way of closing the popup may send anything.
    EXPECT_TRUE(ServerLog(tag).items.empty());
}

TEST_F(CrashReports, TheTickBoxMakesItAlwaysSendAndThenTheyGoUnasked)
{
    Put(0);
    Start(SignInScreen::SchoolCode);
    PressInCrashPopup("Always send crash reports without asking");
    // The tick is held in the popup's state; the saved setting is checked after Send.
    EXPECT_TRUE(app.crashReports.alwaysSend);
    PressInCrashPopup("Send");
    WaitForUpload();
    EXPECT_EQ(app.settings.crash_reports, 1);
    EXPECT_NE(SavedSettings().find("crash_reports=1"), std::string::npos);

    Put(1);
    // A new search in the running program stands in for another start. The old thank-you is
    // cleared first, so any notice found later comes from this upload.
    app.crashReports.scanned = false;
    app.statusText.clear();
    Frames(1);
    EXPECT_FALSE(app.crashReports.popupWanted);
    WaitForUpload();
    EXPECT_FALSE(SaysSent(app.statusText));
    EXPECT_EQ(Count(".txt") + Count(".send"), 0u);
    // One upload for each report: the first sent from the popup, the second unasked.
    EXPECT_EQ(ServerLog(tag).items.size(), 2u);
}

TEST_F(CrashReports, NeverSendDeletesThemAtStartUp)
{
    Put(0);
    // A report already agreed to but not yet sent is deleted too, so the setting overrides earlier
    // consent.
    ASSERT_TRUE(WriteWholeFile(crashes / "crash-20250101-000000.send", "product: Quorvale\n"));
    // 2 is "Never send". It must be set before Start, which is when the reports are dealt with.
    app.settings.crash_reports = 2;
    Start(SignInScreen::SchoolCode);
    EXPECT_FALSE(app.crashReports.popupWanted);
    EXPECT_EQ(Count(".txt") + Count(".send") + Count(".dmp"), 0u);
    EXPECT_TRUE(ServerLog(tag).items.empty());
}

TEST_F(CrashReports, TheTutorialWindowFindsNothing)
{
    Put(0);
    app.startOptions.guest = true;
    Start(SignInScreen::SchoolCode);
    // The search counts as done, but the report is neither offered nor deleted, so it's still
    // there for an ordinary start.
    EXPECT_TRUE(app.crashReports.scanned);
    EXPECT_FALSE(app.crashReports.popupWanted);
    EXPECT_EQ(Count(".txt"), 1u);
}

TEST_F(CrashReports, TheHelpMenuSetsAndSavesTheChoiceAndOpensItsPage)
{
    Start(SignInScreen::SignedIn);
    // The popup's name is built from the id of its toolbar item, so it can only be worked out once
    // the program has started.
    std::string help = PopupWindowName(ItemId("##toolbar", {"HelpMenu"}));
    // Choosing an entry closes the menus, so each round opens Help again. "Ask me after a crash"
    // comes last because 0 would look the same as a setting that never changed.
    for (auto [label, value] : {std::pair{"Never send", 2}, {"Always send", 1}, {"Ask me after a crash", 0}}) {
        Press("##toolbar", {"help", "##b"});
        Press(help, {"Crash reports"});
        // ImGui names submenu windows by depth, so the first level is "###Menu_00" whatever its
        // label.
        ASSERT_TRUE(WindowShown("###Menu_00")) << label;
        Press("###Menu_00", {label});
        EXPECT_EQ(app.settings.crash_reports, value) << label;
        EXPECT_NE(SavedSettings().find("crash_reports=" + std::to_string(value)), std::string::npos) << label;
    }
    Press("##toolbar", {"help", "##b"});
    Press(help, {"Crash reports"});
    Press("###Menu_00", {"What's in a crash report"});
    ASSERT_TRUE(app.help.open);
    ASSERT_FALSE(app.help.history.empty());
    // The history holds indexes into the pages, and position marks the current one. The checks
    // above keep this lookup from reading an empty history.
    EXPECT_EQ(app.help.pages[size_t(app.help.history[size_t(app.help.position)])].id, "troubleshooting");
}

} // namespace
} // namespace qv::test
