// The registry as the program fills it: the order and flags of every command,
// the availability checks that follow from a name, the shared pupil and
// section ranges, and the observer.
#include "tests/commands/app/command_fixture.h"

#include "commands/last_command.h"

using qv::test::CommandTest;

namespace {

// Returns copies in registry order, so a list taken before RegisterCommands can be compared with
// the registry after it has been filled again.
std::vector<std::string> Names(const qv::cmd::Registry& r)
{
    std::vector<std::string> names;
    for (const qv::cmd::Command& c : r.commands)
        names.push_back(c.name);
    return names;
}

} // namespace

TEST_F(CommandTest, RegistersThe51MainCommandsAndThe24OthersInTheirOrder)
{
    std::vector<std::string> names = Names(app.commands);
    // An ASSERT, because names[50] and begin() + 51 below need the full length. 75 is 51 main
    // commands plus 24 others.
    ASSERT_EQ(names.size(), 75u);
    EXPECT_EQ(names.front(), "pupil.next");
    // Index 50 is the last of the 51 main commands, so the others start at index 51.
    EXPECT_EQ(names[50], "info.commands");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 51, names.end()),
        (std::vector<std::string>{"script.console", "script.run", "macro.record", "macro.stop", "macro.play",
            "plugins.manage", "plugins.reload", "script.stop", "window.ai_access", "window.assistant",
            "window.ai_assistants", "window.make_video", "tutorial.play", "tutorial.video", "tutorial.record",
            "tutorial.record_stop", "tutorial.stop", "tutorial.controls", "tutorial.voices", "tutorial.say",
            "window.watch_tutorial", "tutorial.watch", "tutorial.follow", "tutorial.follow_stop"}));

    // Registering again after another class is opened keeps every place.
    app.view.pupils.resize(2);
    // pupils and rows are cut to the same length, as both describe the open class.
    app.view.rows.resize(2);
    app.RegisterCommands();
    // Comparing the whole list catches a command that moved as well as one that was added twice: a
    // second run that appended would give 150 names.
    EXPECT_EQ(Names(app.commands), names);
}

TEST_F(CommandTest, FlagsFollowTheNamePrefixes)
{
    struct Case {
        const char* name;
        bool readOnly, recordable, opensWindow;
    };
    // The flags can differ between commands of one prefix, so some prefixes have two rows:
    // print.preview and print.pupil both open a window but only the second is recordable, and
    // script.run is recordable where script.console opens a window instead.
    const Case cases[] = {
        {"pupil.next", false, true, false},
        {"help.open", false, false, false},
        {"account.sign_out", false, false, true},
        {"section.grid", false, true, false},
        {"view.zoom_in", false, false, false},
        {"print.preview", false, false, true},
        {"print.pupil", false, true, true},
        {"spelling.check", false, true, true},
        {"window.palette", false, false, true},
        {"info.class", true, false, false},
        {"script.run", false, true, false},
        {"script.console", false, false, true},
        {"macro.play", false, false, false},
        {"tutorial.follow_stop", false, false, false},
        {"window.ai_access", false, false, true},
    };
    for (const Case& c : cases) {
        const qv::cmd::Command* command = app.commands.Find(c.name);
        // Stops the test at a name the registry doesn't hold, before the pointer is followed
        // below.
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_EQ(command->readOnly, c.readOnly) << c.name;
        EXPECT_EQ(command->recordable, c.recordable) << c.name;
        EXPECT_EQ(command->opensWindow, c.opensWindow) << c.name;
    }
}

TEST_F(CommandTest, BeforeSigningInOnlyFourMainCommandsAreAvailable)
{
    app.signInScreen = qv::SignInScreen::TeacherLogin;
    std::vector<std::string> available;
    for (const qv::cmd::Command& c : app.commands.commands) {
        // The index comes from the element's address, which works because c is a reference into
        // contiguous storage; with a copy in the loop the subtraction would mean nothing. Index 50
        // is still checked and 51 ends the loop.
        if (&c - &app.commands.commands[0] >= 51)
            break;
        // A command without a check counts as available, and so does one whose check returns an
        // empty reason. Any other reason has to be the sign-in one, so a different check answering
        // first would fail here.
        std::string reason = c.unavailable ? c.Unavailable() : "";
        if (reason.empty())
            available.push_back(c.name);
        else
            EXPECT_EQ(reason, "Sign in first.") << c.name;
    }
    EXPECT_EQ(available, (std::vector<std::string>{"help.check_updates", "help.open", "banks.update", "info.commands"}));
    // The same reason through a real run: the command's title, then "isn't available now:", then
    // the reason.
    EXPECT_EQ(Run("pupil.next").text, "Next pupil isn't available now: Sign in first.");
}

