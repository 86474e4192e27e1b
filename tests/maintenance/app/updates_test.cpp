// The application's side of updating, against the stand-in release site:
// the daily check and its notice, the person's check, the first frame after
// an update, and what stops an installation before anything is swapped.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "core/sha.h"
#include "core/today.h"
#include "platform/self_update.h"
#include "tests/app/app_driver.h"
#include "tests/support/download_site.h"
#include "tests/support/saved_sections.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class AppUpdates : public AppDriver {
protected:
    void SetUp() override
    {
        if (DownloadSite().empty())
            GTEST_SKIP() << "no download site";
        AppDriver::SetUp();
        key = SiteKey();
        ASSERT_EQ(key.size(), 64u);
        address.emplace("QV_UPDATE_URL", site.Url().c_str());
        keyEnv.emplace("QV_UPDATE_KEY", key.c_str());
        ASSERT_TRUE(site.Put("release.bin", bytes));
        std::string manifest = "{\"product\": \"Quorvale\", \"version\": \"0.1.1\", \"downloads\": {\""
            + std::string(platform::UpdatePlatform()) + "\": {\"url\": \"" + site.Url() + "release.bin\", \"size\": "
            + std::to_string(bytes.size()) + ", \"sha256\": \"" + Sha256Hex(bytes) + "\"}}}";
        ASSERT_TRUE(site.Sign("manifest.json", manifest));
    }
    // Frames until the updater's worker has reported and been heard.
    void Settle()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            int state = app.updater.state.load();
            if (state != Updater::Checking && state != Updater::Downloading && !app.updater.changed.load())
                break;
            app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Frames(1);
    }
    void PastTenSeconds() { GImGui->Time = 11.0; }

    SiteFolder site{"app"};
    std::string key;
    std::string bytes = RandomBytes(5000, 7);
    std::optional<ScopedEnv> address, keyEnv;
};

TEST_F(AppUpdates, TheDailyCheckWaitsTenSecondsThenMentionsTheRelease)
{
    Start(SignInScreen::TeacherLogin);
    Frames(3);
    EXPECT_EQ(app.updater.state.load(), Updater::NotChecked); // not yet ten seconds
    PastTenSeconds();
    Frames(1);
    EXPECT_TRUE(app.updateCheckStarted);
    Settle();
    EXPECT_EQ(app.updater.state.load(), Updater::Available) << app.updater.Message();
    EXPECT_EQ(app.statusText, "Release 0.1.1 of Quorvale is available: Help > Update to release 0.1.1.");
    EXPECT_EQ(app.settings.updates_checked, Today());
    EXPECT_NE(SavedSettings().find("updates_checked=" + Today()), std::string::npos);
    EXPECT_FALSE(app.updatesOpen); // never opens the window by itself
    EXPECT_TRUE(app.UpdateAvailable());

    // Skipped: no longer offered while the window is closed.
    app.settings.skip_update = "0.1.1";
    EXPECT_FALSE(app.UpdateAvailable());
    app.updatesOpen = true;
    EXPECT_TRUE(app.UpdateAvailable());
}

TEST_F(AppUpdates, NoDailyCheckOnADayAlreadyCheckedOrWhenSkippedItStaysQuiet)
{
    app.settings.updates_checked = Today();
    Start(SignInScreen::TeacherLogin);
    PastTenSeconds();
    Frames(3);
    EXPECT_FALSE(app.updateCheckStarted);
    EXPECT_EQ(app.updater.state.load(), Updater::NotChecked);

    // The person's own check still runs, opens the window, and keeps the
    // day (an older one here, with the daily check taken as done).
    app.updateCheckStarted = true;
    app.settings.updates_checked = "2000-01-01";
    app.settings.skip_update = "0.1.1";
    app.statusText.clear();
    app.CheckForUpdates(false);
    EXPECT_TRUE(app.updatesOpen);
    EXPECT_TRUE(app.updatesFocus);
    Settle();
    EXPECT_EQ(app.updater.state.load(), Updater::Available);
    EXPECT_EQ(app.settings.updates_checked, "2000-01-01");
    EXPECT_EQ(app.statusText, "");
    EXPECT_TRUE(app.UpdateAvailable()); // a check the person started shows it again
}

