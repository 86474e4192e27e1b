/*
 * Runs short scripts under the engine's debugger and checks where they pause, what can be read
 * there and how they go on. Debug starts a script, its last argument asking for a pause at the
 * first line with code, and Continue resumes it until the next pause or the end. A paused run
 * stays in the engine until it finishes, is stopped or EndDebug drops it; in between, its
 * variables and call stack can be read and other runs are refused. Breakpoints are set on the
 * engine before Debug starts the script.
 */
#include "script/engine.h"
#include <gtest/gtest.h>

using qv::script::Engine;
using qv::script::RunResult;
using qv::script::Step;

namespace {

// The tests refer to these line numbers, so an added or removed line shifts their expected values.
// total goes from 0 to add(0, 1) = 1 and then add(1, 2) = 3, so the script prints "3".
const char* kScript =
    "local function add(a, b)\n"  // 1
    "  local s = a + b\n"          // 2
    "  return s\n"                 // 3
    "end\n"                        // 4
    "\n"                           // 5
    "local total = 0\n"            // 6
    "for i = 1, 2 do\n"            // 7
    "  total = add(total, i)\n"    // 8
    "end\n"                        // 9
    "print(total)\n";              // 10

struct Fixture {
    Engine engine;
    std::vector<std::string> lines;
    Fixture()
    {
        // The callback captures this, so the Fixture mustn't be copied or moved once built.
        engine.output = [this](const std::string& l) { lines.push_back(l); };
    }
};

} // namespace

TEST(ScriptDebugger, BreakpointOnABlankLineMovesToTheNextCode)
{
    Fixture f;
    f.engine.SetBreakpoint(5, true);
    f.engine.SetBreakpoint(40, true);
    RunResult r = f.engine.Debug(kScript, "dbg", 30, false);
    ASSERT_TRUE(r.paused) << r.error;
    EXPECT_EQ(r.line, 6);
    EXPECT_EQ(f.engine.pauseReason, "breakpoint");
    EXPECT_EQ(f.engine.breakpoints, (std::set<int>{6}));
    r = f.engine.Continue(Step::Continue);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.paused);
    EXPECT_EQ(f.lines, (std::vector<std::string>{"3"}));
    EXPECT_FALSE(f.engine.debugging);
}

TEST(ScriptDebugger, IntoOverAndOut)
{
    Fixture f;
    RunResult r = f.engine.Debug(kScript, "dbg", 30, true);
    ASSERT_TRUE(r.paused);
    EXPECT_EQ(r.line, 1); // the first line with code
    std::vector<int> into;
    for (int i = 0; i < 5; ++i)
        into.push_back(f.engine.Continue(Step::Into).line);
    EXPECT_EQ(into, (std::vector<int>{6, 7, 8, 2, 3}));
    EXPECT_EQ(f.engine.CallStack().size(), 2u);
    // Frame 0 is the innermost function, and the main chunk comes last.
    EXPECT_EQ(f.engine.CallStack()[0].name, "add");
    EXPECT_EQ(f.engine.CallStack()[1].name, "main chunk");
    r = f.engine.Continue(Step::Out);
    EXPECT_EQ(r.line, 8); // the loop's second pass, back in the main chunk
    r = f.engine.Continue(Step::Over);
    EXPECT_EQ(r.line, 10); // the call was stepped over
    r = f.engine.Continue(Step::Over);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.paused);
}

TEST(ScriptDebugger, ABreakpointInALoopStopsEachPass)
{
    Fixture f;
    f.engine.SetBreakpoint(8, true);
    RunResult r = f.engine.Debug(kScript, "dbg", 30, false);
    ASSERT_TRUE(r.paused);
    EXPECT_EQ(r.line, 8);
    EXPECT_EQ(f.engine.ValueOf("i"), "1");
    // The pause comes before the line runs: on the first pass i is already 1, but add hasn't been
    // called and total is still 0.
    EXPECT_EQ(f.engine.ValueOf("total"), "0");
    r = f.engine.Continue(Step::Continue);
    ASSERT_TRUE(r.paused);
    EXPECT_EQ(f.engine.ValueOf("i"), "2");
    r = f.engine.Continue(Step::Continue);
    EXPECT_TRUE(r.ok && !r.paused);
}

TEST(ScriptDebugger, VariablesAndGlobalsOfThePausedScript)
{
    Fixture f;
    f.engine.SetBreakpoint(3, true);
    RunResult r = f.engine.Debug("greeting = 'hi'\nlocal function f(x)\n  local t = {a = 1}\n  return t\nend\nf(4)\n",
                                 "dbg", 30, false);
    ASSERT_TRUE(r.paused);
    EXPECT_EQ(r.line, 3);
    auto vars = f.engine.Variables(0);
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].name, "x");
    EXPECT_EQ(vars[0].value, "4");
    auto globals = f.engine.Globals();
    // Only what the script itself set is listed: the libraries aren't, and f is a local.
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0].name, "greeting");
    EXPECT_EQ(globals[0].value, "\"hi\"");
    EXPECT_EQ(f.engine.ValueOf("greeting"), "\"hi\"");
    // An unknown name gives an empty text, not an error.
    EXPECT_EQ(f.engine.ValueOf("nothing"), "");
    f.engine.EndDebug();
    EXPECT_TRUE(f.engine.CallStack().empty());
}