TEST_F(CommandTest, TheChecksRunInnermostFirst)
{
    // No pupils: the class check refuses before the rights or past-set checks.
    qv::ReportSetView empty = app.view;
    empty.pupils.clear();
    empty.rows.clear();
    // The set is marked as past too, so a later check would also have grounds to refuse. Only the
    // order of the checks decides which message comes out.
    empty.past = true;
    // The swap puts the view without pupils into the app and keeps the fixture's own view in the
    // local variable, ready to be swapped back.
    std::swap(app.view, empty);
    EXPECT_EQ(Run("section.set_text text=x").text, "Set section text isn't available now: There are no pupils in this class.");
    EXPECT_EQ(Run("pupil.edit").text, "Edit pupil details isn't available now: There are no pupils in this class.");
    // Describing the class still works without pupils, so the class check isn't applied to every
    // command.
    EXPECT_TRUE(Run("info.class").ok);
    // Restores the fixture's pupils. Without this the cases below would all stop at the class
    // check.
    std::swap(app.view, empty);

    // A past report set: file.save refuses, the section edits are left to the lock.
    app.view.past = true;
    EXPECT_EQ(Run("file.save").text,
        "Save isn't available now: That can't be used with a past report set: choose the current one.");
    // This refusal lacks the "isn't available now" wrapping that file.save gets above: the command
    // passed its availability check and was refused while running.
    qv::cmd::Result locked = Run("section.set_text text=x");
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(locked.text, "Past report sets are read-only.");

    // A teacher without pupil rights in a past set hears of the rights.
    app.signedIn = true;
    // view.past is still true here, so both the rights and the past set could refuse, and the
    // message shows that the rights are looked at first.
    EXPECT_EQ(Run("pupil.edit").text,
        "Edit pupil details isn't available now: You may not change pupils' details: ask the administrator.");
    EXPECT_EQ(Run("pupil.add").text, "Add pupil isn't available now: You may not add pupils: ask the administrator.");

    // A layout without report sections.
    app.signedIn = false;
    // Undoes the past set, as signedIn was undone above, so that the empty layout is the one
    // condition left to refuse.
    app.view.past = false;
    app.view.layout.sections.clear();
    EXPECT_EQ(Run("section.select section=1").text,
        "Select section isn't available now: This report's layout has no report sections.");
}

TEST_F(CommandTest, ThePupilAndSectionRangesFollowTheOpenClass)
{
    // The fixture's class has 24 pupils and its layout 7 sections. The upper limits in these
    // messages come from those counts, so changing the fixture changes the expected texts.
    EXPECT_EQ(Run("info.pupil pupil=25").text, "\"pupil\" must be from 1 to 24, not 25.");
    // A fraction is refused, not rounded to pupil 2. The value is quoted in this message but not
    // in the range message above.
    EXPECT_EQ(Run("info.pupil pupil=2.4").text, "\"pupil\" must be a whole number, not \"2.4\".");
    EXPECT_EQ(Run("section.select section=8").text, "\"section\" must be from 1 to 7, not 8.");

    // A second layout of 9 sections for one pupil widens the range to 9; the
    // pupils on the main layout still have 7.
    qv::ReportLayout own = app.view.layout;
    // Copies of two existing sections take the layout from 7 to 9.
    own.sections.push_back(own.sections[1]);
    own.sections.push_back(own.sections[2]);
    app.view.layouts.push_back(own);
    // 0 is an index into view.layouts, the list the new layout was just added to. rows[1] is the
    // pupil that commands call pupil=2.
    app.view.rows[1].layout = 0;
    // The row's sections have to match its new layout in number, or section 9 would have nothing
    // to report on.
    app.view.rows[1].sections.resize(9);
    // Registers again after the layouts have changed, so that the section parameter takes values
    // up to 9.
    app.RegisterCommands();
    EXPECT_TRUE(Run("info.report pupil=2 section=9").ok);
    // 9 now passes the shared range check, so the command itself has to compare it with the 7
    // sections of this pupil's layout. Any command that takes a section needs that second look
    // once layouts differ in length.
    EXPECT_EQ(Run("info.report pupil=1 section=9").text, "Use section 1 to 7 of this pupil's report.");
}

TEST_F(CommandTest, TheStatusBarShowsFailuresAndOneLineAnswersOnly)
{
    app.statusText = "before";
    EXPECT_TRUE(Run("info.class").ok);
    EXPECT_EQ(app.statusText, "before"); // several lines are for the caller
    // A failure replaces the earlier text, whether the command refuses, as here, or a parameter
    // does, as with the zoom below.
    Run("file.save");
    EXPECT_EQ(app.statusText, "The demonstration school isn't saved.");
    Run("view.zoom zoom=9");
    EXPECT_EQ(app.statusText, "\"zoom\" must be from 0.25 to 4, not 9.");
    // A marker text: if an empty answer were written to the status bar, it would be wiped out.
    app.statusText = "kept";
    Run("view.zoom_in");
    EXPECT_EQ(app.statusText, "kept"); // ok and nothing to say

    app.followAlong.active = true;
    Run("pupil.next");
    Run("view.zoom zoom=9");
    Run("section.finish section=2 finished=true");
    // The names are kept in the order they ran, without their arguments. view.zoom is absent
    // because its value was refused, so a failed command doesn't count as done.
    EXPECT_EQ(app.followAlong.done, (std::vector<std::string>{"pupil.next", "section.finish"}));
}

TEST_F(CommandTest, RunCommandNotesTheNameForCrashReports)
{
    app.RunCommand("view.zoom_in", {});
    EXPECT_STREQ(qv::crash::LastCommand, "view.zoom_in");
    // The line feed comes out as a space, which keeps the noted name on one line.
    app.RunCommand("not.a\ncommand", {});
    EXPECT_STREQ(qv::crash::LastCommand, "not.a command");
}

TEST_F(CommandTest, InfoCommandsListsEveryCommandWithItsParameters)
{
    qv::cmd::Result r = Run("info.commands");
    ASSERT_TRUE(r.ok);
    // rfind with position 0 can match only at the start, so this tests how the text begins without
    // searching the rest.
    EXPECT_EQ(r.text.rfind("pupil.next   Next pupil\npupil.previous   Previous pupil\n", 0), 0u);
    // The leading line feed ties the match to the start of a line. "?=" marks a parameter that may
    // be left out and "=" one that is required: row and column are needed here, the others are
    // not.
    EXPECT_NE(r.text.find("\nsection.grid pupil?= section?= row= column= back?= text?=   Change a grid box\n"),
        std::string::npos);
    // One of the 24 commands after the main ones, and one without parameters, so the title follows
    // the name directly.
    EXPECT_NE(r.text.find("\ntutorial.follow_stop   Stop following the tutorial\n"), std::string::npos);
}