TEST_F(AppUpdates, WithoutAKeyTheWindowOpensAndNothingIsChecked)
{
    ScopedEnv noKey("QV_UPDATE_KEY", "");
    Start(SignInScreen::TeacherLogin);
    PastTenSeconds();
    Frames(2);
    EXPECT_FALSE(app.updateCheckStarted);
    app.CheckForUpdates(false);
    Frames(2);
    EXPECT_TRUE(app.updatesOpen);
    EXPECT_EQ(app.updater.state.load(), Updater::NotChecked);
    EXPECT_NE(ImGui::FindWindowByName("Updates###updates"), nullptr);
}

TEST_F(AppUpdates, TheFirstFrameAfterAnUpdateSaysSoAndClearsTheDownloads)
{
    ASSERT_TRUE(WriteWholeFile(Updater::UpdatesFolder() / "Quorvale-0.1.0", "installed"));
    app.startOptions.updatedPid = 4242;
    Start(SignInScreen::TeacherLogin);
    EXPECT_FALSE(fs::exists(Updater::UpdatesFolder()));
    EXPECT_EQ(app.statusText, "Quorvale is updated to release 0.1.0.");
    app.statusText.clear();
    Frames(2);
    EXPECT_EQ(app.statusText, ""); // once a run
}

TEST_F(AppUpdates, InstallingChecksTheFileAgainAndNeedsEverythingSaved)
{
    Start(SignInScreen::TeacherLogin);
    app.InstallUpdate(); // nothing downloaded: nothing happens
    EXPECT_EQ(app.updateMessage, "");

    app.CheckForUpdates(false);
    Settle();
    ASSERT_TRUE(app.updater.StartDownload({}, {}));
    Settle();
    ASSERT_EQ(app.updater.state.load(), Updater::Downloaded) << app.updater.Message();
    fs::path file = app.updater.DownloadedFile();

    // Changed while it waited: thrown away, offered again.
    std::string changed = bytes;
    changed[10] ^= 1;
    ASSERT_TRUE(WriteWholeFile(file, changed));
    app.InstallUpdate();
    EXPECT_EQ(app.updateMessage, "The download wasn't the file the signed update information lists (it may have been "
                                 "changed or cut short), so it was thrown away.");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(app.updater.state.load(), Updater::Available);
    EXPECT_TRUE(app.updater.DownloadedFile().empty());
    EXPECT_FALSE(app.closeNow);

    // Work that a save left unsaved keeps the program as it is.
    ASSERT_TRUE(WriteWholeFile(file, bytes));
    { std::lock_guard<std::mutex> hold(app.updater.lock); app.updater.downloadedFile = file; }
    app.signedIn = true;
    app.signInScreen = SignInScreen::SignedIn;
    app.saving = true;
    ASSERT_TRUE(app.HasUnsavedSections());
    app.InstallUpdate();
    EXPECT_EQ(app.updateMessage, "Saving first...");
    // Chosen again while saving: still one install waiting.
    app.InstallUpdate();
    ASSERT_EQ(app.afterSave.size(), 1u);
    auto then = std::move(app.afterSave[0].then);
    app.afterSave.clear();
    then(); // as a refused save would let it run
    EXPECT_EQ(app.updateMessage, "Your work isn't all saved, so the new release wasn't installed.");
    EXPECT_FALSE(app.closeNow);
    EXPECT_TRUE(fs::exists(file));
    then = nullptr; // as the frame's deferred calls drop it once run
    // Over: it can be chosen again, and again once a dropped wait is gone.
    app.InstallUpdate();
    EXPECT_EQ(app.afterSave.size(), 1u);
    app.afterSave.clear(); // as Cancel in the not-saved window drops it
    app.InstallUpdate();
    EXPECT_EQ(app.afterSave.size(), 1u);
    app.afterSave.clear();
    app.saving = false;

    // So do changes saved nowhere, not even on this computer (its disk full).
    MarkAllSaved(app.view);
    app.pending = {{7, 100, 20, 1, -1, 0, "Kept nowhere.", "", ""}};
    app.pendingUnkept = true;
    ASSERT_FALSE(app.HasUnsavedSections());
    ASSERT_TRUE(WriteWholeFile(file, changed)); // installing would go on to find it changed, and throw it away
    app.InstallUpdate();
    EXPECT_EQ(app.updateMessage, "Your work isn't all saved, so the new release wasn't installed.");
    EXPECT_FALSE(app.closeNow);
    EXPECT_TRUE(fs::exists(file));
    app.pending.clear();
    app.signedIn = false;
}

} // namespace
} // namespace qv::test
