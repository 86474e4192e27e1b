// The five edits of one pupil's section, with their undo steps, on a small
// class made by hand: two pupils, two subjects (English 10, Maths 20).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"

namespace {

using qv::Assessment;
using qv::SectionState;

// googletest builds a new fixture object for each test, so undo steps and edited sections don't
// carry over from one test to the next. The data is put straight into app.view, with no sign-in
// and no layout file.
class SectionEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto part = [](int32_t kind, int32_t subject) {
            qv::page::Part p;
            p.kind = kind;
            p.subject = subject;
            return p;
        };
        auto section = [](int32_t subject, const char* title) {
            qv::ReportSection s;
            s.subject = subject;
            s.title = title;
            return s;
        };
        app.view.layout.name = "Main";
        // The order here sets the section indices used below: index 0 is English (10) and index 1
        // is Maths (20). The locked-subject case relies on it, locking 20 and expecting index 0 to
        // stay free.
        app.view.layout.parts = {part(qv::page::kTitle, 10), part(qv::page::kReport, 10),
            part(qv::page::kTitle, 20), part(qv::page::kReport, 20)};
        app.view.layout.sections = {section(10, "English"), section(20, "Maths")};
        for (const char* name : {"Amy", "Ben"}) {
            qv::ReportPupil p;
            p.forename = name;
            app.view.pupils.push_back(p);
            qv::ReportRow row;
            // Two sections to match the two in the layout. Pupil and row are added in the same
            // pass, so one number picks out both, and 2 is the first index past the end for rows
            // and for sections.
            row.sections.resize(2);
            app.view.rows.push_back(row);
        }
    }
    // There is no range check, and a negative number would turn into a huge index in the cast, so
    // the out-of-range test doesn't go through this helper. The reference points into the live
    // vectors, so writing through it changes the section without making an undo step.
    qv::Section& At(int row, int index) { return app.view.rows[static_cast<size_t>(row)].sections[static_cast<size_t>(index)]; }
    // An empty history gives "", which the state test uses as its sign that no step was made.
    std::string UndoLabel() const { return app.undo.undoGroups.empty() ? "" : app.undo.undoGroups.back().label; }

    qv::App app;
};

// One call changes two fields, the text and the state (Empty to Started), yet records a single
// step. If they were recorded apart, the first undo would leave a started section with no text.
TEST_F(SectionEdits, FirstTextStartsTheSectionAndOneUndoBringsBothBack)
{
    app.SetSectionText(1, 0, "Ben reads well.", "Edit text");
    EXPECT_EQ(At(1, 0).text, "Ben reads well.");
    EXPECT_EQ(At(1, 0).state, SectionState::Started);
    EXPECT_TRUE(At(1, 0).IsDirty());
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(UndoLabel(), "Edit text");
    // The key is the row and the section index, "1:0" for Ben's English. Text steps carry it so
    // that they can be undone per section.
    EXPECT_EQ(app.undo.undoGroups.back().keys, std::vector<std::string>{"1:0"});
    EXPECT_FALSE(app.undo.undoGroups.back().grouped);

    ASSERT_TRUE(app.undo.Undo());
    EXPECT_EQ(At(1, 0).text, "");
    EXPECT_EQ(At(1, 0).state, SectionState::Empty);
    // The saved copies of a new section are still at their defaults, so putting text and state
    // back makes the section clean again with no flag to reset.
    EXPECT_FALSE(At(1, 0).IsDirty());

    ASSERT_TRUE(app.undo.Redo());
    EXPECT_EQ(At(1, 0).text, "Ben reads well.");
    EXPECT_EQ(At(1, 0).state, SectionState::Started);
}

TEST_F(SectionEdits, TextLeavesAStartedOrFinishedStateAlone)
{
    struct Case {
        SectionState before;
        const char* oldText;
        const char* newText;
    };
    // Text moves the state just one way, from Empty to Started, and then for words, not for an
    // empty text. Clearing a started section doesn't make it Empty, and rewriting a finished one
    // doesn't reopen it.
    const Case cases[] = {
        {SectionState::Started, "Some words.", ""},
        {SectionState::Finished, "Some words.", ""},
        {SectionState::Finished, "Some words.", "Other words."},
        {SectionState::Empty, "Some words.", ""}, // an empty section emptied stays empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldText) + " -> " + c.newText);
        // Written directly rather than through the edits, so the undo below has a single step to
        // take back and must land exactly on these values.
        At(0, 1).text = c.oldText;
        At(0, 1).state = c.before;
        app.SetSectionText(0, 1, c.newText, "Set text");
        EXPECT_EQ(At(0, 1).text, c.newText);
        EXPECT_EQ(At(0, 1).state, c.before);
        ASSERT_TRUE(app.undo.Undo());
        EXPECT_EQ(At(0, 1).text, c.oldText);
        EXPECT_EQ(At(0, 1).state, c.before);
    }
}

