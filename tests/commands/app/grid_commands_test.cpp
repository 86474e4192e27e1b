// Changing a grid's boxes and a subject's grades by command. The
// demonstration school's section 6 is "Behaviour for learning" (tick boxes
// under Rarely ... Always); section 7 "Personal qualities" (choices, and a
// "Target" row of typed boxes).
#include "tests/commands/app/command_fixture.h"

#include "editor/grid_text.h"
#include "layout/parts.h"

using qv::test::CommandTest;

// Command rows and columns count from 1 while GetCell counts from 0, so row=2 column=3 is read
// back as cell (1, 2). A row holds one tick: ticking column 4 turns the column 3 cell from "=" to
// "~", the leading character that marks it as ticked or not.
TEST_F(CommandTest, GridTicksLikeAClickAndNamesTheStep)
{
    qv::cmd::Result r = Run("section.grid section=6 row=2 column=3");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, "!6");
    EXPECT_EQ(UndoLabel(), "Tick");
    EXPECT_EQ(Run("section.grid section=6 row=2 column=4").text, "!6");
    std::string grid = At(0, 5).text;
    EXPECT_EQ(qv::grid::GetCell(grid, 1, 2).text, "~!6"); // the row's other tick went
    EXPECT_EQ(qv::grid::GetCell(grid, 1, 3).text, "=!6");
    // Running the same command on a ticked box takes the tick away, and the answer is then empty
    // although the command did its work.
    EXPECT_EQ(Run("section.grid section=6 row=2 column=4").text, "");
    EXPECT_EQ(UndoLabel(), "Untick");
}

// A box's kind decides what the command needs: choice boxes step forward, or backward with
// back=true, and typed boxes require text. Both directions leave the same undo label.
TEST_F(CommandTest, GridChoicesAndTypedBoxes)
{
    EXPECT_EQ(Run("section.grid section=7 row=2 column=2").text, "Excellent");
    EXPECT_EQ(UndoLabel(), "Next choice");
    EXPECT_EQ(Run("section.grid section=7 row=3 column=2 back=true").text, "Poor");
    EXPECT_EQ(UndoLabel(), "Next choice");

    EXPECT_EQ(Run("section.grid section=7 row=7 column=2").text, "That box is for text: give text=\"...\".");
    EXPECT_EQ(Run("section.grid section=7 row=7 column=2 text=\"Kind|helpful\"").text, "Kind|helpful");
    EXPECT_EQ(UndoLabel(), "Grid text");
    // An empty text is a value and clears the box; only leaving the argument out gets the refusal
    // above.
    EXPECT_EQ(Run("section.grid section=7 row=7 column=2 text=\"\"").text, "");
    EXPECT_EQ(Run("section.grid section=6 row=2 column=2 text=x").text, "That box isn't one for text.");
}

TEST_F(CommandTest, GridRefusesWhatIsntABox)
{
    EXPECT_EQ(Run("section.grid section=6 row=1 column=1").text, "That box can't be changed (a heading or fixed text).");
    // Section 6 has five rows, so row 9 is within the command's 1 to 30 but outside the grid, and
    // gets the same answer as a heading. Row 31 is stopped earlier by the argument's own range.
    EXPECT_EQ(Run("section.grid section=6 row=9 column=1").text, "That box can't be changed (a heading or fixed text).");
    EXPECT_EQ(Run("section.grid section=2 row=1 column=1").text, "That section isn't a grid.");
    EXPECT_EQ(Run("section.grid section=6 row=31 column=1").text, "\"row\" must be from 1 to 30, not 31.");
}

// A locked grid fails with the lock's reason, on the status line too, and
// keeps every box as it was.
TEST_F(CommandTest, ALockedGridSaysWhyAndKeepsItsBoxes)
{
    std::string before = At(0, 5).text;
    app.view.past = true;
    for (const char* line : {"section.grid section=6 row=2 column=2", "section.grid section=7 row=2 column=2",
             "section.grid section=7 row=7 column=2 text=x"}) {
        qv::cmd::Result r = Run(line);
        EXPECT_FALSE(r.ok) << line;
        EXPECT_EQ(r.text, "Past report sets are read-only.") << line;
        EXPECT_EQ(app.statusText, "Past report sets are read-only.") << line;
    }
    // The past flag is put back so that the next refusal can come only from the subject lock.
    app.view.past = false;
    // Counts title parts only, since the increment is skipped for other kinds; the sixth title,
    // count 5, is the one for section 6.
    int title = 0;
    for (qv::page::Part& part : app.view.layout.parts)
        if (part.kind == qv::page::kTitle && title++ == 5)
            part.subject = 50;
    app.view.lockedSubjects = {50};
    app.view.lockMode = 1;
    EXPECT_EQ(Run("section.grid section=6 row=2 column=2").text, "Only the teachers of this subject can change this section.");
    EXPECT_EQ(At(0, 5).text, before);
    // None of the refused commands may leave an undo step, not even an empty one.
    EXPECT_TRUE(app.undo.undoGroups.empty());
}

// A section text of nothing but spaces counts as no grid yet. The change is made on the layout's
// own cells, so all five rows are written out and not just the box that was ticked.
TEST_F(CommandTest, AGridOfBlanksIsChangedOnTheLayoutsCells)
{
    At(0, 5).text = "   ";
    ASSERT_TRUE(Run("section.grid pupil=1 section=6 row=3 column=2").ok);
    EXPECT_EQ(qv::grid::SplitRows(At(0, 5).text).size(), 5u);
    EXPECT_EQ(qv::grid::GetCell(At(0, 5).text, 2, 1).text, "=!6");
}