TEST(ScriptDebugger, PauseKeyStopsAnEndlessLoop)
{
    Fixture f;
    // Answers yes at every poll, so the script pauses with no breakpoint and no pause at its first
    // line.
    f.engine.pauseRequested = [] { return true; };
    RunResult r = f.engine.Debug("local n = 0\nwhile true do\n  n += 1\nend\n", "dbg", 30, false);
    ASSERT_TRUE(r.paused) << r.error;
    EXPECT_EQ(f.engine.pauseReason, "paused");
    EXPECT_EQ(f.engine.CallStack().size(), 1u);
    // Has to be cleared before Continue, or the run could pause again instead of meeting the stop
    // request.
    f.engine.pauseRequested = nullptr;
    f.engine.stopRequested = [] { return true; };
    r = f.engine.Continue(Step::Continue);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.error, "The script was stopped.");
    EXPECT_FALSE(f.engine.debugging);
}

// LuaJIT yields across pcall and xpcall, so a pause there is as anywhere;
// only a C function that called back into Lua (table.sort's comparison)
// can't be paused in.
TEST(ScriptDebugger, PausesInsideProtectedCalls)
{
    const char* script = "local function f(x)\n"        // 1
                         "  local y = x + 1\n"          // 2
                         "  return y\n"                 // 3
                         "end\n"                        // 4
                         "local ok, v = pcall(f, 1)\n"  // 5
                         "print(xpcall(f, print, v))\n" // 6
                         "table.sort({3, 1, 2}, function(a, b)\n"
                         "  return a < b\n"             // 8
                         "end)\n";
    Fixture f;
    f.engine.SetBreakpoint(2, true);
    f.engine.SetBreakpoint(8, true);
    RunResult r = f.engine.Debug(script, "dbg", 30, false);
    ASSERT_TRUE(r.paused) << r.error;
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(f.engine.ValueOf("x"), "1");
    ASSERT_EQ(f.engine.CallStack().size(), 2u);
    EXPECT_EQ(f.engine.CallStack()[1].line, 5);
    r = f.engine.Continue(Step::Continue);
    ASSERT_TRUE(r.paused) << r.error;
    EXPECT_EQ(r.line, 2); // through xpcall
    // The first call returned 1 + 1 = 2 as v, which xpcall now passes to f. That call returns 3,
    // hence the printed "true" and 3.
    EXPECT_EQ(f.engine.ValueOf("x"), "2");
    r = f.engine.Continue(Step::Continue);
    EXPECT_TRUE(r.ok) << r.error; // never inside the comparison
    EXPECT_FALSE(r.paused);
    EXPECT_EQ(f.lines, (std::vector<std::string>{"true\t3"}));

    // Into on the pcall's line goes into the function.
    f.engine.ClearBreakpoints();
    f.lines.clear();
    r = f.engine.Debug(script, "dbg", 30, true);
    std::vector<int> into{r.line};
    // Stops early if the script ends, so Continue isn't called without a paused run.
    for (int i = 0; i < 4 && r.paused; ++i) {
        r = f.engine.Continue(Step::Into);
        into.push_back(r.line);
    }
    EXPECT_EQ(into, (std::vector<int>{1, 5, 2, 3, 6}));
    f.engine.EndDebug();
}

TEST(ScriptDebugger, WhileDebuggingOtherScriptWorkWaits)
{
    Fixture f;
    RunResult r = f.engine.Debug(kScript, "dbg", 30, true);
    ASSERT_TRUE(r.paused);
    // A paused script counts as running, so Run and Debug are refused with an error and Fire
    // returns false. The paused run isn't lost by this: it takes EndDebug to free the engine.
    EXPECT_EQ(f.engine.Run("print(1)", "other", 5).error, "A script is already running.");
    EXPECT_FALSE(f.engine.Fire("frame", {}));
    EXPECT_EQ(f.engine.Debug(kScript, "again", 30, true).error, "A script is already running.");
    f.engine.EndDebug();
    EXPECT_TRUE(f.engine.Run("print(1)", "other", 5).ok);
}

TEST(ScriptDebugger, ValueTextShortensLongStringsAndTables)
{
    Fixture f;
    f.engine.SetBreakpoint(3, true);
    RunResult r = f.engine.Debug("local s = string.rep('a', 100)\nlocal t = {1, 2, 3, 4, 5, 6, 7, 8}\nprint(s, t)\n",
                                 "dbg", 30, false);
    ASSERT_TRUE(r.paused);
    // 77 letters and three dots make 80 characters between the quotes.
    EXPECT_EQ(f.engine.ValueOf("s"), "\"" + std::string(77, 'a') + "...\"");
    // The first six items are shown, and the number in parentheses is the full count, 8.
    EXPECT_EQ(f.engine.ValueOf("t"), "{1, 2, 3, 4, 5, 6, ...} (8)");
}
