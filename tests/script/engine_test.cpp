/*
 * Checks the engine from the outside: scripts are run as text, and the tests look at the result,
 * the printed lines and the registry's state. The first tests cover the text of numbers and error
 * positions; the next ones show that time, memory and stop requests end a script even when it
 * catches errors, and that libraries stay read-only and globals last one run. The rest cover
 * nested runs, the undo group and the conversion between Lua values and Value, which works
 * directly on the engine's Lua state.
 */
#include "script/engine.h"
#include "script/number_text.h"
#include "tests/script/test_registry.h"
#include <gtest/gtest.h>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

using qv::script::Engine;
using qv::script::RunResult;
using qv::script::Value;

namespace {

// Each script runs under the name "t", which is what the trace check for "t:9" relies on. The
// limit is in seconds.
struct Fixture : qv::test::ScriptFixture {
    RunResult Run(const std::string& source, double limit = 10) { return engine.Run(source, "t", limit); }
};

} // namespace

TEST(ScriptNumbers, NumberTextKeepsWholeNumbersPlain)
{
    struct Case {
        double x;
        const char* text;
    } cases[] = {{3, "3"}, {-2.0, "-2"}, {0.25, "0.25"}, {0.1, "0.10000000000000001"}, {1e15, "1000000000000000"},
                 {123456789012345, "123456789012345"}, {2.5, "2.5"}, {1e20, "1e+20"}};
    for (const Case& c : cases)
        EXPECT_EQ(qv::script::NumberText(c.x), c.text) << c.x;
}

TEST(ScriptNumbers, LuauTextIsTheShortestThatReadsBack)
{
    struct Case {
        double x;
        // Unlike NumberText, this writes 1e20 in full and turns to an exponent at 1e21; on the
        // small side 1e-6 is still plain and 1e-7 isn't. 2 to the 63rd ends in zeros because 16
        // digits are enough to read the same double back. Negative zero keeps its sign.
        const char* text;
    } cases[] = {{1.0 / 3, "0.3333333333333333"}, {1e21, "1e+21"}, {1e20, "100000000000000000000"},
                 {1e-7, "1e-07"}, {1e-6, "0.000001"}, {-0.0, "-0"}, {9223372036854775808.0, "9223372036854776000"},
                 {1.5e300, "1.5e+300"}, {5e-324, "5e-324"}, {123.456, "123.456"}};
    for (const Case& c : cases)
        EXPECT_EQ(qv::script::LuauNumberText(c.x), c.text) << c.x;
}

TEST(ScriptEngine, ParseErrorLineSplitsThePosition)
{
    std::string text;
    EXPECT_EQ(qv::script::ParseErrorLine("tidy:12: attempt to index nil with 'x'", text), 12);
    EXPECT_EQ(text, "attempt to index nil with 'x'");
    // 0 means that no position was found; text is still overwritten, here with the whole message.
    EXPECT_EQ(qv::script::ParseErrorLine("no position here", text), 0);
    EXPECT_EQ(text, "no position here");
}

TEST(ScriptEngine, ErrorsNameTheirSourceLine)
{
    Fixture f;
    RunResult r = f.Run("local t = {\n  a = 1,\n}\nlocal s = `x{\n1}`\nlocal v = [[\n\n]]\nerror('here')\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 9);
    EXPECT_EQ(r.error, "here");
    EXPECT_NE(r.trace.find("t:9"), std::string::npos) << r.trace;
}

TEST(ScriptEngine, SyntaxErrorGivesLineAndMessage)
{
    Fixture f;
    RunResult r = f.Run("print(1)\nlocal x = = 2\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.error, "Expected identifier when parsing expression, got '='");
}

TEST(ScriptEngine, EndlessLoopMeetsTheTimeLimit)
{
    Fixture f;
    // Each source loops in another way. The functions that return a call to themselves reuse their
    // frame in Lua, so they never overflow the stack and only the limit ends them. The last one
    // catches its errors with pcall and goes on, so an error alone wouldn't end it either.
    for (const char* source : {"while true do end", "local function f() return f() end f()",
                               "repeat local x = 1 until false", "for i = 1, math.huge do end",
                               "while true do continue end", "repeat if true then continue end until false",
                               "for k in function() return 1 end do end",
                               "local function a() return a() end local function b() return a() end b()",
                               "local t = setmetatable({}, {__index = function(t, k) return t[k] end}) while true do pcall(function() return t.x end) end"}) {
        RunResult r = f.Run(source, 0.25);
        EXPECT_FALSE(r.ok) << source;
        // stopped tells a run that was cut off from one that failed with an error of its own.
        EXPECT_TRUE(r.stopped) << source;
        EXPECT_EQ(r.error, "The script took longer than 0.25 seconds, so it was stopped.") << source;
        // It stops near the limit; a loaded machine may stall the run, and
        // how soon belongs to the benchmark. Far past it would be a missed stop.
        EXPECT_LT(r.seconds, 30.0) << source;
    }
}

TEST(ScriptEngine, HeldEscapeStopsTheScript)
{
    Fixture f;
    f.engine.stopRequested = [] { return true; };
    RunResult r = f.Run("while true do end");
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.error, "The script was stopped.");
}

TEST(ScriptEngine, AStopCaughtByPcallStopsAgain)
{
    Fixture f;
    int polls = 0;
    // The first two polls let the script go on and later ones all ask for a stop. If the pcall
    // catches the first stop, the outer loop carries on until the next poll stops it again.
    f.engine.stopRequested = [&] { return ++polls > 2; };
    RunResult r = f.Run("local n = 0\nwhile true do\n  pcall(function() while true do end end)\n  n += 1\nend");
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.error, "The script was stopped.");
}

