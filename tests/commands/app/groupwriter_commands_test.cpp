// GroupWriter's one text for several pupils, the favourites and undo, on the
// demonstration school's class of 24.
#include "tests/commands/app/command_fixture.h"

#include "editor/banks.h"
#include "editor/favourites.h"
#include "platform/folders.h"

using qv::test::CommandTest;

namespace {

// Gives rows their own layout, which lacks every section of the class's.
void GiveOwnLayout(qv::App& app, std::initializer_list<int> rows)
{
    // The rows below point at index 0, which is this layout only while the view's list of layouts
    // was empty, so call this before adding another.
    qv::ReportLayout own;
    own.sections.resize(1);
    app.view.layouts.push_back(own);
    for (int r : rows) {
        app.view.rows[size_t(r)].layout = 0;
        // The row is cut to match its one-section layout. After this, At() for these rows is valid
        // only for section 0.
        app.view.rows[size_t(r)].sections.resize(1);
    }
}

} // namespace

// Of 24 pupils, rows 2 and 9 lack section 4, so 22 are written and the answer accounts for the
// other two. The word "all" is taken in any case.
TEST_F(CommandTest, GroupWriterWritesForEveryoneAsOneUndoStep)
{
    for (qv::ReportRow& row : app.view.rows)
        row.sections[3].text = "Well done.";
    app.view.rows[5].sections[3].text = "A line\n";
    GiveOwnLayout(app, {2, 9});
    qv::cmd::Result r = Run("groupwriter.write section=4 pupils=ALL text=\"[He/She] sings.\"");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Written for 22 pupils (2 have a layout without this section).");
    // New text is joined to a finished sentence with two spaces, but follows a line break
    // directly, as row 5 shows.
    EXPECT_EQ(At(0, 3).text, "Well done.  [He/She] sings.");
    EXPECT_EQ(At(5, 3).text, "A line\n[He/She] sings.");
    // However many pupils are written, there is one undo group, so a single undo gives every one
    // of them the old text back.
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(UndoLabel(), "GroupWriter");
    ASSERT_TRUE(app.undo.Undo());
    EXPECT_EQ(At(0, 3).text, "Well done.");
    EXPECT_EQ(At(5, 3).text, "A line\n");
}

TEST_F(CommandTest, GroupWriterReadsPupilNumbersInTheOrderWritten)
{
    At(0, 3).text = "Good.";
    // With this setting off, one space joins the sentences instead of two.
    app.settings.two_spaces = false;
    // A pupil named twice is written once.
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=\"1,1\" text=x").text, "Written for 1 pupil.");
    EXPECT_EQ(At(0, 3).text, "Good. x");
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=\"3,1,3\" text=w").text, "Written for 2 pupils.");
    EXPECT_EQ(At(0, 3).text, "Good. x w");
    // A dash isn't a range here: "2-4" names pupils 2 and 4, rows 1 and 3, and leaves pupil 3
    // alone.
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=\"2-4\" text=y mode=replace").text, "Written for 2 pupils.");
    EXPECT_EQ(At(1, 3).text, "y");
    EXPECT_EQ(At(3, 3).text, "y");
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=3 text=z").text, "Written for 1 pupil.");

    size_t steps = app.undo.undoGroups.size();
    // The word must stand alone: with a space before it, it isn't taken as everyone, and no number
    // is found either.
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=\" all\" text=z").text, "No pupils given.");
    // One bad number refuses the whole command, so pupil 1 isn't written although that number is
    // good.
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=\"1, 0\" text=z").text, "Pupil 0 doesn't exist: use 1 to 24.");
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=25 text=z").text, "Pupil 25 doesn't exist: use 1 to 24.");
    EXPECT_EQ(Run("groupwriter.write section=6 pupils=1 text=z").text, "GroupWriter writes text, and that section is a grid.");
    EXPECT_EQ(app.undo.undoGroups.size(), steps); // nothing was begun for a refusal

    // A pupil's layout may have more sections than the class's. The commands are registered again
    // once the nine-section layout is there, and section 9 is then refused by GroupWriter itself,
    // which goes by the class layout's 7.
    qv::ReportLayout longer = app.view.layout;
    longer.sections.resize(9);
    app.view.layouts.push_back(longer);
    app.RegisterCommands();
    EXPECT_EQ(Run("groupwriter.write section=9 pupils=1 text=z").text, "Choose a section of the class's layout: 1 to 7.");

    // For a past report set the command as a whole is unavailable, so the answer names the command
    // before giving the reason.
    app.view.past = true;
    EXPECT_EQ(Run("groupwriter.write section=4 pupils=1 text=z").text,
        "GroupWriter: write for several pupils isn't available now: That can't be used with a past report set: "
        "choose the current one.");
}

