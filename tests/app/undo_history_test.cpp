// The undo history on its own: steps, groups, merging, scopes and the limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/undo_history.h"

namespace {

using Keys = std::vector<std::string>;

// Records steps whose closures write into a log, so tests see what ran.
class UndoHistoryTest : public ::testing::Test {
protected:
    // Tests that run a table of cases assign a new UndoHistory to this in each round, which also
    // puts the limit, the change count and the merge flag back to their starting values.
    qv::UndoHistory h;
    std::vector<std::string> log;

    void Rec(const std::string& name, Keys keys = {})
    {
        // The name is captured by copy because the closures run long after this call has returned,
        // when a reference to the argument could be dangling.
        h.Record(name, [this, name] { log.push_back("undo " + name); },
            [this, name] { log.push_back("redo " + name); }, std::move(keys));
    }
    // Every change in the group gets the same keys, and they are handed to Rec by copy, so the
    // list is still whole for the next name.
    void Group(const std::string& label, const std::vector<std::string>& names, bool merge = false,
        const std::string& countLabel = "", Keys keys = {})
    {
        h.BeginGroup(label, merge, countLabel);
        for (const std::string& n : names)
            Rec(n, keys);
        h.EndGroup();
    }
    // Gives the labels from oldest to newest place on the stack; the last one is the step that
    // would be taken next.
    std::vector<std::string> Labels(const std::vector<qv::UndoHistory::Group>& stack) const
    {
        std::vector<std::string> out;
        for (const auto& g : stack)
            out.push_back(g.label);
        return out;
    }
};

TEST_F(UndoHistoryTest, StartsEmptyWithTheLimitOfAThousand)
{
    EXPECT_TRUE(h.undoGroups.empty());
    EXPECT_TRUE(h.redoGroups.empty());
    EXPECT_EQ(h.openGroup.steps, 1);
    EXPECT_FALSE(h.openGroup.grouped);
    EXPECT_EQ(h.depth, 0);
    EXPECT_FALSE(h.canMerge);
    EXPECT_EQ(h.limit, 1000u);
    EXPECT_EQ(h.changeCount, 0u);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.Undo());
    EXPECT_FALSE(h.Redo());
}

TEST_F(UndoHistoryTest, RecordRunsNothingAndMakesOneUngroupedStep)
{
    // The caller has already made its change by the time it records it, so running the redo
    // closure here would make the change twice. The log must stay empty.
    Rec("a", {"1:2"});
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(h.undoGroups.size(), 1u);
    const auto& g = h.undoGroups.back();
    EXPECT_EQ(g.label, "a");
    EXPECT_EQ(g.changes.size(), 1u);
    EXPECT_EQ(g.steps, 1);
    EXPECT_EQ(g.keys, Keys{"1:2"});
    // Matters for scoped undo, which treats a group differently from a single step.
    EXPECT_FALSE(g.grouped);
    EXPECT_EQ(h.changeCount, 1u);
}

TEST_F(UndoHistoryTest, UndoRunsChangesLastToFirstAndRedoFirstToLast)
{
    Group("G", {"one", "two", "three"});
    ASSERT_TRUE(h.Undo());
    // Later changes may build on earlier ones, so they are taken back in reverse. The three
    // changes still move between the stacks as one step.
    EXPECT_EQ(log, (std::vector<std::string>{"undo three", "undo two", "undo one"}));
    EXPECT_TRUE(h.undoGroups.empty());
    EXPECT_EQ(Labels(h.redoGroups), std::vector<std::string>{"G"});
    log.clear();
    ASSERT_TRUE(h.Redo());
    EXPECT_EQ(log, (std::vector<std::string>{"redo one", "redo two", "redo three"}));
    EXPECT_TRUE(h.redoGroups.empty());
    EXPECT_EQ(Labels(h.undoGroups), std::vector<std::string>{"G"});
}

TEST_F(UndoHistoryTest, EmptyClosuresAreSkipped)
{
    // A step may lack either closure. It still moves from one stack to the other and the call
    // still returns true; only the missing half does nothing.
    h.Record("no undo", nullptr, [this] { log.push_back("redo"); }, {});
    EXPECT_TRUE(h.Undo());
    EXPECT_TRUE(h.Redo());
    EXPECT_EQ(log, std::vector<std::string>{"redo"});
}

