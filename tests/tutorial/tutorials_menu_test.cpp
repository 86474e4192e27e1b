// Help > Tutorials' rules: which of the user's files are listed, what each
// item allows in each state, and its tooltip; the Watch window's estimate.
#include "tutorial/tutorials_menu.h"

#include <gtest/gtest.h>

#include "tests/support/support.h"
#include "tutorial/watch_rules.h"

namespace {

using qv::tutorial::MenuItem;
using qv::tutorial::MenuItemEnabled;
using qv::tutorial::MenuItemTooltip;
using qv::tutorial::MenuState;

TEST(TutorialsMenu, ListsExactlyTheRunFilesByName)
{
    // The extension must be exactly ".run" on a plain file, so "Tour.RUN", "x.run.txt", the bare
    // "run" and the folder "folder.run" are left out and three names remain. The order is the
    // list's own: b is made first but comes second.
    qv::test::TempFolder folder("qv_tutorials_menu");
    // A plain char string would be read in the platform's own encoding, which on Windows needn't
    // be UTF-8, so the accented name goes through Utf8Path.
    for (const char* name : {"b.run", "Tour.RUN", "x.run.txt", "a plan.tutorial", "a.run", "run", "Été.run"})
        ASSERT_TRUE(qv::test::WriteWholeFile(folder / qv::test::Utf8Path(name), "{}"));
    std::filesystem::create_directories(folder / "folder.run");
    std::vector<qv::tutorial::UserRun> runs = qv::tutorial::ListUserRuns(folder.Path());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].label, "a");
    EXPECT_EQ(runs[1].label, "b");
    EXPECT_EQ(runs[2].label, "Été");
    EXPECT_EQ(qv::test::Utf8Path(runs[2].path), folder / qv::test::Utf8Path("Été.run")); // whole, as UTF-8
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(qv::tutorial::ListUserRuns(folder / "missing").empty());
}

TEST(TutorialsMenu, ItemsAreEnabledAsTheStateAllows)
{
    // Playing or following turns all five items off, signed in or not. Signing in alone turns off
    // just PlayFile. Recording and making a video both leave Run and PlayFile on and turn Watch
    // and MakeVideo off; Record stays on while a video is made, but not during a recording.
    struct Case {
        MenuState state;
        bool run, watch, record, playFile, video;
    } cases[] = {
        {{}, true, true, true, true, true},
        {{.signedIn = true}, true, true, true, false, true},
        {{.playing = true}, false, false, false, false, false},
        {{.following = true}, false, false, false, false, false},
        {{.signedIn = true, .following = true}, false, false, false, false, false},
        {{.recording = true}, true, false, false, true, false},
        {{.makingVideo = true}, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        // GoogleTest prints a bool as true or false, so a failure shows five words run together,
        // in the order given here.
        SCOPED_TRACE(testing::Message() << c.state.signedIn << c.state.playing << c.state.following
                                        << c.state.recording << c.state.makingVideo);
        EXPECT_EQ(MenuItemEnabled(MenuItem::Run, c.state), c.run);
        EXPECT_EQ(MenuItemEnabled(MenuItem::Watch, c.state), c.watch);
        EXPECT_EQ(MenuItemEnabled(MenuItem::Record, c.state), c.record);
        EXPECT_EQ(MenuItemEnabled(MenuItem::PlayFile, c.state), c.playFile);
        EXPECT_EQ(MenuItemEnabled(MenuItem::MakeVideo, c.state), c.video);
    }
}

TEST(TutorialsMenu, TooltipsSayWhereItHappens)
{
    const char* own = "Opens a window of its own in the demonstration school to show it: your work here stays as it is.";
    struct Case {
        MenuItem item;
        bool signedIn;
        const char* tip; // null: none
    } cases[] = {
        {MenuItem::Run, false, nullptr},
        {MenuItem::Run, true, own},
        {MenuItem::Watch, true, own},
        {MenuItem::Watch, false,
            "An AI works the program to show you a tutorial, with your own AI account. What it does is saved as a run."},
        {MenuItem::Record, true,
            "Records in a window of its own, in the demonstration school (the run is saved; nothing else is kept)."},
        {MenuItem::Record, false,
            "Records what you do as a tutorial, control by control, with captions you add as you go."},
        {MenuItem::PlayFile, false, nullptr},
        {MenuItem::PlayFile, true, nullptr},
        {MenuItem::MakeVideo, true, "Makes it in a window of its own, in the demonstration school."},
        {MenuItem::MakeVideo, false,
            "Makes an MP4 of a tutorial, with subtitles and chapters, at a size of your choosing."},
    };
    for (const Case& c : cases) {
        const char* tip = MenuItemTooltip(c.item, c.signedIn);
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.item) << " " << c.signedIn);
        // A null pointer is wanted here, and an empty string wouldn't do. In the other branch
        // EXPECT_STREQ reports a null tip as a failure instead of reading through it.
        if (!c.tip)
            EXPECT_EQ(tip, nullptr);
        else
            EXPECT_STREQ(tip, c.tip);
    }
}

TEST(WatchTutorial, TheEstimateGrowsWithEachStep)
{
    // Bytes become tokens at four to one, rounded up. A step's input is 2750 more than the last
    // one's, so input grows faster than the step count: with 4000 bytes one step comes to 5 x 4020
    // = 20100 and two to 5 x 10790 = 53950. Output is a flat 750 a step. With no steps both are 0,
    // even with 4000 bytes.
    struct Case {
        size_t steps, bytes;
        int64_t input, output;
    } cases[] = {
        {4, 4000, 162900, 3000}, // M = 1000 + 3020; 5 x (4020 + 6770 + 9520 + 12270)
        {0, 4000, 0, 0},
        {1, 0, 15100, 750},
        {1, 1, 5 * (1 + 3020), 750}, // a part token counts whole
        {1, 4, 5 * (1 + 3020), 750},
        {1, 5, 5 * (2 + 3020), 750},
        {2, 4000, 5 * (4020 + 6770), 1500},
    };
    for (const Case& c : cases) {
        qv::tutorial::TokenEstimate e = qv::tutorial::EstimatePresenterTokens(c.steps, c.bytes);
        EXPECT_EQ(e.input, c.input) << c.steps << " steps, " << c.bytes << " bytes";
        EXPECT_EQ(e.output, c.output) << c.steps << " steps, " << c.bytes << " bytes";
    }
}

TEST(WatchTutorial, ChoicesStayInTheList)
{
    // The result stays between 0 and count - 1. An empty list gives 0 as well, which is then no
    // valid index, so a caller still has to look at the count. As count is unsigned, count - 1
    // would wrap to a huge value at 0, so that case needs its own handling.
    struct Case {
        int chosen;
        size_t count;
        int kept;
    } cases[] = {{0, 0, 0}, {3, 0, 0}, {3, 2, 1}, {1, 2, 1}, {-1, 2, 0}, {5, 6, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(qv::tutorial::ClampChoice(c.chosen, c.count), c.kept) << c.chosen << " of " << c.count;
}

} // namespace