// Pupils whose section may not change are not counted as written; when none
// is written the answer is a failure.
TEST_F(CommandTest, GroupWriterCountsOnlyThePupilsItWrote)
{
    // Rows 1 and 4 are pupils 2 and 5. With row 7 on its own layout, 24 - 1 - 2 leaves 21 written,
    // and the two reasons are counted apart.
    At(1, 3).unreadable = true;
    At(4, 3).unreadable = true;
    GiveOwnLayout(app, {7});
    qv::cmd::Result r = Run("groupwriter.write section=4 pupils=all text=x");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Written for 21 pupils (1 have a layout without this section; 2 can't be changed here).");

    // Both pupils named are unreadable here, so nothing is written and the result fails, while the
    // partial write above still counts as a success.
    r = Run("groupwriter.write section=4 pupils=\"2,5\" text=x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Written for 0 pupils (2 can't be changed here).");
}

TEST_F(CommandTest, TheTutorialWindowKeepsFavouritesOnlyInMemory)
{
    // As a guest the favourite goes into the text in memory and the answer is the usual one, but
    // no file may appear.
    app.startOptions.guest = true;
    std::filesystem::path file = data.Path() / "Settings" / "favourites" / "demo.txt";
    EXPECT_EQ(Run("favourite.add text=\"[He/She] shines.\" level=Targets").text, "Added to favourites (Targets).");
    EXPECT_NE(app.favouritesText.find("[He/She] shines."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(CommandTest, FavouritesAreKeptPerSubjectAndLevelAndSavedAtOnce)
{
    // Section 1 uses the "General Comments" bank: its favourites are "General".
    std::filesystem::path file = data.Path() / "Settings" / "favourites" / "demo.txt";
    EXPECT_EQ(Run("favourite.add text=\"[He/She] shines.\" level=Targets").text, "Added to favourites (Targets).");
    // Adding to a listed level also makes it the current one, which later commands use when they
    // give no level.
    EXPECT_EQ(app.favouritesLevel, 5);
    // The file is a list of tab-separated lines, each ended by a carriage return: T opens a
    // subject, L a level within it, and S holds a statement.
    EXPECT_EQ(qv::test::FileText(file), "T\tGeneral\rL\tTargets\rS\t[He/She] shines.\r");

    // A level name of the teacher's own leaves the current level as it was, so the next favourite
    // without a level goes under General.
    app.favouritesLevel = 1;
    Run("favourite.add text=Mine level=\"My own\"");
    EXPECT_EQ(app.favouritesLevel, 1);
    app.section = 1; // English, whose bank is the demonstration bank of that name
    Run("favourite.add text=Reads.");
    EXPECT_NE(app.favouritesText.find("T\tEnglish\rL\tGeneral\rS\tReads.\r"), std::string::npos);

    std::string kept = qv::test::FileText(file);
    // Removal looks only in the current subject and level. When nothing matches, the file must
    // stay exactly as it was.
    EXPECT_EQ(Run("favourite.remove text=Nope").text, "That statement isn't in your General favourites for this subject.");
    EXPECT_EQ(qv::test::FileText(file), kept);
    EXPECT_EQ(Run("favourite.remove text=Reads.").text, "Removed from favourites.");
    EXPECT_EQ(app.favouritesText.find("S\tReads.\r"), std::string::npos);

    // Emptying the text in memory first proves that the reload comes from the file.
    app.favouritesText.clear();
    app.LoadFavourites();
    EXPECT_EQ(app.favouritesText, qv::test::FileText(file));
}

TEST_F(CommandTest, AFavouriteOfSeveralLinesIsSavedListedAndRemovedWhole)
{
    const std::string two = "[He/She] works hard.\n[He/She] reads every night.";
    // The arguments are passed directly rather than as a command line, so the line break reaches
    // the command as part of the text.
    ASSERT_TRUE(app.RunCommand("favourite.add", {{"text", two}, {"level", "Paragraphs"}}).ok);
    ASSERT_TRUE(app.RunCommand("favourite.add", {{"text", "Next."}, {"level", "Paragraphs"}}).ok);
    app.favouritesText.clear();
    app.LoadFavourites(); // as the next sign-in reads the file
    qv::banks::Bank kept;
    qv::favourites::Read(app.favouritesText, kept);
    ASSERT_EQ(kept.tabs.size(), 1u);
    ASSERT_EQ(kept.tabs[0].groups.size(), 1u);
    std::vector<std::string> listed;
    for (const qv::banks::Item& item : kept.tabs[0].groups[0].items)
        listed.push_back(item.text);
    // The newest favourite is listed first, and the two-line statement comes back as one item, not
    // two.
    EXPECT_EQ(listed, (std::vector<std::string>{"Next.", two}));
    EXPECT_EQ(app.RunCommand("favourite.remove", {{"text", two}, {"level", "Paragraphs"}}).text,
        "Removed from favourites.");
    // Removing it must take its second line too: a leftover would show up in this exact
    // comparison.
    EXPECT_EQ(app.favouritesText, "T\tGeneral\rL\tParagraphs\rS\tNext.\r");
}

// Outside a section, undo takes the newest step whatever it touched, and redo returns steps in the
// opposite order, so "Set text", undone last, is redone first.
TEST_F(CommandTest, UndoAndRedoTheNewestStepOfAll)
{
    EXPECT_EQ(Run("edit.undo").text, "Nothing to undo.");
    Run("section.set_text pupil=1 section=2 text=a");
    Run("section.finish pupil=1 section=3");
    EXPECT_EQ(Run("edit.undo").text, "Undone: Mark finished");
    EXPECT_EQ(Run("edit.undo scope=all").text, "Undone: Set text");
    EXPECT_EQ(Run("edit.redo").text, "Redone: Set text");
    EXPECT_EQ(At(0, 1).text, "a");
    // Asking for the section's own steps is refused when nobody is writing in one. It doesn't fall
    // back to the newest step, so the redo still waiting is left for the next command.
    EXPECT_EQ(Run("edit.undo scope=section").text, "No section is being written in.");
    EXPECT_EQ(Run("edit.redo scope=SECTION").text, "No section is being written in.");
    Run("edit.redo");
    EXPECT_EQ(Run("edit.redo").text, "Nothing to redo.");
}

TEST_F(CommandTest, WhileWritingInASectionUndoTakesThatSectionsSteps)
{
    const std::string english = At(0, 1).text;
    app.pupil = 0;
    // These two fields are what make undo and redo without a scope keep to English, section index
    // 1.
    app.pageEditor.writing = true;
    app.pageEditor.section = 1; // English
    Run("section.set_text pupil=1 section=2 text=english");
    Run("section.set_text pupil=1 section=3 text=maths");
    // The maths step is newer, yet the English one is undone, because it touched nothing else and
    // can be lifted out of order.
    EXPECT_EQ(Run("edit.undo").text, "Undone in English: Set text");
    EXPECT_EQ(At(0, 2).text, "maths");
    EXPECT_EQ(Run("edit.undo").text, "Nothing more to undo in English. (Click outside the section to undo other changes.)");
    EXPECT_EQ(Run("edit.redo").text, "Redone in English: Set text");
    EXPECT_EQ(Run("edit.redo").text, "Nothing to redo in English.");
    // The redone English step now counts as the newest, so undoing across all sections takes it
    // before the maths step.
    EXPECT_EQ(Run("edit.undo scope=all").text, "Undone: Set text");
    EXPECT_EQ(At(0, 1).text, english);

    // A GroupWriter step that touched English only goes back in order.
    Run("groupwriter.write section=2 pupils=1,2 text=both");
    // The step covers two pupils, but nothing was changed after it, so it can be undone from
    // inside English.
    EXPECT_EQ(Run("edit.undo").text, "Undone in English: GroupWriter");
    Run("edit.redo scope=all");
    Run("section.set_text pupil=1 section=3 text=later");
    // With a maths step on top, undoing the GroupWriter step would change another pupil's report
    // out of order. It is refused, and the message names the step and the way to reach it.
    EXPECT_EQ(Run("edit.undo").text, "The last change to English was part of \"GroupWriter\" or something since: click "
                                     "outside the section and Undo to go back in order.");

    // While a group is open its changes are still being collected, so even undo across all
    // sections is refused until EndGroup closes it.
    app.undo.BeginGroup("Macro: m", false, "");
    EXPECT_EQ(Run("edit.undo scope=all").text, "Undo can't be used while a macro or script is making its changes.");
    app.undo.EndGroup();
}
