// The layout library's download as the program runs it, against the stand-in
// site: the daily check brings the published layouts into the library, the
// check asked for in the library window says how it went, and a layout no
// longer published leaves the list.
#include <gtest/gtest.h>

#include "core/today.h"
#include "layout/layout_file.h"
#include "tests/app/app_driver.h"
#include "tests/support/download_site.h"

namespace qv::test {
namespace {

std::string LayoutText(const std::string& name, const std::string& sections)
{
    layout::LayoutFile file;
    file.name = name;
    file.sectionList = sections;
    file.subjects = {{20, "Mathematics", ""}};
    return layout::WriteLayoutFile(file);
}

class LayoutsDownload : public AppDriver {
protected:
    void SetUp() override
    {
        if (DownloadSite().empty())
            GTEST_SKIP() << "no download site";
        AppDriver::SetUp();
    }
    // Frames until the download has ended and its outcome been collected.
    void WaitForLayouts()
    {
        ASSERT_TRUE(FramesUntil([&] { return !app.layoutLibraryDownload.Busy(); }));
        Frames(2); // collected, and the list read again
    }
    // The library as its window lists it: read again once a download asked
    // for that (the window is the administrator's, not drawn here).
    std::vector<std::string> Listed()
    {
        if (app.layoutLibrary.reload)
            app.ScanLayoutLibrary();
        std::vector<std::string> names;
        for (const layout::LibraryItem& item : app.layoutLibrary.items)
            names.push_back(item.name + (item.own ? " (own)" : ""));
        return names;
    }

    SiteFolder site{"layouts"};
    const std::string year7 = LayoutText("Year 7 report", "1S,20,4");
    const std::string year8 = LayoutText("Year 8 report", "1F,1:S,20,4");
};

TEST_F(LayoutsDownload, TheDailyCheckBringsThePublishedLayoutsAndAnAskedCheckSaysWhatChanged)
{
    ASSERT_TRUE(site.Put("Year 7 report.pfl", year7));
    ASSERT_TRUE(site.List());
    ASSERT_TRUE(WriteWholeFile(folder / "Settings" / "layouts" / "Our own.pfl", LayoutText("Our own", "1S,20,2")));
    ScopedEnv address("QV_LAYOUTS_URL", site.Url().c_str());
    Start(SignInScreen::SignedIn);
    WaitForLayouts();
    EXPECT_TRUE(app.layoutLibrary.reload) << "the list is read again";

    EXPECT_EQ(FileText(folder / "Local" / "layouts" / "Year 7 report.pfl"), year7);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Our own (own)", "Year 7 report"}));
    EXPECT_EQ(app.layoutLibrary.message, "") << "the daily check says nothing";
    EXPECT_FALSE(app.layoutLibrary.busy);
    EXPECT_EQ(app.settings.layouts_checked, Today());
    EXPECT_NE(SavedSettings().find("layouts_checked=" + Today()), std::string::npos);

    // Year 7's layout withdrawn and Year 8's published: the check asked for
    // the same day fetches one, deletes the other, and leaves the
    // administrator's own alone.
    ASSERT_TRUE(site.Remove("Year 7 report.pfl"));
    ASSERT_TRUE(site.Put("Year 8 report.pfl", year8));
    ASSERT_TRUE(site.List());
    app.CheckLayoutLibrary(true);
    EXPECT_TRUE(app.layoutLibrary.busy);
    EXPECT_EQ(app.layoutLibrary.message, "Checking for new layouts...");
    WaitForLayouts();
    EXPECT_EQ(app.layoutLibrary.message, "Layouts updated (2 files).");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Our own (own)", "Year 8 report"}));
    EXPECT_FALSE(std::filesystem::exists(folder / "Local" / "layouts" / "Year 7 report.pfl"));

    app.CheckLayoutLibrary(true);
    WaitForLayouts();
    EXPECT_EQ(app.layoutLibrary.message, "Layouts are up to date.");
}

TEST_F(LayoutsDownload, ACheckThatFailsSaysSoAndKeepsTheLayoutsOnThisComputer)
{
    ASSERT_TRUE(WriteWholeFile(folder / "Local" / "layouts" / "Year 7 report.pfl", year7));
    ASSERT_TRUE(site.Fault("manifest.json", [] {
        json::Value fault = json::MakeObject();
        fault.Set("status", json::MakeInt(500));
        return fault;
    }()));
    ScopedEnv address("QV_LAYOUTS_URL", site.Url().c_str());
    Start(SignInScreen::SignedIn);
    WaitForLayouts();
    EXPECT_EQ(app.settings.layouts_checked, "") << "a failed check is tried again";
    EXPECT_EQ(app.layoutLibrary.message, "");

    app.CheckLayoutLibrary(true);
    WaitForLayouts();
    EXPECT_EQ(app.layoutLibrary.message, "The layouts couldn't be checked: The server answered 500.");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Year 7 report"}));
    EXPECT_EQ(FileText(folder / "Local" / "layouts" / "Year 7 report.pfl"), year7);
}

} // namespace
} // namespace qv::test