namespace {

// Sets up three scales whose order fixes their field in a section's grade: Effort 0 and Old 2 are
// chosen from words, Score 1 is typed.
class GradeTest : public CommandTest {
protected:
    void SetUp() override
    {
        // Must come first: the base replaces the whole view, which would wipe the scales and
        // subjects set below.
        CommandTest::SetUp();
        app.view.style.grades = {{true, "Effort", "Poor,Fair,Good"}, {true, "Score", "$%"}, {false, "Old", "A,B"}};
        // English (2) and Religious Education (4) share a subject.
        app.view.layout.sections[1].subject = 5;
        app.view.layout.sections[3].subject = 5;
    }
    // A grade is one comma-separated string with a field per scale. A chosen grade is kept as its
    // position from 0, a typed one as its text.
    std::string Field(int row, int section, int i) { return qv::CommaField(At(row, section).grade, i); }
};

} // namespace

TEST_F(GradeTest, ChoicesByWordOrNumberAndTheSubjectSharesThem)
{
    EXPECT_EQ(Run("section.grade section=2 grade=effort value=good").text, "Effort: Good");
    // "Good" is the third word, so field 0 holds "2"; the 49 commas give the string 50 fields even
    // though three scales exist.
    EXPECT_EQ(At(0, 1).grade, "2" + std::string(49, ','));
    EXPECT_EQ(At(0, 3).grade, At(0, 1).grade);
    EXPECT_EQ(At(0, 0).grade, "");
    EXPECT_EQ(UndoLabel(), "Grade");
    // One undo restores both sections, because the shared change is a single step.
    ASSERT_TRUE(app.undo.Undo());
    EXPECT_EQ(At(0, 1).grade, "");
    EXPECT_EQ(At(0, 3).grade, "");

    // Numbers count from 1 for the user, so value=3 is stored as "2" and value=4 is past the last
    // choice.
    EXPECT_EQ(Run("section.grade section=2 grade=1 value=3").text, "Effort: Good");
    EXPECT_EQ(Field(0, 1, 0), "2");
    EXPECT_EQ(Run("section.grade section=2 grade=Effort value=4").text, "\"4\" isn't one of Effort's choices.");
    EXPECT_EQ(Run("section.grade section=2 grade=Effort value=").text, "Effort: none");
    EXPECT_EQ(Field(0, 1, 0), "");
}

// None is a stop in the cycle: none, Poor, Fair, Good, then none again. Stepping back from none
// therefore lands on Good.
TEST_F(GradeTest, StepsGoRoundTheChoicesAndEndInNone)
{
    EXPECT_EQ(Run("section.grade section=1 grade=Effort step=next").text, "Effort: Poor");
    EXPECT_EQ(Field(0, 0, 0), "0");
    Run("section.grade section=1 grade=Effort value=Good");
    EXPECT_EQ(Run("section.grade section=1 grade=Effort step=next").text, "Effort: none");
    EXPECT_EQ(Run("section.grade section=1 grade=Effort step=back").text, "Effort: Good");
    EXPECT_EQ(Run("section.grade section=1 grade=Effort step=back").text, "Effort: Fair");
    EXPECT_EQ(Run("section.grade section=1 grade=Effort").text, "Give a value, or step=next or back.");
    EXPECT_EQ(Run("section.grade section=1 grade=Score step=next").text, "Score is typed, not chosen: give a value.");
}

TEST_F(GradeTest, TypedGradesLoseTheirCommasAndUnknownGradesAreNamed)
{
    // A comma left in the value would split it into two fields, so "9,5" is stored as "95". The
    // percent sign belongs to the scale's pattern and appears only in the answer.
    EXPECT_EQ(Run("section.grade section=1 grade=score value=\"9,5\"").text, "Score: 95%");
    EXPECT_EQ(Field(0, 0, 1), "95");
    EXPECT_EQ(Run("section.grade section=1 grade=3 value=b").text, "Old: B"); // switched off, still set
    // Neither an unknown name, a number outside 1 to 3 nor an empty name finds a scale. The quoted
    // empty argument arrives as nothing, so the expected message has nothing between its quotes.
    for (const char* g : {"x", "0", "4", "\"\""})
        EXPECT_EQ(Run(std::string("section.grade section=1 grade=") + g + " value=1").text,
            std::string("There's no grade \"") + (g[0] == '"' ? "" : g) + "\" (School details > Grades).")
            << g;

    // Of two scales with one name, the later is set.
    app.view.style.grades.push_back({true, "effort", "Low,High"});
    // The added scale is the fourth, so its choice goes to field 3, and the answer uses that
    // scale's own spelling.
    EXPECT_EQ(Run("section.grade section=1 grade=Effort value=high").text, "effort: High");
    EXPECT_EQ(Field(0, 0, 3), "1");

    app.view.past = true;
    std::string kept = At(0, 0).grade;
    EXPECT_EQ(Run("section.grade section=1 grade=Effort value=1").text, "Past report sets are read-only.");
    EXPECT_EQ(Run("section.grade section=1 grade=Effort step=next").text, "Past report sets are read-only.");
    EXPECT_EQ(At(0, 0).grade, kept);
}
