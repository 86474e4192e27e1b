/*
 * Checks what a script leaves behind after its run: tasks started with report.spawn and handlers
 * added with report.on. The run itself only queues them; the host then moves tasks on by calling
 * RunTasks once per pass, and calls handlers through Fire. Both belong to an owner named after the
 * script, and a failure, a stop or a new run under that name clears everything the owner has. The
 * tests drive the passes by hand and read the engine's tasks and handlers directly.
 */
#include "script/engine.h"
#include "tests/script/test_registry.h"
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using qv::script::Engine;
using qv::script::Value;

namespace {

struct Fixture : qv::test::ScriptFixture {
    // Hides the base fixture's Run, so tests that expect a failure call engine.Run themselves.
    void Run(const std::string& source, const std::string& name = "t") { RunOk(source, name); }
    Value Number(double n)
    {
        Value v;
        v.kind = Value::Number;
        v.number = n;
        return v;
    }
};

} // namespace

// A wait of 0 still ends the pass: "after 0" comes from the second RunTasks, not the first.
TEST(ScriptTasks, SpawnRunsAtTheNextPassAndWaitsResumeLater)
{
    Fixture f;
    f.Run("report.spawn(function(a, b)\n print('start', a, b)\n report.wait(0)\n print('after 0')\n"
          " report.wait(2)\n print('after 2')\nend, 1, 2)");
    EXPECT_TRUE(f.lines.empty());
    f.engine.RunTasks();
    EXPECT_EQ(f.lines, (std::vector<std::string>{"start\t1\t2"}));
    f.engine.RunTasks();
    EXPECT_EQ(f.lines.back(), "after 0");
    f.engine.RunTasks();
    EXPECT_EQ(f.lines.size(), 2u); // two seconds haven't passed
    ASSERT_EQ(f.engine.tasks.size(), 1u);
    // Moves the deadline into the past, so the test needs no real wait. The size is asserted first
    // because this indexes the list.
    f.engine.tasks[0].due = 0; // as if two seconds went by
    f.engine.RunTasks();
    EXPECT_EQ(f.lines.back(), "after 2");
    EXPECT_TRUE(f.engine.tasks.empty());
}

TEST(ScriptTasks, EndlessTaskIsStoppedWithItsOwnersHandlers)
{
    Fixture f;
    f.Run("report.on('pupil', function() end)\nreport.spawn(function()\n  while true do end\nend)", "spin");
    EXPECT_EQ(f.engine.handlers.size(), 1u);
    f.engine.RunTasks();
    ASSERT_FALSE(f.lines.empty());
    EXPECT_EQ(f.lines.back(), "spin stopped: line 3: The script took longer than 0.25 seconds, so it was stopped.");
    EXPECT_TRUE(f.engine.handlers.empty());
    EXPECT_TRUE(f.engine.tasks.empty());
}

// The second handler returns 1, which Luau treats as true but Fire does not count. F2 is true
// through the first handler alone, F3 gets false and 1 and so is false, and an event without
// handlers is false.
TEST(ScriptTasks, FireAnswersTrueOnlyForABooleanTrue)
{
    Fixture f;
    f.Run("report.on('key', function(k) return k == 'F2' end)\nreport.on('key', function() return 1 end)");
    EXPECT_TRUE(f.engine.Fire("key", {Value{Value::Text, false, 0, "F2", {}, {}}}));
    EXPECT_FALSE(f.engine.Fire("key", {Value{Value::Text, false, 0, "F3", {}, {}}}));
    EXPECT_FALSE(f.engine.Fire("saved", {}));
}

// The first handler leaves the list while the event is still going through it, and the second must
// not be skipped. The first Fire prints "first" and "second", the next only "second".
TEST(ScriptTasks, HandlerRemovingItselfDuringFrame)
{
    Fixture f;
    f.Run("local calls = 0\nlocal id\nid = report.on('frame', function()\n  calls += 1\n  print('first', calls)\n"
          "  report.off(id)\nend)\nreport.on('frame', function() print('second') end)");
    f.engine.Fire("frame", {});
    f.engine.Fire("frame", {});
    EXPECT_EQ(f.lines, (std::vector<std::string>{"first\t1", "second", "second"}));
    EXPECT_EQ(f.engine.handlers.size(), 1u);
}

TEST(ScriptTasks, RunningAgainStopsWhatTheLastRunLeft)
{
    Fixture f;
    std::string source = "report.on('stop', function() print('stopping') end)\nreport.on('pupil', function() end)";
    f.Run(source, "timer");
    EXPECT_EQ(f.engine.handlers.size(), 2u);
    f.Run(source, "timer");
    // The second run fires the old run's stop handler once before its own handlers are added,
    // which leaves two handlers and not four.
    EXPECT_EQ(f.lines, (std::vector<std::string>{"stopping"}));
    EXPECT_EQ(f.engine.handlers.size(), 2u);
    EXPECT_EQ(f.engine.LiveOwners(), (std::vector<std::string>{"script:timer"}));
}