// Which redo steps a new change leaves in place.
TEST_F(UndoHistoryTest, RecordPrunesTheRedoStepsItConflictsWith)
{
    struct Case {
        const char* name;
        Keys recorded;
        std::vector<std::string> kept;
    };
    // Take the second row: a change to 3:1 drops "only 3:1", "3 and 4" because it shares that key,
    // and "no keys" because a step without keys conflicts with everything. "3:10" stays, although
    // 3:1 is how it begins.
    const Case cases[] = {
        {"no keys empties the redo stack", {}, {}},
        {"3:1 drops steps touching 3:1 and those without keys", {"3:1"}, {"only 4:2", "3:10"}},
        {"keys compare exactly", {"3:10"}, {"only 4:2", "3 and 4", "only 3:1"}},
        {"any shared key drops a step", {"9:9", "4:2"}, {"only 3:1", "3:10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h = qv::UndoHistory();
        Rec("only 4:2", {"4:2"});
        Rec("3 and 4", {"3:1", "4:2"});
        Rec("no keys");
        Rec("only 3:1", {"3:1"});
        Rec("3:10", {"3:10"});
        // Undoes until nothing is left, so all five steps stand on the redo stack before the new
        // one is recorded.
        while (h.Undo()) {
        }
        // The redo stack's back is the most recently undone: the oldest step.
        ASSERT_EQ(h.redoGroups.size(), 5u);
        h.Record("new", nullptr, nullptr, c.recorded);
        std::vector<std::string> kept = Labels(h.redoGroups);
        std::vector<std::string> expected;
        // Walks the full redo stack from front to back and picks out the kept labels. The rows
        // above can then list them in any order, while the stack's own order is still checked.
        for (const char* n : {"3:10", "only 3:1", "no keys", "3 and 4", "only 4:2"})
            for (const std::string& k : c.kept)
                if (k == n)
                    expected.push_back(k);
        EXPECT_EQ(kept, expected);
    }
}

TEST_F(UndoHistoryTest, RecordInsideAGroupAlsoPrunesTheRedoStack)
{
    Rec("a");
    h.Undo();
    h.BeginGroup("G", false, "");
    Rec("b");
    // Checked before EndGroup on purpose: the redo steps go as soon as a change is recorded, not
    // when its group closes.
    EXPECT_TRUE(h.redoGroups.empty());
    h.EndGroup();
}

TEST_F(UndoHistoryTest, NestedGroupsMakeOneStepUnderTheOuterLabel)
{
    h.BeginGroup("A", false, "");
    h.BeginGroup("B", true, "B %n");
    Rec("x", {"1:1"});
    // Closes the inner group only. Nothing reaches the undo stack until the depth is back to 0,
    // and till then the step can't be undone.
    h.EndGroup();
    EXPECT_TRUE(h.undoGroups.empty());
    EXPECT_FALSE(h.CanUndo());
    h.EndGroup();
    ASSERT_EQ(h.undoGroups.size(), 1u);
    EXPECT_EQ(h.undoGroups[0].label, "A");
    EXPECT_TRUE(h.undoGroups[0].grouped);
    EXPECT_FALSE(h.canMerge); // the inner group's merge flag is dropped
    EXPECT_EQ(h.depth, 0);
    EXPECT_TRUE(h.CanUndo());
}

TEST_F(UndoHistoryTest, GroupKeysAreEachKeptOnceInOrderOfFirstAppearance)
{
    h.BeginGroup("G", false, "");
    h.Record("a", nullptr, nullptr, {"2:0", "1:0"});
    // Only 3:0 is new here. 1:0 and 2:0 are already in the group's list and keep their places from
    // the first change.
    h.Record("b", nullptr, nullptr, {"1:0", "3:0", "2:0"});
    h.EndGroup();
    EXPECT_EQ(h.undoGroups.back().keys, (Keys{"2:0", "1:0", "3:0"}));
}

TEST_F(UndoHistoryTest, AGroupThatRecordedNothingChangesNothing)
{
    Rec("r", {"1:0"});
    h.Undo();
    // Uses a key other than that of "r", so the undone step stays on the redo stack and the empty
    // group below has something it could wrongly drop.
    Group("first", {"a"}, true, "AI: %n changes", {"2:0"});
    ASSERT_TRUE(h.canMerge);
    uint64_t count = h.changeCount;
    // With nothing recorded the group leaves no step, prunes no redo, doesn't raise the count and
    // doesn't end the merge.
    h.BeginGroup("empty", false, "");
    h.EndGroup();
    EXPECT_EQ(Labels(h.undoGroups), std::vector<std::string>{"first"});
    EXPECT_EQ(Labels(h.redoGroups), std::vector<std::string>{"r"});
    EXPECT_TRUE(h.canMerge);
    EXPECT_EQ(h.changeCount, count);
    // The merge is still open to the next merging group.
    Group("second", {"b"}, true, "AI: %n changes", {"2:0"});
    EXPECT_EQ(Labels(h.undoGroups), std::vector<std::string>{"AI: 3 changes"});
}

TEST_F(UndoHistoryTest, EndGroupWithoutBeginIsIgnored)
{
    Rec("a");
    // The depth must not fall below 0, or the next BeginGroup would bring it only to 0 and its
    // group wouldn't count as open.
    h.EndGroup();
    EXPECT_EQ(h.depth, 0);
    EXPECT_EQ(Labels(h.undoGroups), std::vector<std::string>{"a"});
}

TEST_F(UndoHistoryTest, MergingGroupsCountUnderTheCountLabel)
{
    struct Case {
        const char* countLabel;
        int groups;
        const char* label;
    };
    // Only the first %n is replaced, and a label without one is used as it stands. An empty count
    // label keeps the label of the first group, however many groups join it.
    const Case cases[] = {
        {"AI: %n changes", 1, "AI: one"},
        {"AI: %n changes", 2, "AI: 3 changes"},
        {"AI: %n changes", 3, "AI: 4 changes"},
        {"%n", 2, "3"},
        {"%n and %n", 2, "3 and %n"},
        {"AI changes", 2, "AI changes"},
        {"%", 2, "%"},
        {"", 3, "AI: one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countLabel + std::string(" x") + std::to_string(c.groups));
        h = qv::UndoHistory();
        log.clear();
        Group("AI: one", {"1"}, true, c.countLabel, {"1:0"});
        // Each further group brings a key of its own, so the number of keys shows that the merged
        // step collected them all.
        for (int i = 2; i <= c.groups; i++)
            Group("AI: next", {std::to_string(i)}, true, c.countLabel, {std::to_string(i) + ":0"});
        ASSERT_EQ(h.undoGroups.size(), 1u);
        const auto& g = h.undoGroups.back();
        EXPECT_EQ(g.label, c.label);
        EXPECT_EQ(g.steps, c.groups);
        EXPECT_EQ(g.changes.size(), static_cast<size_t>(c.groups));
        EXPECT_EQ(g.keys.size(), static_cast<size_t>(c.groups));
        EXPECT_TRUE(h.canMerge);
        // One undo takes back all the merged groups, and the last one's change comes first, as in
        // a single group.
        ASSERT_TRUE(h.Undo());
        EXPECT_EQ(log.size(), static_cast<size_t>(c.groups));
        EXPECT_EQ(log.front(), "undo " + std::to_string(c.groups));
    }
}

TEST_F(UndoHistoryTest, OnlyAMergingGroupAfterAMergingGroupMerges)
{
    struct Case {
        const char* name;
        bool firstMerges;
        bool secondMerges;
        bool recordBetween;
        bool undoRedoBetween;
        size_t steps;
    };
    // Both groups have to ask, and nothing may come between them. The single change in the fourth
    // row stays a step of its own, which makes three.
    const Case cases[] = {
        {"both merge", true, true, false, false, 1},
        {"first did not ask", false, true, false, false, 2},
        {"second did not ask", true, false, false, false, 2},
        {"a single change came between", true, true, true, false, 3},
        {"an undo and redo came between", true, true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h = qv::UndoHistory();
        Group("one", {"a"}, c.firstMerges, "n %n");
        if (c.recordBetween)
            Rec("single");
        // Afterwards the same step is back on top of the stack, yet the merge is over. The flag
        // decides, not what the top step looks like.
        if (c.undoRedoBetween) {
            h.Undo();
            h.Redo();
        }
        Group("two", {"b"}, c.secondMerges, "n %n");
        EXPECT_EQ(h.undoGroups.size(), c.steps);
    }
}

TEST_F(UndoHistoryTest, ClearEndsAMerge)
{
    Group("one", {"a"}, true, "n %n");
    h.Clear();
    Group("two", {"b"}, true, "n %n");
    // The plain label shows that the second group started afresh: a merged one would carry the
    // count label.
    EXPECT_EQ(Labels(h.undoGroups), std::vector<std::string>{"two"});
}

TEST_F(UndoHistoryTest, NothingIsUndoneOrRedoneWhileAGroupIsOpen)
{
    // After the undo there is one step on each stack, both with the key 1:0. Each refusal below is
    // therefore due to the open group and not to an empty stack.
    Rec("a", {"1:0"});
    Rec("b", {"1:0"});
    h.Undo();
    log.clear();
    uint64_t count = h.changeCount;
    h.BeginGroup("open", false, "");
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.Undo());
    EXPECT_FALSE(h.Redo());
    EXPECT_FALSE(h.UndoIn("1:0"));
    EXPECT_FALSE(h.RedoIn("1:0"));
    EXPECT_FALSE(h.CanUndoIn("1:0")); // nothing scoped acts while a group is open
    EXPECT_FALSE(h.CanRedoIn("1:0"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(h.changeCount, count);
    EXPECT_EQ(h.UndoLabelIn("1:0"), "a"); // the labels ignore the open group
    EXPECT_EQ(h.RedoLabelIn("1:0"), "b");
    // The group recorded nothing, so closing it leaves "a" on top and the undo below works again.
    h.EndGroup();
    EXPECT_TRUE(h.Undo());
}

TEST_F(UndoHistoryTest, KeepsTheNewestThousandSteps)
{
    // Records 0 to 1000, one more than the limit, so the oldest step, 0, falls off the front.
    for (int i = 0; i < 1001; i++)
        h.Record(std::to_string(i), nullptr, nullptr, {});
    ASSERT_EQ(h.undoGroups.size(), 1000u);
    EXPECT_EQ(h.undoGroups.front().label, "1");
    EXPECT_EQ(h.undoGroups.back().label, "1000");
    // A closing group is held to the limit as well: step 1 goes to make room for it.
    Group("group", {"x"});
    EXPECT_EQ(h.undoGroups.size(), 1000u);
    EXPECT_EQ(h.undoGroups.front().label, "2");
}

TEST_F(UndoHistoryTest, RedoDoesNotTrimButTheNextStepDoes)
{
    h.limit = 3;
    for (int i = 0; i < 3; i++)
        h.Record(std::to_string(i), nullptr, nullptr, {std::to_string(i) + ":0"});
    h.Undo();
    // The stack is now 0, 1, 3, and step 2 can still be redone because the keys differ.
    h.Record("3", nullptr, nullptr, {"3:0"}); // leaves the redo of 2:0
    ASSERT_EQ(h.redoGroups.size(), 1u);
    // Goes over the limit to 0, 1, 3, 2. Trimming here would throw away a step merely because
    // another was redone.
    EXPECT_TRUE(h.Redo());
    EXPECT_EQ(h.undoGroups.size(), 4u);
    h.Record("4", nullptr, nullptr, {"4:0"});
    // The new step makes five, and the trim drops as many as it takes to get back to three, here 0
    // and 1 together.
    EXPECT_EQ(Labels(h.undoGroups), (std::vector<std::string>{"3", "2", "4"}));

    h.limit = 0; // no limit
    for (int i = 0; i < 5; i++)
        h.Record("more", nullptr, nullptr, {});
    // The three steps already there and five more: with a limit of 0 nothing is dropped.
    EXPECT_EQ(h.undoGroups.size(), 8u);
}

TEST_F(UndoHistoryTest, TrimWaitsForTheGroupToClose)
{
    h.limit = 2;
    Rec("a");
    Rec("b");
    // Sets the depth by hand to stand in for an open group, and the push below gets a third step
    // past Record, which would have trimmed it.
    h.depth = 1;
    h.undoGroups.push_back({});
    h.Trim();
    EXPECT_EQ(h.undoGroups.size(), 3u);
    h.depth = 0;
    h.Trim();
    EXPECT_EQ(h.undoGroups.size(), 2u);
}

TEST_F(UndoHistoryTest, UndoInTakesASectionsOwnStepFromBelowNewerStepsOfOthers)
{
    Rec("2:0 first", {"2:0"});
    Rec("2:0 second", {"2:0"});
    Rec("5:1", {"5:1"});
    Rec("6:0", {"6:0"});
    EXPECT_EQ(h.UndoLabelIn("2:0"), "2:0 second");
    // The steps of 5:1 and 6:0 are newer but touch other sections, so this one can be taken from
    // between them without disturbing their order.
    ASSERT_TRUE(h.UndoIn("2:0"));
    EXPECT_EQ(log, std::vector<std::string>{"undo 2:0 second"});
    EXPECT_EQ(Labels(h.undoGroups), (std::vector<std::string>{"2:0 first", "5:1", "6:0"}));
    ASSERT_TRUE(h.UndoIn("2:0"));
    EXPECT_EQ(Labels(h.undoGroups), (std::vector<std::string>{"5:1", "6:0"}));
    EXPECT_FALSE(h.UndoIn("2:0"));
    EXPECT_EQ(h.UndoLabelIn("2:0"), "");

    // Redo in the scope takes them back in the reverse order, onto the top.
    EXPECT_EQ(h.RedoLabelIn("2:0"), "2:0 first");
    ASSERT_TRUE(h.RedoIn("2:0"));
    // A redone step goes on top as the newest, not back to the place at the bottom that it was
    // taken from.
    EXPECT_EQ(Labels(h.undoGroups), (std::vector<std::string>{"5:1", "6:0", "2:0 first"}));
    EXPECT_EQ(log.back(), "redo 2:0 first");
    EXPECT_FALSE(h.RedoIn("6:0"));
}

// When a step found in the scope may be taken alone.
TEST_F(UndoHistoryTest, AScopeTakesAStepOfSeveralSectionsOrAGroupOnlyWhenNewest)
{
    struct Case {
        const char* name;
        bool grouped;
        Keys keys;
        bool newerAbove;
        bool undone;
    };
    // A step with two keys would also change 3:0, which an undo asked for 2:0 alone says nothing
    // about, and a group goes as a whole. Below a newer step both are refused, even though that
    // step touches only 7:0; on top they may go, as a plain undo would take them.
    const Case cases[] = {
        {"single ungrouped under newer", false, {"2:0"}, true, true},
        {"grouped under newer", true, {"2:0"}, true, false},
        {"two sections under newer", false, {"2:0", "3:0"}, true, false},
        {"grouped and newest", true, {"2:0"}, false, true},
        {"two sections and newest", false, {"2:0", "3:0"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h = qv::UndoHistory();
        log.clear();
        if (c.grouped)
            Group("target", {"t"}, false, "", c.keys);
        else
            h.Record("target", [this] { log.push_back("undo t"); }, nullptr, c.keys);
        if (c.newerAbove)
            Rec("other", {"7:0"});
        uint64_t count = h.changeCount;
        // With true, the index is given only if the step may be taken alone, otherwise -1. With
        // false, it is the newest step that touches the key, takeable or not: the target at index
        // 0 in every row.
        EXPECT_EQ(qv::UndoHistory::FindGroup(h.undoGroups, "2:0", true) >= 0, c.undone);
        EXPECT_EQ(qv::UndoHistory::FindGroup(h.undoGroups, "2:0", false), 0);
        EXPECT_EQ(h.UndoLabelIn("2:0"), c.undone ? "target" : "");
        EXPECT_EQ(h.CanUndoIn("2:0"), c.undone); // the toolbar's answer is the scoped undo's
        EXPECT_EQ(h.CanRedoIn("2:0"), false);
        // All the questions above come before this call, and the count compared further down shows
        // that asking them changed nothing.
        EXPECT_EQ(h.UndoIn("2:0"), c.undone);
        EXPECT_EQ(h.CanRedoIn("2:0"), c.undone);
        EXPECT_FALSE(h.CanUndoIn("7:1")); // a key no step touches
        EXPECT_EQ(log.size(), c.undone ? 1u : 0u);
        EXPECT_EQ(h.changeCount, count + (c.undone ? 1 : 0));
        EXPECT_EQ(h.redoGroups.size(), c.undone ? 1u : 0u);
    }
}

TEST_F(UndoHistoryTest, FindGroupStopsAtTheNewestStepOfTheScope)
{
    Rec("single", {"2:0"});
    Rec("both", {"2:0", "3:0"});
    Rec("newest", {"9:0"});
    // The newest step of 2:0 touches two sections and isn't on top, so the
    // older single step below it is not looked at.
    EXPECT_EQ(qv::UndoHistory::FindGroup(h.undoGroups, "2:0", true), -1);
    // "single" is at 0, "both" at 1 and "newest" at 2. Going on from 1 to 0 would have undone an
    // older change to 2:0 beneath a newer one.
    EXPECT_EQ(qv::UndoHistory::FindGroup(h.undoGroups, "2:0", false), 1);
    EXPECT_EQ(qv::UndoHistory::FindGroup(h.undoGroups, "4:0", false), -1);
    // The start of a key is not a match.
    EXPECT_EQ(qv::UndoHistory::FindGroup(h.undoGroups, "2:", false), -1);
}

TEST_F(UndoHistoryTest, TouchesAndAddKeysCompareKeysExactly)
{
    EXPECT_TRUE(qv::UndoHistory::Touches({"1:2", "3:4"}, "3:4"));
    EXPECT_FALSE(qv::UndoHistory::Touches({"1:2", "3:4"}, "3:40"));
    EXPECT_FALSE(qv::UndoHistory::Touches({}, ""));
    Keys target{"1:2"};
    // A key is skipped whether the target had it already, like 1:2, or the added list repeats it,
    // like 3:4.
    qv::UndoHistory::AddKeys(target, {"3:4", "1:2", "3:4", "1:20"});
    EXPECT_EQ(target, (Keys{"1:2", "3:4", "1:20"}));
}

TEST_F(UndoHistoryTest, EveryActingOperationRaisesTheChangeCount)
{
    Rec("a", {"1:0"});
    EXPECT_EQ(h.changeCount, 1u);
    h.Undo();
    EXPECT_EQ(h.changeCount, 2u);
    h.Redo();
    EXPECT_EQ(h.changeCount, 3u);
    h.UndoIn("1:0");
    EXPECT_EQ(h.changeCount, 4u);
    h.RedoIn("1:0");
    EXPECT_EQ(h.changeCount, 5u);
    // Neither this call nor the next finds a step to act on, so the count stays at 5. A change in
    // the count thus means that something happened.
    h.Redo(); // nothing to redo
    h.UndoIn("8:8");
    EXPECT_EQ(h.changeCount, 5u);
    // Recording inside the group and closing it raise the count once between them, from 5 to 6.
    h.BeginGroup("G", false, "");
    Rec("b");
    h.EndGroup();
    EXPECT_EQ(h.changeCount, 6u);
    h.Clear();
    EXPECT_EQ(h.changeCount, 7u);
    EXPECT_TRUE(h.undoGroups.empty());
    EXPECT_TRUE(h.redoGroups.empty());
    EXPECT_FALSE(h.canMerge);
}

TEST_F(UndoHistoryTest, ClosuresMayRecordWhileTheirStepRuns)
{
    // A closure that itself records must not disturb the step being undone.
    h.Record("outer", [this] { h.Record("inner", nullptr, nullptr, {}); }, nullptr, {});
    // "inner" has no keys, so recording it empties the redo stack. That "outer" is found there
    // afterwards shows the order: the step leaves the undo stack before its closures run and joins
    // the redo stack only when they are done.
    EXPECT_TRUE(h.Undo());
    EXPECT_EQ(Labels(h.undoGroups), std::vector<std::string>{"inner"});
    EXPECT_EQ(Labels(h.redoGroups), std::vector<std::string>{"outer"});
}

} // namespace