// After the undo the section holds "One." again, with one step to undo and one to redo. Setting
// "One." is then no change at all. Were it recorded, the redo of "Two." would be lost to an edit
// that did nothing.
TEST_F(SectionEdits, TheSameTextMakesNoStepAndKeepsTheRedoStack)
{
    app.SetSectionText(0, 0, "One.", "Typing");
    app.SetSectionText(0, 0, "Two.", "Typing");
    app.undo.Undo();
    ASSERT_EQ(app.undo.redoGroups.size(), 1u);
    // Read after the undo, so the comparison covers the repeated text alone.
    uint64_t count = app.undo.changeCount;
    app.SetSectionText(0, 0, "One.", "Typing");
    EXPECT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(app.undo.redoGroups.size(), 1u);
    EXPECT_EQ(app.undo.changeCount, count);
}

// Text steps are keyed by section, so undo can reach past newer steps of other sections. Of the
// four steps here Amy's English owns the first and the third.
TEST_F(SectionEdits, TextStepsOfOneSectionUndoUnderNewerStepsOfOthers)
{
    app.SetSectionText(0, 0, "Amy one.", "Typing");
    app.SetSectionText(1, 1, "Ben maths.", "Typing");
    app.SetSectionText(0, 0, "Amy two.", "Add statement");
    app.SetSectionText(1, 0, "Ben English.", "Typing");
    EXPECT_EQ(app.undo.UndoLabelIn(qv::SectionUndoKey(0, 0)), "Add statement");
    // Takes back the third step, the newest one with key "0:0", although Ben's English was written
    // after it. Amy's text returns to "Amy one." and Ben's two texts stay.
    ASSERT_TRUE(app.undo.UndoIn(qv::SectionUndoKey(0, 0)));
    EXPECT_EQ(At(0, 0).text, "Amy one.");
    EXPECT_EQ(At(1, 0).text, "Ben English.");
    EXPECT_EQ(At(1, 1).text, "Ben maths.");

    // A new text elsewhere keeps that redo; a state change ends it.
    app.SetSectionText(1, 1, "Ben maths again.", "Typing");
    // The new step belongs to "1:1", so it has no bearing on the redo waiting under "0:0". The
    // state step that follows has no key, and a step without keys clears the redo of every
    // section.
    EXPECT_EQ(app.undo.RedoLabelIn(qv::SectionUndoKey(0, 0)), "Add statement");
    app.SetSectionState(1, 1, SectionState::Finished);
    EXPECT_TRUE(app.undo.redoGroups.empty());
}

// The edit returns an empty string when it is accepted and the reason when it is refused. The same
// reason goes to the status bar.
TEST_F(SectionEdits, ATextNeverGrowsPastTheLongestASectionCanBe)
{
    const std::string refusal = "That would make the section longer than a section can be (about 10,000 words), so it "
                                "wasn't changed.";
    // The limit itself is allowed: 65536 bytes pass and 65537 don't. The letters are one byte
    // each, so the length of the string is the size being tested.
    EXPECT_EQ(app.SetSectionText(0, 0, std::string(65536, 'a'), "Set text"), "");
    EXPECT_EQ(app.SetSectionText(0, 0, std::string(65537, 'a'), "Set text"), refusal);
    EXPECT_EQ(app.statusText, refusal);
    EXPECT_EQ(At(0, 0).text.size(), 65536u);
    EXPECT_EQ(app.undo.undoGroups.size(), 1u); // the refusal made no step
    // A longer text from elsewhere (another teacher's, from the school server) may be cut down, never grown.
    At(1, 0).text = std::string(100000, 'b');
    // Over the limit, the present length decides. With 100000 stored, 100001 is refused, while
    // 99999 is accepted although it is still far above 65536.
    EXPECT_EQ(app.SetSectionText(1, 0, std::string(100001, 'b'), "Set text"), refusal);
    EXPECT_EQ(app.SetSectionText(1, 0, std::string(99999, 'b'), "Set text"), "");
    EXPECT_EQ(At(1, 0).text.size(), 99999u);
}