TEST(ScriptTasks, FailedRunLeavesNothingBehind)
{
    Fixture f;
    qv::script::RunResult r = f.engine.Run("report.on('pupil', function() end)\nerror('no')", "bad", 5);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(f.engine.handlers.empty());
}

TEST(ScriptTasks, FailingHandlerStopsItsOwner)
{
    Fixture f;
    // The waiting task is here to show that a failing handler takes its owner's tasks along, not
    // just its handlers.
    f.Run("report.on('pupil', function() local x = nil; return x.y end)\nreport.spawn(function() report.wait(60) end)",
          "tidy");
    EXPECT_FALSE(f.engine.Fire("pupil", {f.Number(1)}));
    ASSERT_EQ(f.lines.size(), 1u);
    // Only the start is compared, because the rest is Luau's own wording.
    EXPECT_EQ(f.lines[0].rfind("tidy stopped: line 1: ", 0), 0u) << f.lines[0];
    EXPECT_TRUE(f.engine.LiveOwners().empty());
}

// A handler has no later pass to resume in, so a yield inside one counts as a failure and stops
// the owner.
TEST(ScriptTasks, HandlerThatWaitsFails)
{
    Fixture f;
    f.Run("report.on('class', function() coroutine.yield() end)", "w");
    f.engine.Fire("class", {});
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0], "w stopped: it waited, which only works inside a task (report.spawn).");
}

TEST(ScriptTasks, WaitOutsideATaskRaises)
{
    Fixture f;
    qv::script::RunResult r = f.engine.Run("report.wait(1)", "t", 5);
    EXPECT_EQ(r.error, "report.wait only works inside a task: start one with report.spawn(function() ... end).");
}

TEST(ScriptTasks, EventsDuringARunAreDropped)
{
    Fixture f;
    f.Run("report.on('change', function() print('changed') end)", "a");
    // Starts as true, so a false afterwards proves that Fire was called during the run and refused
    // the event.
    bool fired = true;
    f.registry.link.run = [&](const std::string&, const std::map<std::string, std::string>&) {
        fired = f.engine.Fire("change", {});
        return qv::script::CommandOutcome{true, ""};
    };
    f.Run("report.run('pupil.next')", "b");
    EXPECT_FALSE(fired);
    EXPECT_TRUE(f.lines.empty());
}

TEST(ScriptTasks, OnlyTheOwnerCanRemoveAHandler)
{
    Fixture f;
    f.Run("report.on('pupil', function() end)", "mine");
    int id = f.engine.handlers.at(0).id;
    f.Run("print(report.off(" + std::to_string(id) + "))", "other");
    EXPECT_EQ(f.lines.back(), "false");
    EXPECT_EQ(f.engine.handlers.size(), 1u);
    // Running "mine" again first removes its old handler, and the new one gets the next number, id
    // + 1. The owner may remove that one, so off gives true, and with nothing left live gives
    // false.
    f.Run("report.on('pupil', function() end)\nprint(report.off(" + std::to_string(id + 1) + "))\nprint(report.live())",
          "mine");
    EXPECT_EQ(f.lines, (std::vector<std::string>{"false", "true", "false"}));
}

TEST(ScriptTasks, HandlerCallsMergeIntoOneUndoLabel)
{
    Fixture f;
    std::vector<std::string> log;
    f.engine.beginMergedGroup = [&](const std::string& l) { log.push_back(l); };
    f.engine.endMergedGroup = [] {};
    f.Run("report.on('section', function() end)", "tidy");
    f.engine.Fire("section", {});
    f.engine.Fire("section", {});
    // Each Fire opens a group of its own, and the equal labels are what let the host merge them
    // into one undo step.
    EXPECT_EQ(log, (std::vector<std::string>{"Script: tidy", "Script: tidy"}));
}

TEST(ScriptTasks, PlainYieldRunsAgainAtTheNextPass)
{
    Fixture f;
    f.Run("report.spawn(function() for i = 1, 3 do print(i) coroutine.yield() end end)");
    // Three passes print 1 to 3, each ending at a yield. The fourth lets the loop finish, and only
    // then is the task gone.
    for (int pass = 0; pass < 4; ++pass)
        f.engine.RunTasks();
    EXPECT_EQ(f.lines, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(f.engine.tasks.empty());
}
