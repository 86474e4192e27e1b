// The report editor's panes in the real program on a virtual X screen, on
// the demonstration school: the Pupils, Statement banks, Statements and
// Section text panes in their first layout with their contents, and a
// statement double-clicked into the current section. Kept as screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_session.h"
#include "tests/support/pictures.h"

using namespace qvtest;

namespace {

using qv::test::ChangedPixels;

// The first layout in the main window's first size, 1280 x 900: rows of the
// pupils' list from y 262, 20 apart; the bottom right panel's tabs at y 682,
// its first line at y 750 and the Section pane's state buttons at y 718.
constexpr int kPupilRow0 = 262;
constexpr int kRowStep = 20;
constexpr int kTabsY = 682;
constexpr int kSectionTabX = 353;
constexpr int kStatementsTabX = 461;
constexpr int kBoxTop = 742, kBoxBottom = 760;
constexpr int kFirstStatementY = 777;
constexpr int kStateY = 718, kStartedX = 799, kFinishedX = 889;
constexpr int kRightPanels = 320; // x where the right-hand panels' contents start

class PanesTest : public ProgramTest {
protected:
    bool WaitForChange(unsigned long window, const Picture& from)
    {
        return WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(from, p) > 100; });
    }

    // Runs of ink in the rows [top, bottom) right of x.
    static int InkRunsRightOf(const Picture& p, int x, int top, int bottom)
    {
        std::vector<int> runs = qv::test::InkRuns(p, top, bottom, 8, 1);
        return static_cast<int>(std::count_if(runs.begin(), runs.end(), [x](int middle) { return middle > x; }));
    }
    static bool SameColour(qv::test::Rgb a, qv::test::Rgb b)
    {
        return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
    }
};

} // namespace

TEST_F(PanesTest, TheEditorsPanesShowTheirContentsAndAStatementGoesIntoTheSection)
{
    Child program;
    unsigned long window = StartDemonstration(program);
    ASSERT_NE(window, 0u) << "the demonstration school's window didn't come: " << Stderr();
    Picture main = Shot(window, "editor_panes");
    ASSERT_EQ(main.w, 1280);
    ASSERT_EQ(main.h, 900);

    // The second pupil's row (the first is chosen, so drawn highlighted): its
    // state mark, name, class and layout; the
    // Section text panel shows the first section's words and its state.
    EXPECT_GE(qv::test::InkRuns(main, kPupilRow0 + kRowStep - 6, kPupilRow0 + kRowStep + 6, 8, 1).size(), 3u);
    EXPECT_TRUE(SameColour(main.At(18, kPupilRow0 + kRowStep), {0xF0, 0xAA, 0x28})) << "a started report's mark";
    EXPECT_GT(InkRunsRightOf(main, kRightPanels, kBoxTop, kBoxBottom), 0) << "no section text";
    const qv::test::Rgb checked = main.At(kFinishedX, kStateY);
    EXPECT_FALSE(SameColour(main.At(kStartedX, kStateY), checked)) << "the first section is finished, not started";

    // Matilda Elcock, fifth by surname, has written nothing for it yet.
    ASSERT_TRUE(Click(screen.Display(), window, 60, kPupilRow0 + 4 * kRowStep));
    ASSERT_TRUE(WaitForChange(window, main)) << "choosing a pupil changed nothing";
    Picture matilda = Shot(window, "pupil_chosen");
    EXPECT_EQ(InkRunsRightOf(matilda, kRightPanels, kBoxTop, kBoxBottom), 0) << "her section isn't empty";

    // The Statements panel shows the section's bank as it reads for her.
    ASSERT_TRUE(Click(screen.Display(), window, kStatementsTabX, kTabsY));
    ASSERT_TRUE(WaitForChange(window, matilda));
    Picture statements = Shot(window, "statements_pane");
    EXPECT_GT(InkRunsRightOf(statements, kRightPanels, kFirstStatementY - 6, kFirstStatementY + 6), 0);

    ASSERT_TRUE(DoubleClick(screen.Display(), window, 500, kFirstStatementY));
    Pause();
    ASSERT_TRUE(Click(screen.Display(), window, kSectionTabX, kTabsY));
    ASSERT_TRUE(WaitForChange(window, statements));
    Picture added = Shot(window, "statement_added");
    EXPECT_GT(InkRunsRightOf(added, kRightPanels, kBoxTop, kBoxBottom), 0) << "the statement isn't in the section";
    EXPECT_TRUE(SameColour(added.At(kStartedX, kStateY), checked)) << "the section didn't become started";

    ASSERT_TRUE(SendClose(screen.Display(), window));
    EXPECT_EQ(program.Wait(30), 0) << Stderr();
}
