// Moving through the class and changing one section at a time, on the
// demonstration school: Hannah Abbott, Ben (Benjamin) Barlow, Lucy Carver ...
// in row and display order; sections 1 to 5 written, 6 and 7 grids.
#include "tests/commands/app/command_fixture.h"
#include "editor/styled_runs.h"

using qv::Assessment;
using qv::SectionState;
using qv::test::CommandTest;

TEST_F(CommandTest, NextAndPreviousGoRoundTheClassOrTheChosenPupils)
{
    // From 1 the first step back gives row 0, and the next goes round to the last of the 24
    // pupils, index 23. One step forward returns to Hannah.
    app.pupil = 1;
    EXPECT_EQ(Run("pupil.previous").text, "Hannah");
    EXPECT_EQ(Run("pupil.previous").text, "Martha");
    EXPECT_EQ(app.pupil, 23);
    EXPECT_EQ(Run("pupil.next").text, "Hannah");

    // With pupils chosen, the steps stay among them: from 1 to 3 (Jacob), then round to 1 (Ben),
    // passing over Lucy at 2.
    app.selectedPupils = {1, 3};
    app.pupil = 1;
    EXPECT_EQ(Run("pupil.next").text, "Jacob");
    EXPECT_EQ(Run("pupil.next").text, "Ben");
    app.pupil = 0; // not among the chosen: counted from the first of them
    app.selectedPupils = {1, 3};
    // Counting from the first of the chosen, one step back goes round to the last, index 3.
    EXPECT_EQ(Run("pupil.previous").text, "Jacob");
}

TEST_F(CommandTest, SelectFindsAPupilByNumberOrByAnyPartOfTheName)
{
    // Capitals don't matter in the search.
    EXPECT_EQ(Run("pupil.select name=BARLOW").text, "Ben");
    EXPECT_EQ(Run("pupil.select name=\"ah a\"").text, "Hannah"); // across forename and surname
    EXPECT_EQ(Run("pupil.select name=nat").text, "Nat");
    // An empty name is contained in every name, so the first pupil is found. Leaving the argument
    // out altogether is a different case and gets the message about what to give.
    EXPECT_EQ(Run("pupil.select name=").text, "Hannah");
    // The number wins when both are given: "barlow" alone would find Ben.
    EXPECT_EQ(Run("pupil.select pupil=3 name=barlow").text, "Lucy");
    EXPECT_EQ(app.pupil, 2);
    EXPECT_EQ(Run("pupil.select name=zebedee").text, "No pupil's name contains \"zebedee\".");
    EXPECT_EQ(Run("pupil.select").text, "Give pupil=<number> or name=\"text\".");
    // Neither failed command moved the selection from Lucy.
    EXPECT_EQ(app.pupil, 2);
}

TEST_F(CommandTest, AddAndEditOpenThePupilDialog)
{
    app.pupil = 1;
    ASSERT_TRUE(Run("pupil.edit").ok);
    EXPECT_EQ(app.pupilDialog.mode, qv::PupilDialogMode::ChangeDetails);
    EXPECT_EQ(app.pupilForm.forename, "Benjamin");
    // The same form is used for both commands, so adding must clear the details that editing
    // filled in, yet still give the new pupil the class's name.
    ASSERT_TRUE(Run("pupil.add").ok);
    EXPECT_EQ(app.pupilDialog.mode, qv::PupilDialogMode::Add);
    EXPECT_EQ(app.pupilForm.forename, "");
    EXPECT_EQ(app.pupilForm.gender, 2);
    EXPECT_EQ(app.pupilForm.className, "Year 4 Oak");
}

TEST_F(CommandTest, SectionSelectStaysInThePupilsOwnLayout)
{
    EXPECT_EQ(Run("section.select section=3").text, "Mathematics");
    EXPECT_EQ(app.section, 2);

    qv::ReportLayout shorter = app.view.layout;
    // Only this copy gets shorter. The row is pointed at it and its own sections are cut to four
    // as well, so that row and layout agree.
    shorter.sections.resize(4);
    app.view.layouts.push_back(shorter);
    app.view.rows[0].layout = 0;
    app.view.rows[0].sections.resize(4);
    app.pupil = 0;
    // The limit comes from the pupil's own four sections and not from the seven of the class's
    // layout. The section chosen before stays chosen.
    EXPECT_EQ(Run("section.select section=6").text, "Use section 1 to 4 of this pupil's report.");
    EXPECT_EQ(app.section, 2);
}

