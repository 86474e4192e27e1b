// The statement banks download as the program runs it, against the stand-in
// site: when it checks, what a finished check changes, what it says.
#include <gtest/gtest.h>

#include "core/today.h"
#include "tests/app/app_driver.h"
#include "tests/support/download_site.h"

namespace qv::test {
namespace {

class BanksDownload : public AppDriver {
protected:
    void SetUp() override
    {
        // Skipping in SetUp leaves out the test body, so nothing below needs a check for a missing
        // site.
        if (DownloadSite().empty())
            GTEST_SKIP() << "no download site";
        AppDriver::SetUp();
        // The files go in before the list is made, so the list describes these contents.
        ASSERT_TRUE(site.Put("Maths.txt", "S\tWorks well with numbers."));
        ASSERT_TRUE(site.Put("Art.txt", "S\tDraws with care."));
        json::Value version = json::MakeObject();
        version.Set("version", json::MakeString("2026.1"));
        ASSERT_TRUE(site.List(version));
    }
    // Frames until the download has finished and been collected.
    void WaitForBanks()
    {
        // A failed ASSERT here only leaves this helper; the test that called it goes on. The two
        // frames afterwards let the program collect the result.
        ASSERT_TRUE(FramesUntil([&] { return !app.banksDownload.busy; }));
        Frames(2);
    }

    SiteFolder site{"banks"};
};

TEST_F(BanksDownload, TheFirstStartOfTheDayBringsTheBanksAndTheNextDoesNot)
{
    ScopedEnv address("QV_BANKS_URL", site.Url().c_str());
    // Both start at 1 so that the reset to 0 checked below can be seen.
    app.banksPane.chosenTab = app.banksPane.chosenItem = 1; // the download may end within Start's frames
    Start(SignInScreen::SignedIn);
    WaitForBanks();

    EXPECT_FALSE(app.banks.demonstration);
    EXPECT_EQ(app.banks.list.size(), 2u);
    EXPECT_EQ(app.statusText, "Statement banks updated (2 files).");
    EXPECT_EQ(app.banksCheck.message, "Statement banks updated (2 files).");
    EXPECT_EQ(app.banksPane.chosenTab, 0);
    EXPECT_EQ(app.banksPane.chosenItem, 0);
    EXPECT_EQ(app.settings.banks_checked, Today());
    EXPECT_EQ(app.settings.banks_version, "2026.1");
    EXPECT_NE(SavedSettings().find("banks_version=2026.1"), std::string::npos);

    // The same day again: no check at start-up.
    app.Shutdown();
    // The test has shut the program down itself, so the driver mustn't count it as running.
    started = false;
    // Taken after the first run, so that any request by the second one changes the number.
    size_t asked = site.Requested().size();
    App again;
    again.settingsPath = app.settingsPath;
    // The settings bring the date of the last check and must be loaded before Init, which would
    // otherwise start a new check.
    again.LoadSettings();
    ASSERT_TRUE(again.Init(&host));
    EXPECT_FALSE(again.banksDownload.busy);
    // The two banks come from what the first run stored, as nothing is asked of the site.
    EXPECT_EQ(again.banks.list.size(), 2u);
    again.Shutdown();
    EXPECT_EQ(site.Requested().size(), asked);
}

TEST_F(BanksDownload, ACheckAskedForSaysSoEvenWhenNothingIsNewAndTheCommandWaitsForIt)
{
    ScopedEnv address("QV_BANKS_URL", site.Url().c_str());
    Start(SignInScreen::SignedIn);
    WaitForBanks();
    // The check at start-up left its own message here, which would hide what the next one says.
    app.statusText.clear();

    // A slow manifest keeps the first check busy while the second command runs; a quick answer
    // could end it before "Already checking." is due.
    json::Value trickle = json::MakeObject();
    trickle.Set("trickle", json::MakeInt(4));
    ASSERT_TRUE(site.Fault("manifest.json", trickle));
    cmd::Result first = app.RunCommand("banks.update", {});
    EXPECT_EQ(first.text, "Checking for new statement banks...");
    EXPECT_EQ(app.RunCommand("banks.update", {}).text, "Already checking.");
    WaitForBanks();
    EXPECT_EQ(app.statusText, "Statement banks are up to date.");
    EXPECT_EQ(app.banks.list.size(), 2u);
}

TEST_F(BanksDownload, AFailedCheckKeepsTheDateAndTellsOnlyWhenAsked)
{
    // This folder has no manifest, so the site answers 404.
    SiteFolder empty("banks");
    ScopedEnv address("QV_BANKS_URL", empty.Url().c_str());
    Start(SignInScreen::SignedIn);
    WaitForBanks();
    EXPECT_EQ(app.banksCheck.message, "The statement banks couldn't be checked: The server answered 404.");
    // Without a date the next start checks again. The failure is kept in the check's message but
    // doesn't reach the status line, as nobody asked.
    EXPECT_EQ(app.settings.banks_checked, "");
    EXPECT_EQ(app.statusText, "");
    EXPECT_TRUE(app.banks.demonstration);

    app.CheckBanks(true);
    WaitForBanks();
    EXPECT_EQ(app.statusText, "The statement banks couldn't be checked: The server answered 404.");
}

TEST_F(BanksDownload, OneBadFileIsReportedAndTheGoodOneArrives)
{
    // The list from SetUp still describes the earlier Art.txt, so the new contents don't match it
    // and the file is refused. Maths.txt is the one bank that arrives.
    ASSERT_TRUE(site.Put("Art.txt", "S\tDamaged on the way."));
    ScopedEnv address("QV_BANKS_URL", site.Url().c_str());
    Start(SignInScreen::SignedIn);
    WaitForBanks();
    EXPECT_EQ(app.statusText,
        "1 file(s) of the statement banks couldn't be downloaded; they'll be tried again next time.");
    EXPECT_EQ(app.banks.list.size(), 1u);
    EXPECT_EQ(app.settings.banks_checked, "") << "the next start checks again";
}

} // namespace
} // namespace qv::test
