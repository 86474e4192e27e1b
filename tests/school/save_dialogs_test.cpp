// The choices and words of the dialogs around saving.
#include <gtest/gtest.h>

#include "school/report_set_view.h"
#include "school/save_dialogs.h"
#include "tests/school/view_fixture.h"

using namespace qv;
using namespace qv::testing;

TEST(SaveDialogs, KeepMineSendsAgainOverTheirsAndUseTheirsTakesTheirs)
{
    // Where a field has a saved twin, the two start out different, so each check below can tell
    // which copy was used.
    Section s;
    s.text = "Mine.";
    s.state = SectionState::Finished;
    s.savedState = SectionState::Started;
    s.result = "mine";
    s.savedResult = "saved";
    s.grade = "A";
    s.checksum = "1";
    Section kept = s;
    // Their text becomes the saved baseline while the pupil's section keeps my text, so it still
    // counts as dirty and goes out again, now carrying their checksum "2" in place of "1".
    KeepMine(kept, "Theirs.", "2");
    EXPECT_EQ(kept.text, "Mine.");
    EXPECT_EQ(kept.savedText, "Theirs.");
    EXPECT_EQ(kept.checksum, "2");
    EXPECT_TRUE(kept.IsDirty());

    // State and result fall back to their saved values, Started and "saved", because only text and
    // checksum are passed in. The grade stays "A".
    UseTheirs(s, "Theirs.", "2");
    EXPECT_EQ(s.text, "Theirs.");
    EXPECT_EQ(s.state, SectionState::Started);
    EXPECT_EQ(s.result, "saved");
    EXPECT_EQ(s.grade, "A");
    EXPECT_EQ(s.checksum, "2");
}

TEST(SaveDialogs, AConflictLastsWhileItsPupilAndSectionAreOpen)
{
    SchoolData data = SmallSchool();
    data.students = {MakeStudent(1, 1, "Amy"), MakeStudent(2, 1, "Ben")};
    ReportSetView view = MakeReportSetView(data, 1, 30);
    // The arguments after the view are a row counted from 0, a section and a pupil id: row 1 is
    // Ben, whose id is 2.
    EXPECT_TRUE(ConflictStillOpen(view, 1, 3, 2));
    EXPECT_FALSE(ConflictStillOpen(view, 1, 3, 1)); // another pupil now in that row
    EXPECT_FALSE(ConflictStillOpen(view, 1, 4, 2));
    // Row 2 is past the end of a two-pupil list, which has to give false.
    EXPECT_FALSE(ConflictStillOpen(view, 2, 0, 2));
}

TEST(SaveDialogs, TheirWords)
{
    EXPECT_EQ(ConflictQuestion("", "Tom", "Maths"),
              "Another teacher changed Tom's Maths while you were writing it. Which version should be kept?");
    EXPECT_EQ(NotSavedText(1, "No answer."), "1 change couldn't be saved to the school server:\nNo answer.");
    EXPECT_EQ(NotSavedText(3, "x"), "3 changes couldn't be saved to the school server:\nx");
    // The reasons are ranked: a conflict hides the error text, an error hides the wait for an
    // answer, and waiting to be sent is what remains.
    EXPECT_EQ(CloseReason(true, "err", true),
              "a section was changed by someone else: choose which version to keep first");
    EXPECT_EQ(CloseReason(false, "err", true), "err");
    EXPECT_EQ(CloseReason(false, "", true), "the school server hasn't answered yet");
    EXPECT_EQ(CloseReason(false, "", false), "they're waiting to be sent");
    // The reason lands in brackets inside a sentence, which is why the reasons above start in
    // lower case and have no full stop.
    EXPECT_EQ(CloseDialogText(1, "the school server hasn't answered yet"),
              "1 change has not reached the school server yet (the school server hasn't answered yet).");
    EXPECT_EQ(CloseDialogText(3, "r"), "3 changes have not reached the school server yet (r).");
    EXPECT_EQ(CloseDialogNote(1),
              "Close now, and it's kept, encrypted, on this computer and sent the next time you sign in.");
    EXPECT_EQ(CloseDialogNote(2),
              "Close now, and they're kept, encrypted, on this computer and sent the next time you sign in.");
}

TEST(SaveDialogs, OneShowsAtATimeAndStaysUntilAnswered)
{
    using D = SaveDialog;
    // Nothing showing: the first wanted, conflict before "Not saved" before closing.
    EXPECT_EQ(NextSaveDialog(D::None, false, false, false), D::None);
    // The three flags are conflict, not saved and close, in order of rank.
    EXPECT_EQ(NextSaveDialog(D::None, true, true, true), D::Conflict);
    EXPECT_EQ(NextSaveDialog(D::None, false, true, true), D::NotSaved);
    EXPECT_EQ(NextSaveDialog(D::None, false, false, true), D::Close);
    // One showing stays while it is wanted, whatever else comes.
    EXPECT_EQ(NextSaveDialog(D::NotSaved, false, true, true), D::NotSaved);
    // Rank counts only when choosing a new dialog, so a conflict doesn't replace an open Close.
    EXPECT_EQ(NextSaveDialog(D::Close, true, true, true), D::Close);
    EXPECT_EQ(NextSaveDialog(D::Conflict, true, false, true), D::Conflict);
    // Answered: the next in order.
    EXPECT_EQ(NextSaveDialog(D::NotSaved, false, false, true), D::Close);
    // Once Close is no longer wanted, the choice starts again from the top rank, so Conflict comes
    // before NotSaved.
    EXPECT_EQ(NextSaveDialog(D::Close, true, true, false), D::Conflict);
    EXPECT_EQ(NextSaveDialog(D::Conflict, false, false, false), D::None);
}