TEST(ScriptEngine, MemoryIsCappedAndTheEngineGoesOn)
{
    Fixture f;
    // 32 shifted by 20 bits is 33,554,432 bytes, the "32 MB" that the message has to name.
    f.engine.memoryLimit = size_t(32) << 20;
    // The second source catches each memory error and tries again, so the run must end although
    // the script never lets the error through.
    for (const char* source : {"local t = {} for i = 1, 1e8 do t[i] = ('x'):rep(64) .. i end",
                               "local t = {} while true do pcall(function() t[#t + 1] = ('y'):rep(1000) .. #t end) end"}) {
        RunResult r = f.Run(source, 20);
        EXPECT_FALSE(r.ok) << source;
        EXPECT_NE(r.error.find("not enough memory"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("32 MB"), std::string::npos) << r.error;
    }
    RunResult after = f.Run("local t = {} for i = 1, 1000 do t[i] = i end print(#t)");
    EXPECT_TRUE(after.ok) << after.error;
    EXPECT_EQ(f.lines.back(), "1000");
    // Below 8 MB after a small run, so the tables that filled the 32 MB were released.
    EXPECT_LT(f.engine.memoryUsed, size_t(8) << 20);
}

TEST(ScriptEngine, TopLevelYieldIsRefused)
{
    Fixture f;
    // The script is already past its print when it yields, so this is refused while running, not
    // as a syntax error.
    RunResult r = f.Run("print('a')\ncoroutine.yield()");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Scripts can't yield (coroutine.yield) outside a coroutine.");
}

TEST(ScriptEngine, LibrariesAndTheReportTableAreReadOnly)
{
    Fixture f;
    // Covers plain assignment as well as table.insert, rawset and setmetatable, since rawset
    // passes by metamethods: a __newindex guard alone wouldn't stop it.
    for (const char* source : {"string.upper = 1", "report.run = 1", "math.newthing = 2", "_G.x = 1",
                               "table.insert(string, 1)", "rawset(os, 'x', 1)", "setmetatable(report, {})"}) {
        RunResult r = f.Run(source);
        EXPECT_FALSE(r.ok) << source;
        EXPECT_EQ(r.error, "attempt to modify a readonly table") << source;
    }
    // The first source tried to replace string.upper, so this also shows that the function is
    // still the old one in a later run.
    EXPECT_TRUE(f.Run("print(string.upper('x'))").ok);
    EXPECT_EQ(f.lines.back(), "X");
}

TEST(ScriptEngine, NewGlobalsLastOneRun)
{
    Fixture f;
    EXPECT_TRUE(f.Run("counter = 41 counter += 1 print(counter)").ok);
    EXPECT_TRUE(f.Run("print(counter)").ok);
    EXPECT_EQ(f.lines, (std::vector<std::string>{"42", "nil"}));
}

TEST(ScriptEngine, SandboxHasNoWayOut)
{
    Fixture f;
    RunResult r = f.Run("print(io, os.execute, loadstring, load, dofile, require, package, jit, ffi, string.dump,"
                        " getmetatable(getfenv(1)))");
    EXPECT_TRUE(r.ok) << r.error;
    // Ten names are nil. The last value is false where an environment without a metatable would
    // give nil: there is one, but the script doesn't get hold of it.
    EXPECT_EQ(f.lines.back(), "nil\tnil\tnil\tnil\tnil\tnil\tnil\tnil\tnil\tnil\tfalse");
}

// A finalizer would run at any collection, outside every run, and its error
// would escape to the program; as in Luau, a proxy's __gc is kept but never called.
TEST(ScriptEngine, AProxysGcIsNeverCalled)
{
    Fixture f;
    // Sets __gc by assignment and then by rawset, and drops the proxy before collecting, so either
    // function would have its chance to run. The second would run a command, which the registry
    // would record in ran.
    RunResult r = f.Run("local p = newproxy(true)\nlocal mt = getmetatable(p)\n"
                        "mt.__gc = function() error('boom') end\n"
                        "rawset(mt, '__gc', function() report.run('pupil.next') end)\n"
                        "mt.__tostring = function() return 'proxy' end\n"
                        "print(tostring(p), type(mt.__gc), getmetatable(mt), pcall(setmetatable, mt, {}))\n"
                        "p, mt = nil, nil\ncollectgarbage('collect')");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(f.lines.back(), "proxy\tfunction\tnil\tfalse\ta proxy's metatable can't have a metatable of its own");
    f.engine.NewState(); // closing a state collects everything
    EXPECT_TRUE(f.Run("collectgarbage('collect')").ok);
    EXPECT_TRUE(f.registry.ran.empty());
}

TEST(ScriptEngine, RunWhileRunningIsRefused)
{
    Fixture f;
    RunResult inner;
    // The command's handler calls back into the engine while the outer script is still inside
    // report.run. The inner run is refused, but the outer one isn't disturbed and ends well.
    f.registry.link.run = [&](const std::string&, const std::map<std::string, std::string>&) {
        inner = f.engine.Run("print('inner')", "inner", 1);
        return qv::script::CommandOutcome{true, ""};
    };
    EXPECT_TRUE(f.Run("report.run('pupil.next')").ok);
    EXPECT_FALSE(inner.ok);
    EXPECT_EQ(inner.error, "A script is already running.");
    EXPECT_TRUE(f.lines.empty());
}

TEST(ScriptEngine, MacroDepthIsRaisedWhileScriptsRun)
{
    Fixture f;
    // Starts at -1 so that a handler that was never called can't pass for a depth of 0.
    int seen = -1;
    f.registry.link.run = [&](const std::string&, const std::map<std::string, std::string>&) {
        seen = f.registry.macroDepth;
        return qv::script::CommandOutcome{true, ""};
    };
    EXPECT_TRUE(f.Run("report.run('pupil.next')").ok);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(f.registry.macroDepth, 0);
}

TEST(ScriptEngine, UndoGroupClosesEvenWhenTheScriptFails)
{
    Fixture f;
    std::vector<std::string> log;
    f.engine.beginGroup = [&](const std::string& l) { log.push_back("begin " + l); };
    f.engine.endGroup = [&] { log.push_back("end"); };
    // Calls the engine directly because the group's label is built from the script's name, and the
    // fixture's Run would pass "t".
    f.engine.Run("error('x')", "tidy", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin Script: tidy", "end"}));
}

TEST(ScriptValues, ReadValueChoosesFieldsOrList)
{
    Fixture f;
    // Gives a fresh state without running a script. The pointer is taken after this call, since
    // NewState closes the state before it.
    f.engine.NewState();
    lua_State* L = f.engine.state;
    // Compiles the expression, calls it for one result, converts that and pops it, so the stack is
    // as before. lua_call is unprotected, so the expression mustn't raise an error. The check is
    // an EXPECT because gtest's ASSERT can't be used in a function that returns a value.
    auto read = [&](const char* expr) {
        std::string chunk = std::string("return ") + expr;
        EXPECT_EQ(luaL_loadstring(L, chunk.c_str()), 0);
        lua_call(L, 0, 1);
        Value v = qv::script::ReadValue(L, -1, 0);
        lua_pop(L, 1);
        return v;
    };
    Value mixed = read("{1, 2, x = 3}");
    ASSERT_EQ(mixed.kind, Value::Fields);
    // One named key makes the table Fields, and the items 1 and 2 are left out.
    ASSERT_EQ(mixed.fields.size(), 1u);
    EXPECT_EQ(mixed.fields[0].first, "x");
    EXPECT_EQ(read("{}").kind, Value::List);
    EXPECT_TRUE(read("{}").list.empty());
    Value deep = read("{{{{{{1}}}}}}");
    const Value* v = &deep;
    // Six tables are nested, counted from depth 0. The five at depths 0 to 4 come back as lists;
    // the sixth, at depth 5, is cut off and reads as Nil.
    for (int depth = 0; depth < 5; ++depth) {
        ASSERT_EQ(v->kind, Value::List) << depth;
        v = &v->list[0];
    }
    EXPECT_EQ(v->kind, Value::Nil);
    EXPECT_EQ(read("print").kind, Value::Nil);

    Value back;
    back.kind = Value::Fields;
    Value one, x;
    one.kind = Value::Number;
    one.number = 1;
    x.kind = Value::Text;
    x.text = "x";
    back.fields = {{"a", one}, {"b", x}};
    qv::script::PushValue(L, back);
    // Compares only the length, because Lua doesn't fix the order in which a table's named keys
    // are visited: with b before a the text is just as long.
    EXPECT_EQ(qv::script::ValueText(L, -1, 0).size(), std::string("{a = 1, b = \"x\"} (2)").size());
    lua_pop(L, 1);
}