TEST_F(CommandTest, FinishAssessResultAndSizeChangeTheSectionOnce)
{
    // The text decides what "not finished" means: with words the section goes back to started,
    // without any, as for pupil 2 below, to empty.
    At(0, 3).text = "Some words.";
    ASSERT_TRUE(Run("section.finish pupil=1 section=4").ok);
    EXPECT_EQ(At(0, 3).state, SectionState::Finished);
    ASSERT_TRUE(Run("section.finish pupil=1 section=4 finished=no").ok);
    EXPECT_EQ(At(0, 3).state, SectionState::Started);
    EXPECT_EQ(UndoLabel(), "Mark not finished");
    At(1, 3).text.clear();
    At(1, 3).state = SectionState::Finished;
    ASSERT_TRUE(Run("section.finish pupil=2 section=4 finished=false").ok);
    EXPECT_EQ(At(1, 3).state, SectionState::Empty);

    // A state named outright is given whatever the text, and wins over finished.
    struct Named {
        const char* line;
        // The state expected for pupil 1, whose section has words, and for pupil 2, whose section
        // has none. They are equal in each case because a named state doesn't look at the text.
        SectionState written, empty;
    } named[] = {
        {"state=started", SectionState::Started, SectionState::Started},
        {"state=\"not started\"", SectionState::Empty, SectionState::Empty},
        {"state=finished finished=false", SectionState::Finished, SectionState::Finished},
        {"state=STARTED", SectionState::Started, SectionState::Started},
    };
    // The state before each command differs from the one expected after it, so a command that did
    // nothing would fail. That is why the "finished" case starts from empty and the others from
    // finished.
    for (const Named& n : named) {
        At(0, 3).state = At(1, 3).state = SectionState::Finished;
        if (std::string(n.line).starts_with("state=finished"))
            At(0, 3).state = At(1, 3).state = SectionState::Empty;
        ASSERT_TRUE(Run(std::string("section.finish pupil=1 section=4 ") + n.line).ok) << n.line;
        ASSERT_TRUE(Run(std::string("section.finish pupil=2 section=4 ") + n.line).ok) << n.line;
        EXPECT_EQ(At(0, 3).state, n.written) << n.line;
        EXPECT_EQ(At(1, 3).state, n.empty) << n.line;
    }
    // An unknown state is refused and not taken as one of the known ones.
    EXPECT_FALSE(Run("section.finish section=4 state=done").ok);

    ASSERT_TRUE(Run("section.assess pupil=1 section=4 level=AT").ok);
    EXPECT_EQ(At(0, 3).assessment, Assessment::At);
    ASSERT_TRUE(Run("section.result pupil=1 section=4 result=EXS").ok);
    EXPECT_EQ(At(0, 3).result, "EXS");

    struct Size {
        const char* before;
        const char* args;
        const char* after;
    };
    // The step is 10 unless given, and the result is held between -100 and 100: 95 + 10 stops at
    // 100, and 0 - 200 at -100. A reset wins over a change, and a stored value that isn't a number
    // counts as 0, so "junk" becomes 10.
    for (Size s : {Size{"95", "", "100"}, {"10", "change=-30", "-20"}, {"60", "reset=true change=50", "0"},
             {"0", "change=-200", "-100"}, {"junk", "", "10"}}) {
        At(0, 3).scaler = s.before;
        ASSERT_TRUE(Run(std::string("section.size pupil=1 section=4 ") + s.args).ok) << s.args;
        EXPECT_EQ(At(0, 3).scaler, s.after) << s.before << " " << s.args;
    }

    // Counted just before the command, so the check doesn't depend on how many steps the test has
    // made so far.
    size_t steps = app.undo.undoGroups.size();
    ASSERT_TRUE(Run("section.set_text pupil=1 section=4 text=\"Some words.\"").ok); // unchanged: no step
    EXPECT_EQ(app.undo.undoGroups.size(), steps);
}

TEST_F(CommandTest, AppendSpacesTheTextAsANewSentence)
{
    struct Case {
        const char* before;
        bool twoSpaces;
        const char* after;
    };
    // Spaces at the end are replaced and not added to, so three become two. Two spaces go only
    // after a finished sentence: "A word" gets one although the setting is on. After a line break,
    // or in an empty section, nothing is put in between.
    const Case cases[] = {
        {"Done.   ", true, "Done.  More."},
        {"Done.", false, "Done. More."},
        {"A word", true, "A word More."},
        {"A line\n", true, "A line\nMore."},
        {"", true, "More."},
    };
    for (const Case& c : cases) {
        At(0, 3).text = c.before;
        app.settings.two_spaces = c.twoSpaces;
        ASSERT_TRUE(Run("section.append pupil=1 section=4 text=More.").ok);
        EXPECT_EQ(At(0, 3).text, c.after) << c.before;
        EXPECT_EQ(UndoLabel(), "Add text");
    }
    EXPECT_EQ(Run("section.append section=6 text=x").text, "That section is a grid: change its boxes with section.grid.");
}

