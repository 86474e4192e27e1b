#include <gtest/gtest.h>

#include "editor/pupil_click.h"

using qv::editor::ApplyPupilClick;
using qv::editor::PupilChoice;

namespace {

// Six pupils shown in the order 5 0 3 1 4 2.
const std::vector<int> kOrder = {5, 0, 3, 1, 4, 2};

struct Click {
    PupilChoice choice;
    int Do(int row, bool ctrl = false, bool shift = false)
    {
        int next = ApplyPupilClick(kOrder, 6, choice, row, ctrl, shift);
        if (next >= 0)
            choice.current = next;
        return next;
    }
};

} // namespace

TEST(PupilClick, PlainClickChoosesOnlyThatPupil)
{
    Click c;
    c.choice = {{1, 2, 3}, 2, 2};
    EXPECT_EQ(c.Do(4), 4);
    EXPECT_EQ(c.choice.chosen, std::vector<int>{4});
    EXPECT_EQ(c.choice.anchor, 4);
}

TEST(PupilClick, ShiftClickChoosesTheRangeInDisplayOrder)
{
    Click c;
    c.choice.current = 0;
    c.Do(0);
    EXPECT_EQ(c.Do(4, false, true), 4); // four pupils down the list: 0 3 1 4
    EXPECT_EQ(c.choice.chosen, (std::vector<int>{0, 3, 1, 4}));
    EXPECT_EQ(c.choice.anchor, 0);

    c.Do(2, true, true); // Ctrl+Shift extends without emptying
    EXPECT_EQ(c.choice.chosen, (std::vector<int>{0, 3, 1, 4, 2}));

    c.Do(5, false, true); // upwards from the anchor, emptying first
    EXPECT_EQ(c.choice.chosen, (std::vector<int>{5, 0}));
    EXPECT_EQ(c.choice.current, 5);
}

TEST(PupilClick, ShiftWithoutAnchorStartsAtTheCurrentPupil)
{
    Click c;
    c.choice.current = 3;
    c.Do(4, false, true);
    EXPECT_EQ(c.choice.chosen, (std::vector<int>{3, 1, 4}));
}

TEST(PupilClick, ShiftFromALostAnchorMovesOnlyTheCurrentPupil)
{
    Click c;
    c.choice = {{}, 9, 1};
    EXPECT_EQ(c.Do(4, false, true), 4);
    EXPECT_EQ(c.choice.chosen, std::vector<int>{1});
    EXPECT_EQ(c.choice.anchor, 9);
}

TEST(PupilClick, CtrlClickAddsAndTakesOut)
{
    Click c;
    c.choice.current = 0;
    c.Do(0);
    EXPECT_EQ(c.Do(0, true), -1); // the only chosen pupil stays
    EXPECT_EQ(c.choice.chosen, std::vector<int>{0});

    EXPECT_EQ(c.Do(2, true), 2);
    EXPECT_EQ(c.Do(3, true), 3);
    EXPECT_EQ(c.choice.chosen, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(c.choice.anchor, 3);

    // Taking out the current pupil makes the first chosen one in display order current.
    EXPECT_EQ(c.Do(3, true), 0);
    EXPECT_EQ(c.choice.chosen, (std::vector<int>{0, 2}));

    // Taking out another leaves the current pupil.
    EXPECT_EQ(c.Do(2, true), -1);
    EXPECT_EQ(c.choice.chosen, std::vector<int>{0});
    EXPECT_EQ(c.choice.anchor, 2);
}

TEST(PupilClick, RowsOutsideTheClassAreIgnored)
{
    Click c;
    c.choice = {{1}, 1, 1};
    EXPECT_EQ(c.Do(6), -1);
    EXPECT_EQ(c.Do(-1), -1);
    EXPECT_EQ(c.choice.chosen, std::vector<int>{1});
}