TEST_F(SectionEdits, StateStepsAreLabelledByTheNewState)
{
    struct Case {
        SectionState from;
        SectionState to;
        const char* label; // "" = no step
    };
    // The label follows the target state: Finished gives "Mark finished" and the other two give
    // "Mark not finished", even from Empty to Started. Setting the state a section already has
    // makes no step.
    const Case cases[] = {
        {SectionState::Started, SectionState::Finished, "Mark finished"},
        {SectionState::Finished, SectionState::Started, "Mark not finished"},
        {SectionState::Empty, SectionState::Started, "Mark not finished"},
        {SectionState::Finished, SectionState::Empty, "Mark not finished"},
        {SectionState::Started, SectionState::Started, ""},
        {SectionState::Finished, SectionState::Finished, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("to ") + std::to_string(static_cast<int>(c.to)));
        // Without this, the label left by the case before would hide a missing or an unwanted
        // step.
        app.undo.Clear();
        At(0, 0).state = c.from;
        app.SetSectionState(0, 0, c.to);
        EXPECT_EQ(At(0, 0).state, c.to);
        EXPECT_EQ(UndoLabel(), c.label);
        // With no step there is nothing to undo, and back() on the empty list below would be
        // undefined.
        if (*c.label == '\0')
            continue;
        EXPECT_TRUE(app.undo.undoGroups.back().keys.empty());
        ASSERT_TRUE(app.undo.Undo());
        EXPECT_EQ(At(0, 0).state, c.from);
        ASSERT_TRUE(app.undo.Redo());
        EXPECT_EQ(At(0, 0).state, c.to);
    }
}

// Four calls make two steps, because repeating a value already set records nothing. The undos then
// run newest first, the result before the assessment, and each puts back its own field and leaves
// the other.
TEST_F(SectionEdits, AssessmentAndResultChangeTheirFieldOnce)
{
    app.SetAssessment(0, 1, Assessment::Above);
    EXPECT_EQ(At(0, 1).assessment, Assessment::Above);
    EXPECT_EQ(UndoLabel(), "Assessment");
    app.SetAssessment(0, 1, Assessment::Above);
    app.SetAssessResult(0, 1, "Working at greater depth");
    EXPECT_EQ(UndoLabel(), "Assessment result");
    app.SetAssessResult(0, 1, "Working at greater depth");
    EXPECT_EQ(app.undo.undoGroups.size(), 2u);
    EXPECT_TRUE(At(0, 1).IsDirty());

    ASSERT_TRUE(app.undo.Undo());
    EXPECT_EQ(At(0, 1).result, "");
    EXPECT_EQ(At(0, 1).assessment, Assessment::Above);
    ASSERT_TRUE(app.undo.Undo());
    EXPECT_EQ(At(0, 1).assessment, Assessment::None);
    EXPECT_FALSE(At(0, 1).IsDirty());
    ASSERT_TRUE(app.undo.Redo());
    ASSERT_TRUE(app.undo.Redo());
    EXPECT_EQ(At(0, 1).assessment, Assessment::Above);
    EXPECT_EQ(At(0, 1).result, "Working at greater depth");
}

TEST_F(SectionEdits, TextSizeIsClampedAndWrittenInDecimal)
{
    struct Case {
        const char* before;
        int size;
        const char* after;
        bool step;
    };
    // The size is clamped to -100 to 100, turned into text and compared with the stored text. So
    // 101 on "100" becomes "100" and makes no step, while 2 on "+2" does make one, since "2" and
    // "+2" differ as strings though not as numbers.
    const Case cases[] = {
        {"0", 250, "100", true},
        {"0", -250, "-100", true},
        {"0", 0, "0", false},
        {"3", 0, "0", true},
        {"0", -5, "-5", true},
        {"0", 12, "12", true},
        {"100", 101, "100", false},
        {"+2", 2, "2", true}, // compared as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " with " + std::to_string(c.size));
        app.undo.Clear();
        At(1, 1).scaler = c.before;
        app.SetTextSize(1, 1, c.size);
        EXPECT_EQ(At(1, 1).scaler, c.after);
        // A fresh history for each case lets the count tell a real step from a skipped one.
        EXPECT_EQ(app.undo.undoGroups.size(), c.step ? 1u : 0u);
        if (!c.step)
            continue;
        EXPECT_EQ(UndoLabel(), "Text size");
        ASSERT_TRUE(app.undo.Undo());
        EXPECT_EQ(At(1, 1).scaler, c.before);
        ASSERT_TRUE(app.undo.Redo());
        EXPECT_EQ(At(1, 1).scaler, c.after);
    }
}