TEST_F(CommandTest, InsertStatementGoesAtTheEndOrAtTheCaret)
{
    app.pupil = 0;
    app.section = 3;
    At(0, 3).text = "Works hard.";
    // The caret isn't in use yet, so the statement goes at the end. The code "M3" is dropped, and
    // the two spaces left after the full stop are ready for the next sentence.
    ASSERT_TRUE(Run("statement.insert text=\"M3 [He/She] is kind.\"").ok);
    EXPECT_EQ(At(0, 3).text, "Works hard.  [He/She] is kind.  ");
    EXPECT_EQ(UndoLabel(), "Add statement");
    // A statement that starts with "*" becomes a bullet on a line of its own. It has no full stop,
    // so no spaces follow it.
    ASSERT_TRUE(Run("statement.insert text=\"*Read every night\"").ok);
    EXPECT_EQ(At(0, 3).text, "Works hard.  [He/She] is kind.  \n[bullet]Read every night");

    // With writing on in this same section, the statement goes in at the caret and not at the end.
    // A space is put before it, so " Good" adds five characters at position 5, and caret and
    // anchor both land on 10 with nothing selected.
    At(0, 3).text = "Helloworld";
    app.pageEditor.writing = true;
    app.pageEditor.section = 3;
    app.typing.caret = 5;
    ASSERT_TRUE(Run("statement.insert text=Good").ok);
    EXPECT_EQ(At(0, 3).text, "Hello Goodworld");
    EXPECT_EQ(app.typing.caret, 10);
    EXPECT_EQ(app.typing.anchor, 10);

    // "E2" is a level code and nothing more, so once it is dropped no words are left to insert.
    EXPECT_EQ(Run("statement.insert text=E2").text, "There's nothing to insert: the statement is empty.");
    app.section = 5;
    EXPECT_EQ(Run("statement.insert text=x").text, "That section is a grid: change its boxes with section.grid.");
}

// A section that may not change answers with the reason: a caller that reads
// only the result isn't told it worked, and nothing changes.
TEST_F(CommandTest, ALockedSectionIsAFailureThatSaysWhy)
{
    app.view.past = true;
    At(0, 0).text = "Kept.";
    qv::Section before = At(0, 0);
    // Each command that writes to a section is tried on the same one. The last takes no pupil or
    // section and works on the selected section.
    for (const char* line : {"section.set_text pupil=1 section=1 text=x", "section.append pupil=1 section=1 text=x",
             "section.finish pupil=1 section=1", "section.assess pupil=1 section=1 level=above",
             "section.result pupil=1 section=1 result=x", "section.size pupil=1 section=1",
             "statement.insert text=x"}) {
        qv::cmd::Result r = Run(line);
        EXPECT_FALSE(r.ok) << line;
        EXPECT_EQ(r.text, "Past report sets are read-only.") << line;
        // The reason goes to two places, the result for a caller and the status line for the
        // person.
        EXPECT_EQ(app.statusText, "Past report sets are read-only.") << line;
    }
    EXPECT_EQ(At(0, 0).text, before.text);
    EXPECT_EQ(At(0, 0).state, before.state);
    EXPECT_TRUE(app.undo.undoGroups.empty());

    // The class is made changeable again, since otherwise the answer about past report sets could
    // hide the one about the unreadable section.
    app.view.past = false;
    At(2, 1).unreadable = true;
    EXPECT_EQ(Run("section.set_text pupil=3 section=2 text=x").text,
        "This section is stored in a form this version can't read yet, so it can't be changed here.");
}

// Into an empty section a statement goes prepared and nothing else: its level
// code dropped, "[subject]" filled in, the end spaces of a sentence; it reads
// for the pupil through the markup.
TEST_F(CommandTest, InsertStatementIntoAnEmptySectionReadsWithThePupilsName)
{
    app.pupil = 0; // Hannah Abbott
    app.section = 3;
    // The rest of the test depends on this section starting empty, so it stops here if the
    // demonstration data differs.
    ASSERT_EQ(At(0, 3).text, "");
    ASSERT_TRUE(Run("statement.insert text=\"M3 [He/She] enjoys [SUBJECT].\"").ok);
    // The subject's name is written into the text for good, here from "[SUBJECT]" in capitals,
    // while "[He/She]" stays as markup and is worked out when the text is read for a pupil.
    EXPECT_EQ(At(0, 3).text, "[He/She] enjoys Religious Education.  ");
    EXPECT_EQ(At(0, 3).state, SectionState::Started);
    EXPECT_EQ(UndoLabel(), "Add statement");
    // The first "[He/She]" reads as the pupil's name. In the second sentence added below, the same
    // markup reads as "She".
    EXPECT_EQ(qv::markup::PlainText(At(0, 3).text, app.MakeMarkupContext(0, 3)), "Hannah enjoys Religious Education.  ");

    // The setting affects only the new statement, which ends in one space. The two spaces already
    // in the text stay, and no more are put between the sentences.
    app.settings.two_spaces = false;
    ASSERT_TRUE(Run("statement.insert text=\"[He/She] reads aloud.\"").ok);
    EXPECT_EQ(At(0, 3).text, "[He/She] enjoys Religious Education.  [He/She] reads aloud. ");
    EXPECT_EQ(qv::markup::PlainText(At(0, 3).text, app.MakeMarkupContext(0, 3)),
        "Hannah enjoys Religious Education.  She reads aloud. ");
}
