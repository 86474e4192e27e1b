// The dictionaries download as the program runs it, against the stand-in
// site: the daily check, the check the teacher asks for, and what a finished
// one changes (the list on disk, the dictionary, the date, the message).
#include <gtest/gtest.h>

#include "core/sha.h"
#include "core/today.h"
#include "tests/app/app_driver.h"
#include "tests/support/child_process.h"
#include "tests/support/download_site.h"

namespace qv::test {
namespace {

class DictionariesDownload : public AppDriver {
protected:
    void SetUp() override
    {
        if (DownloadSite().empty())
            GTEST_SKIP() << "no download site";
        AppDriver::SetUp();
        ASSERT_TRUE(site.Put("English.txt", words));
        ASSERT_TRUE(site.List());
    }
    // Frames until the download has finished and been collected.
    void WaitForDictionaries()
    {
        ASSERT_TRUE(FramesUntil([&] { return !app.dictionariesDownload.Busy(); }));
        Frames(2);
    }
    size_t Fetched(const char* file) const
    {
        size_t n = 0;
        for (const std::string& f : site.Requested())
            n += f == file;
        return n;
    }

    const std::string words = "# the class's words\nexcellent\nhomework\nneighbour\n";
    SiteFolder site{"dictionaries"};
};

TEST_F(DictionariesDownload, TheFirstCheckOfTheDayBringsTheListAndTheNextOnlyAsksForTheManifest)
{
    ScopedEnv address("QV_DICTIONARIES_URL", site.Url().c_str());
    Start(SignInScreen::SignedIn);
    WaitForDictionaries();

    const std::filesystem::path list = folder / "Local" / "dictionaries" / "English.txt";
    ASSERT_TRUE(std::filesystem::exists(list));
#ifndef _WIN32
    std::string said;
    ASSERT_EQ(RunProgram({"/usr/bin/sha256sum", list.string()}, said), 0);
    EXPECT_EQ(said.substr(0, 64), Sha256Hex(words)) << said;
#endif
    EXPECT_EQ(FileText(list), words);
    EXPECT_EQ(app.dictionary.words.count("neighbour"), 1u) << "the dictionary is loaded again";
    EXPECT_EQ(app.statusText, "Dictionaries updated (1 file).");
    EXPECT_EQ(app.settings.dictionary_checked, Today());
    EXPECT_NE(SavedSettings().find("dictionary_checked=" + Today()), std::string::npos);

    // Asked for on the same day: only the list is fetched, and it says so.
    const size_t manifests = Fetched("manifest.json"), lists = Fetched("English.txt");
    app.statusText.clear();
    cmd::Result asked = app.RunCommand("spelling.update", {});
    EXPECT_EQ(asked.text, "Checking for new dictionaries...");
    WaitForDictionaries();
    EXPECT_EQ(app.statusText, "Dictionaries are up to date.");
    EXPECT_EQ(Fetched("manifest.json"), manifests + 1);
    EXPECT_EQ(Fetched("English.txt"), lists);

    // The daily check on a day already stored fetches nothing.
    app.Shutdown();
    started = false;
    const size_t requests = site.Requested().size();
    App again;
    again.settingsPath = app.settingsPath;
    again.LoadSettings();
    ASSERT_TRUE(again.Init(&host));
    EXPECT_FALSE(again.dictionariesDownload.Busy());
    EXPECT_EQ(again.dictionary.words.count("homework"), 1u);
    again.Shutdown();
    EXPECT_EQ(site.Requested().size(), requests);
}

TEST_F(DictionariesDownload, AskingWhileTheDailyCheckRunsShowsItsOutcome)
{
    // The list is here already, so the check brings nothing new: its outcome
    // is told only because it was asked for while it ran.
    ASSERT_TRUE(WriteWholeFile(folder / "Local" / "dictionaries" / "English.txt", words));
    ScopedEnv address("QV_DICTIONARIES_URL", site.Url().c_str());
    json::Value trickle = json::MakeObject();
    trickle.Set("trickle", json::MakeInt(4));
    ASSERT_TRUE(site.Fault("manifest.json", trickle));
    ConnectWindow(app, host);
    app.signInScreen = SignInScreen::SignedIn;
    ASSERT_TRUE(app.Init(&host));
    started = true;
    ASSERT_TRUE(app.dictionariesDownload.Busy());
    cmd::Result asked = app.RunCommand("spelling.update", {});
    EXPECT_EQ(asked.text, "Already checking for new dictionaries.");
    app.dictionary.words.insert("marker");
    WaitForDictionaries();
    EXPECT_EQ(app.statusText, "Dictionaries are up to date.");
    EXPECT_EQ(app.dictionary.words.count("marker"), 0u) << "loaded again";
    EXPECT_EQ(app.dictionary.words.count("excellent"), 1u);

    // Unasked and unchanged: the date is stored, nothing is said or loaded.
    ASSERT_TRUE(site.Fault("manifest.json", json::MakeObject()));
    app.settings.dictionary_checked = "2000-01-01";
    app.statusText.clear();
    app.dictionary.words.insert("marker");
    app.DownloadDictionaries(false);
    WaitForDictionaries();
    EXPECT_EQ(app.statusText, "");
    EXPECT_EQ(app.dictionary.words.count("marker"), 1u) << "not loaded again";
    EXPECT_EQ(app.settings.dictionary_checked, Today());
}

} // namespace
} // namespace qv::test
