// The main window's rules: what the status bar says about saving and the
// connection, how long a message shows, the text sizes and the shortcuts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/main_window_rules.h"

namespace {

using namespace qv;

TEST(MainWindowRules, TheSaveTextIsTheFirstThatApplies)
{
    struct Case {
        SaveState state;
        const char* text;
    };
    // Rows fill SaveState by position, and members a row leaves out take their defaults, so a
    // member added in the middle of the struct would change what the rows mean. Rows with several
    // flags set pin the order: with the eighth flag true, a row starting true gives "couldn't be
    // kept", but one starting false still gives the demonstration text.
    const Case cases[] = {
        {{false, true, true, true, true, true}, "Not saved (demonstration)"},
        {{true, true, true, false, false, false}, "Changes kept on this computer"},
        {{true, true, false, false, false, true}, "Changes kept on this computer"},
        {{true, true, false, true, true, false}, "No changes waiting"},
        {{true, false, false, true, true, true}, "Saving..."},
        {{true, false, false, false, true, true}, "Not saved - will retry"},
        {{true, false, false, false, false, true}, "Changes waiting to save"},
        {{true, false, true, false, false, false}, "All saved"},
        // Changes kept here that couldn't be read are never "all saved".
        {{true, false, false, false, false, false, true}, "Changes kept here couldn't be read"},
        {{true, true, false, false, false, false, true}, "Changes kept here couldn't be read"},
        {{true, false, false, false, false, true, true}, "Changes waiting to save"},
        {{true, true, true, false, false, false, true}, "Changes kept on this computer"},
        // Changes kept nowhere are said to be so above all else, offline too.
        {{true, false, true, true, true, true, false, true}, "Not saved, and couldn't be kept on this computer"},
        {{true, true, true, false, false, true, false, true}, "Not saved, and couldn't be kept on this computer"},
        {{false, false, true, false, false, false, false, true}, "Not saved (demonstration)"},
    };
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    for (const Case& c : cases)
        EXPECT_STREQ(SaveText(c.state), c.text);
}

TEST(MainWindowRules, TheConnectionSaysWhereTheProgramIsSignedIn)
{
    // One state is carried through the whole test, so each block builds on the flags set before
    // it.
    ConnectionState s;
    s.host = "school1.example";
    s.login = "amy";
    // The host and login are already filled in, yet signedIn alone decides that this is the
    // demonstration.
    ConnectionText demo = Connection(s);
    EXPECT_EQ(demo.text, "Demonstration");
    EXPECT_EQ(demo.tooltip,
        "Not connected: this is the built-in demonstration school. Sign out to sign in to your school.");

    s.signedIn = true;
    EXPECT_EQ(Connection(s).text, "Online");
    EXPECT_EQ(Connection(s).tooltip, "Signed in to school1.example as amy.");
    s.invisible = true;
    s.pastSet = true;
    EXPECT_EQ(Connection(s).text, "Online (read-only)");
    EXPECT_EQ(Connection(s).tooltip, "Signed in to school1.example as amy (invisibly).");
    EXPECT_FALSE(Connection(s).connectOnClick);

    // The read-only flags are still set, so being offline outranks them in the text.
    s.offline = true;
    EXPECT_EQ(Connection(s).text, "Offline - click to connect");
    EXPECT_TRUE(Connection(s).connectOnClick);
    // Offline is still true: an attempt under way outranks it and takes the click away.
    s.signingIn = true;
    EXPECT_EQ(Connection(s).text, "Connecting...");
    EXPECT_FALSE(Connection(s).connectOnClick);
}

TEST(MainWindowRules, AStatusMessageShowsForFourSeconds)
{
    // The age is the third argument less the second: 3 seconds still shows, exactly 4 doesn't.
    EXPECT_TRUE(StatusFresh("Saved.", 100, 103));
    EXPECT_FALSE(StatusFresh("Saved.", 100, 104));
    EXPECT_FALSE(StatusFresh("", 100, 100));
    // Kept: until the teacher's next action, however long that is.
    EXPECT_TRUE(StatusFresh("Refused.", 100, 1000, true));
    // Being kept doesn't make an empty message show.
    EXPECT_FALSE(StatusFresh("", 100, 100, true));
}

TEST(MainWindowRules, TextSizesAreLabelledInPercentAndChosenWithinAHundredth)
{
    std::string labels;
    for (float size : TextSizes())
        labels += TextSizeLabel(size) + " ";
    // The loop puts a space after each label, the last included, and the order of the sizes
    // counts.
    EXPECT_EQ(labels, "90% 100% 110% 125% 150% ");
    // 1.255 is 0.005 from 1.25 and matches; 1.27 is 0.02 away and doesn't.
    EXPECT_TRUE(TextSizeChosen(1.255f, 1.25f));
    EXPECT_FALSE(TextSizeChosen(1.27f, 1.25f));
}

TEST(MainWindowRules, NoTwoShortcutsShareKeys)
{
    // A chord holds its modifiers too, so the same key with and without Shift counts as two. A
    // failed insert names the later command of the pair.
    std::set<ImGuiKeyChord> seen;
    for (const Shortcut& s : Shortcuts())
        EXPECT_TRUE(seen.insert(s.keys).second) << s.command;
}

TEST(MainWindowRules, TheProgressBarKeepsItsLeastWidth)
{
    // Leaves 618 of the 1000.
    EXPECT_FLOAT_EQ(ProgressBarWidth(1000, 1, 200, 150, 0), 1000 - 16 - 200 - 150 - 16);
    // 200 and 150 alone exceed 300, so the least width is given instead of a negative one.
    EXPECT_FLOAT_EQ(ProgressBarWidth(300, 1.5f, 200, 150, 40), 120);
    // Nothing out of nothing is 0, where a plain float division would give NaN.
    EXPECT_FLOAT_EQ(FinishedFraction(0, 0), 0);
    EXPECT_FLOAT_EQ(FinishedFraction(1, 4), 0.25f);
}

} // namespace