// The four edits without scope keys end every redo step, also other sections'.
TEST_F(SectionEdits, NonTextChangesEmptyTheWholeRedoStack)
{
    // These edits touch Ben's Maths, while the waiting redo belongs to Amy's English. Its loss
    // therefore shows that the clearing isn't limited to the edited section.
    const std::vector<std::pair<const char*, std::function<void(qv::App&)>>> edits = {
        {"state", [](qv::App& a) { a.SetSectionState(1, 1, SectionState::Finished); }},
        {"assessment", [](qv::App& a) { a.SetAssessment(1, 1, Assessment::At); }},
        {"result", [](qv::App& a) { a.SetAssessResult(1, 1, "Met"); }},
        {"text size", [](qv::App& a) { a.SetTextSize(1, 1, 2); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        app.undo.Clear();
        app.SetSectionText(0, 0, "Amy.", "Typing");
        app.undo.Undo();
        ASSERT_EQ(app.undo.redoGroups.size(), 1u);
        edit(app);
        EXPECT_TRUE(app.undo.redoGroups.empty());
        // The undo above had emptied this list, so the last group is the one the edit just made.
        EXPECT_TRUE(app.undo.undoGroups.back().keys.empty());
    }
}

// The pane holds its own copy of what it shows, so an undo that changes that section sets the
// pane's pupil to -1. Otherwise the pane would go on showing the text from before the undo.
TEST_F(SectionEdits, UndoingATextShowsItInTheSectionPaneAtOnce)
{
    app.SetSectionText(1, 0, "New.", "Edit text");
    // Set after the edit, so that it is the undo that has to reset the pane.
    app.sectionPane.pupil = 1;
    app.sectionPane.section = 0;
    app.undo.Undo();
    EXPECT_EQ(app.sectionPane.pupil, -1);

    // The pane showing another section keeps what it holds.
    app.sectionPane.pupil = 1;
    // The redo changes section 0 of the same pupil, so matching on the pupil alone would wrongly
    // reset the pane here.
    app.sectionPane.section = 1;
    app.undo.Redo();
    EXPECT_EQ(app.sectionPane.pupil, 1);
}

// The edits between BeginGroup and EndGroup are collected into one group, which keeps the label it
// was opened with.
TEST_F(SectionEdits, EditsInsideAGroupBecomeOneStep)
{
    app.undo.BeginGroup("AI: write", true, "AI: %n changes");
    app.SetSectionText(0, 0, "Amy.", "Set text");
    app.SetSectionState(0, 0, SectionState::Finished);
    app.SetSectionText(1, 1, "Ben.", "Set text");
    app.undo.EndGroup();
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(UndoLabel(), "AI: write");
    // The group gathers the keys of its text steps. The state change between them has no key and
    // adds nothing, so three edits leave two keys.
    EXPECT_EQ(app.undo.undoGroups.back().keys, (std::vector<std::string>{"0:0", "1:1"}));

    ASSERT_TRUE(app.undo.Undo());
    EXPECT_EQ(At(0, 0).text, "");
    EXPECT_EQ(At(0, 0).state, SectionState::Empty);
    EXPECT_EQ(At(1, 1).text, "");
    EXPECT_FALSE(app.HasUnsavedSections());
}

// The pairs stand just outside each end: -1 and 2, for the row and then for the section. Unlike a
// read-only section, an index that doesn't exist is ignored without a message.
TEST_F(SectionEdits, OutOfRangeIndicesChangeNothingAndSayNothing)
{
    for (auto [row, index] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
        SCOPED_TRACE(std::to_string(row) + ":" + std::to_string(index));
        app.SetSectionText(row, index, "x", "Typing");
        app.SetSectionState(row, index, SectionState::Finished);
        app.SetAssessment(row, index, Assessment::At);
        app.SetAssessResult(row, index, "x");
        app.SetTextSize(row, index, 3);
    }
    EXPECT_TRUE(app.undo.undoGroups.empty());
    EXPECT_EQ(app.undo.changeCount, 0u);
    EXPECT_EQ(app.statusText, "");
}

// Every edit refuses a read-only section and says why in the status bar.
TEST_F(SectionEdits, ReadOnlySectionsRefuseAllFiveEdits)
{
    struct Case {
        const char* name;
        std::function<void(qv::App&)> lock;
        const char* reason;
    };
    const Case cases[] = {
        {"past report set", [](qv::App& a) { a.view.past = true; }, "Past report sets are read-only."},
        {"unreadable", [](qv::App& a) { a.view.rows[1].sections[1].unreadable = true; },
            "This section is stored in a form this version can't read yet, so it can't be changed here."},
        {"another teacher's subject",
            [](qv::App& a) {
                // Subject 20 is locked here, which is section index 1, the one the edits aim at.
                a.view.lockedSubjects = {20};
                a.view.lockMode = 1;
            },
            "Only the teachers of this subject can change this section."},
    };
    const std::vector<std::function<void(qv::App&)>> edits = {
        [](qv::App& a) { a.SetSectionText(1, 1, "x", "Typing"); },
        [](qv::App& a) { a.SetSectionState(1, 1, SectionState::Finished); },
        [](qv::App& a) { a.SetAssessment(1, 1, Assessment::At); },
        [](qv::App& a) { a.SetAssessResult(1, 1, "x"); },
        [](qv::App& a) { a.SetTextSize(1, 1, 3); },
    };
    for (const Case& c : cases) {
        // Each case locks its own app, so one lock can't stand in for the next. Just the view is
        // copied and the undo history starts empty, so the check after the loop speaks for these
        // five edits alone.
        qv::App fresh;
        fresh.view = app.view;
        c.lock(fresh);
        for (size_t i = 0; i < edits.size(); i++) {
            SCOPED_TRACE(std::string(c.name) + ", edit " + std::to_string(i));
            // Without clearing, the message of the first refused edit would satisfy the check for
            // the four after it.
            fresh.statusText.clear();
            edits[i](fresh);
            EXPECT_EQ(fresh.statusText, c.reason);
        }
        EXPECT_TRUE(fresh.undo.undoGroups.empty());
        EXPECT_FALSE(fresh.view.rows[1].sections[1].IsDirty());
        // The same teacher may still change the free subject.
        if (std::string(c.name) == "another teacher's subject") {
            fresh.SetSectionText(1, 0, "English.", "Typing");
            EXPECT_EQ(fresh.view.rows[1].sections[0].text, "English.");
        }
    }
}

TEST_F(SectionEdits, AnEditAndItsUndoMarkTheSectionUnsavedAndSavedAgain)
{
    app.signedIn = true; // only a signed-in school has anything to save
    qv::Section& s = At(0, 1);
    // Working and saved copies are set together, so the section starts clean although it has text.
    // Unsaved is found by comparing the two, which is why the undo below is enough to make it
    // saved again.
    s.text = s.savedText = "Saved.";
    s.state = s.savedState = SectionState::Finished;
    ASSERT_FALSE(app.HasUnsavedSections());
    app.SetSectionText(0, 1, "Changed.", "Typing");
    EXPECT_TRUE(app.HasUnsavedSections());
    app.undo.Undo();
    EXPECT_FALSE(app.HasUnsavedSections());
}

// A grade is sent with its section, so a grade alone is an unsaved change.
TEST(SectionSavedCopy, AGradeAloneCountsAsUnsavedUntilPutBack)
{
    qv::Section s;
    s.grade = s.savedGrade = "B,3";
    EXPECT_FALSE(s.IsDirty());

    qv::UndoHistory undo;
    std::string old = s.grade;
    s.grade = "A,3";
    // The change is made first and then recorded with the two functions that undo and redo it. The
    // old grade is captured by value because the section has already moved on. The section is
    // captured by reference, so it has to outlive the history, as it does by being declared first.
    undo.Record("Grade", [&s, old] { s.grade = old; }, [&s] { s.grade = "A,3"; }, {});
    EXPECT_TRUE(s.IsDirty());
    undo.Undo();
    EXPECT_EQ(s.grade, "B,3");
    EXPECT_FALSE(s.IsDirty());
    undo.Redo();
    EXPECT_TRUE(s.IsDirty());
}

TEST(SectionSavedCopy, EachWorkingFieldIsComparedWithItsSavedCopy)
{
    // A field left out of the comparison would be edited without the section counting as unsaved,
    // so a new working field needs a line here as well as in IsDirty.
    const std::vector<std::pair<const char*, std::function<void(qv::Section&)>>> changes = {
        {"text", [](qv::Section& s) { s.text = "x"; }},
        {"state", [](qv::Section& s) { s.state = SectionState::Started; }},
        {"assessment", [](qv::Section& s) { s.assessment = Assessment::Below; }},
        {"scaler", [](qv::Section& s) { s.scaler = "1"; }},
        {"result", [](qv::Section& s) { s.result = "x"; }},
        {"grade", [](qv::Section& s) { s.grade = "x"; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        qv::Section s;
        EXPECT_FALSE(s.IsDirty());
        change(s);
        EXPECT_TRUE(s.IsDirty());
    }
    qv::Section s;
    // The paragraph and the checksum aren't part of the comparison, so changing them gives nothing
    // to save.
    s.paragraph = 4;
    s.checksum = "abc";
    EXPECT_FALSE(s.IsDirty());
}

} // namespace
