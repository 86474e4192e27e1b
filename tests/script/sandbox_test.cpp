// What a hostile script can't do: reach the sandbox's own functions through
// their environments, carry on after a stop, or keep the program waiting in
// a library function that never ends.
#include "script/checker.h"
#include "script/engine.h"
#include "tests/script/test_registry.h"
#include <gtest/gtest.h>

using qv::script::RunResult;

namespace {

struct Fixture : qv::test::ScriptFixture {
    RunResult Run(const std::string& source, double limit = 10) { return engine.Run(source, "t", limit); }
};

const std::string kTooLong = "The script took longer than 0.5 seconds, so it was stopped.";

} // namespace

TEST(ScriptSandbox, SetfenvCantReachTheSandboxsOwnFunctions)
{
    Fixture f;
    // debug.info asks pcall for the real debug.getinfo: with its globals
    // swapped, the script's pcall would be handed it.
    RunResult r = f.Run("local got\n"
                        "print(pcall(setfenv, debug.info, {pcall = function(g) got = g return false end}))\n"
                        "print(debug.info(1, 'l'), got)\n"
                        "for _, fn in {print, report.run, table.find, string.format, math.lerp, typeof, setfenv} do\n"
                        "  local ok, e = pcall(setfenv, fn, {})\n"
                        "  assert(not ok and e == \"'setfenv' cannot change environment of given object\", tostring(fn))\n"
                        "end\n"
                        "x = 1\n"
                        "print(getfenv(debug.info) == getfenv(0), getfenv(print).x, getfenv(0).x)\n"
                        "local function mine() return y end\n"
                        "setfenv(mine, {y = 'own'})\n"
                        "print(mine())");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(f.lines, (std::vector<std::string>{"false\t'setfenv' cannot change environment of given object", "3\tnil",
                                                 "true\t1\t1", "own"}));
    // Nothing of the sandbox was changed for the next run.
    EXPECT_TRUE(f.Run("print(debug.info(1, 'l'))").ok);
    EXPECT_EQ(f.lines.back(), "1");
}

TEST(ScriptSandbox, AStopEndsEverythingTheScriptRuns)
{
    // Each script is stopped while it loops somewhere it can catch the stop,
    // then tries to go on: nothing after the stop may run.
    const char* scripts[] = {
        "local co = coroutine.create(function() while true do end end)\nprint(coroutine.resume(co))\n"
        "report.run('pupil.next')",
        "local co = coroutine.create(function() while true do end end)\nlocal ok = coroutine.resume(co)\n"
        "report.pupil.next()",
        "pcall(coroutine.wrap(function() while true do end end))\nreport.try('pupil.next')",
        "pcall(function() while true do end end)\nprint('after')",
        "pcall(function() while true do end end)\nreport.spawn(function() report.run('pupil.next') end)",
        "pcall(function() while true do end end)\nreport.on('pupil', function() end)",
    };
    for (const char* source : scripts) {
        Fixture f;
        RunResult r = f.Run(source, 0.5);
        EXPECT_TRUE(r.stopped) << source;
        EXPECT_EQ(r.error, kTooLong) << source;
        EXPECT_TRUE(f.registry.ran.empty()) << source;
        EXPECT_TRUE(f.lines.empty()) << source;
        EXPECT_TRUE(f.engine.tasks.empty() && f.engine.handlers.empty()) << source;
    }
}

TEST(ScriptSandbox, LibraryFunctionsEndWithinTheLimit)
{
    struct Case {
        const char* source;
        const char* error; // empty: it runs to its end
        const char* printed;
    } cases[] = {
        // Luau refuses to make room for so many, and reads table.find's table raw.
        {"print(pcall(table.move, {}, 1, 2^53, 1, {}))", "", "false\ttable overflow"},
        {"table.move({}, 1, 2^53, 1, {})", "table overflow", ""},
        {"print(table.find(setmetatable({}, {__index = type}), 2))", "", "nil"},
        {"print(table.find(setmetatable({1}, {__index = function() return 5 end}), 5))", "", "nil"},
        // A move into a far destination really is 2^26 steps: the limit stops it.
        {"table.move({}, 1, 2^26, 2^27, {})", kTooLong.c_str(), ""},
        // Patterns that would take longer than the universe.
        {"local s = string.rep('a', 3000)\nprint(s:find(string.rep('a*', 12) .. 'b'))", kTooLong.c_str(), ""},
        {"local s = string.rep('a', 3000)\nprint(s:match(string.rep('a-', 12) .. 'b'))", kTooLong.c_str(), ""},
        {"local s = string.rep('a', 3000)\nprint(s:gsub(string.rep('(a*)', 10) .. 'b', ''))", kTooLong.c_str(), ""},
        {"local s = string.rep('a', 3000)\nfor m in s:gmatch(string.rep('a*', 12) .. 'b') do end", kTooLong.c_str(), ""},
        {"print(pcall(string.find, string.rep('a', 3000), string.rep('a*', 12) .. 'b'))", kTooLong.c_str(), ""},
        // A plain search of a repeated letter is quadratic.
        {"local s = string.rep('a', 2^22)\nlocal n = 0\nwhile true do n += 1 s:find(string.rep('a', 2^20) .. 'b', 1, true) end",
         kTooLong.c_str(), ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        RunResult r = f.Run(c.source, 0.5);
        EXPECT_EQ(r.ok, !*c.error) << c.source;
        EXPECT_EQ(r.error, c.error) << c.source;
        EXPECT_EQ(f.lines.empty() ? "" : f.lines.back(), c.printed) << c.source;
        EXPECT_LT(r.seconds, 30) << c.source; // stopped, not how soon: a loaded machine stalls runs
    }
}

TEST(ScriptSandbox, TheStopKeyReachesThePatternMatcher)
{
    Fixture f;
    int polls = 0;
    f.engine.stopRequested = [&] { return ++polls > 3; };
    RunResult r = f.Run("print(string.rep('a', 3000):find(string.rep('a*', 12) .. 'b'))", 30);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.error, "The script was stopped.");
    EXPECT_EQ(r.line, 1);
    EXPECT_LT(r.seconds, 30);
}

namespace {

std::string Repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += piece;
    return out;
}

} // namespace

TEST(ScriptSandbox, CoroutinesNestedWithoutEndFailAsLuausDo)
{
    // Each resume nests on the C stack: past Luau's depth the resume fails,
    // and the program goes on.
    const char* scripts[] = {
        "local function f() return coroutine.wrap(f)() end f()",
        "local function f() local ok, e = coroutine.resume(coroutine.create(f)) if not ok then error(e, 0) end end f()",
        ("local function f() return coroutine.wrap(function() return coroutine.resume(coroutine.create(f)) end)() end\n"
         "print(select(2, f()))"),
    };
    for (const char* source : scripts) {
        Fixture f;
        RunResult r = f.Run(source);
        const std::string said = r.error + (f.lines.empty() ? "" : f.lines.back());
        EXPECT_NE(said.find("C stack overflow"), std::string::npos) << source << ": " << said;
        EXPECT_FALSE(r.stopped) << source;
        EXPECT_EQ(f.engine.resumeDepth, 0) << source;
        // The same engine runs the next script.
        EXPECT_TRUE(f.Run("print(coroutine.wrap(function() return 1 end)())").ok);
        EXPECT_EQ(f.lines.back(), "1");
    }
}

TEST(ScriptSandbox, LibraryCallsIntoScriptsCountWithTheResumes)
{
    // Each is library code calling script code that calls the library again,
    // without end: on the C stack, so past Luau's depth the call fails (at
    // the script's line), where it overflowed the stack and ended the program.
    struct Case {
        const char* source;
        const char* error;   // "" when the script catches it
        int line;            // the line the error names
        const char* printed; // the last line printed
    } cases[] = {
        {"local function f(s) return (string.gsub('a', 'a', f)) end f('a')", "C stack overflow", 1, ""},
        {"local function f(s) return (string.gsub('a', 'a', f)) end print(pcall(f, 'a'))", "", 0,
         "false\tt:1: C stack overflow"},
        // A replacement table whose __index does it.
        {"local t = setmetatable({}, {__index = function(t) return (string.gsub('a', 'a', t)) end})\n"
         "print(string.gsub('a', 'a', t))",
         "C stack overflow", 1, ""},
        // A sort's comparison, and the elements' __lt when there is none.
        {"local function less(a, b) table.sort({2, 1}, less) return a < b end\ntable.sort({3, 1, 2}, less)",
         "C stack overflow", 1, ""},
        {"local m = {}\nm.__lt = function() table.sort({setmetatable({}, m), setmetatable({}, m)}) return false end\n"
         "table.sort({setmetatable({}, m), setmetatable({}, m)})",
         "C stack overflow", 2, ""},
        // A __tostring, through tostring, print and string.format (the
        // first and last call in a tail call, so the line is the outer one).
        {"local m = {__tostring = function(t) return tostring(t) end}\nprint(tostring(setmetatable({}, m)))",
         "C stack overflow", 2, ""},
        {"local m = {}\nm.__tostring = function(t) print(t) return '' end\nprint(setmetatable({}, m))",
         "C stack overflow", 2, ""},
        {"local m = {__tostring = function(t) return string.format('%*', t) end}\n"
         "print(string.format('%*', setmetatable({}, m)))",
         "C stack overflow", 2, ""},
        // Protected calls count too, as Luau's do.
        {"local function f() return pcall(f) end\nprint(select(-1, f()))", "", 0, "C stack overflow"},
        {"local function f() return xpcall(f, function(e) return e end) end\nprint(select(-1, f()))", "", 0,
         "C stack overflow"},
    };
    for (const Case& c : cases) {
        Fixture f;
        RunResult r = f.Run(c.source);
        EXPECT_EQ(r.error, c.error) << c.source;
        EXPECT_EQ(r.line, c.line) << c.source;
        EXPECT_EQ(f.lines.empty() ? "" : f.lines.back(), c.printed) << c.source;
        EXPECT_FALSE(r.stopped) << c.source;
        EXPECT_EQ(f.engine.resumeDepth, 0) << c.source;
        EXPECT_EQ(f.engine.pcallDepth, 0) << c.source;
        // The same engine goes on.
        ASSERT_TRUE(f.Run("print(string.gsub('a', 'a', function() return 'b' end))").ok) << c.source;
        EXPECT_EQ(f.lines.back(), "b\t1") << c.source;
    }
}

TEST(ScriptSandbox, TheCountComesBackWhateverEndsACall)
{
    // Calls that fail, comparisons that fail, coroutines that wait inside a
    // protected call: far more of each than the depth, and none of them is
    // left counted.
    Fixture f;
    RunResult r = f.Run("for i = 1, 500 do pcall(string.gsub, 'a', 'a', function() error('no') end) end\n"
                        "for i = 1, 500 do pcall(table.sort, {2, 1}, function() error('no') end) end\n"
                        "local m = {__tostring = function() error('no') end}\n"
                        "for i = 1, 500 do pcall(tostring, setmetatable({}, m)) end\n"
                        "local co = coroutine.wrap(function() for i = 1, 500 do pcall(coroutine.yield) end end)\n"
                        "for i = 1, 500 do co() end\n"
                        "for i = 1, 500 do local ok, e = pcall(error, 'no') end\n"
                        // Inside an xpcall's handler, where an error is one in error handling.
                        "local function fails() error('no') end\n"
                        "for i = 1, 500 do\n"
                        "  xpcall(error, function(e) pcall(string.gsub, 'a', 'a', fails) return e end)\n"
                        "  xpcall(error, function(e) string.gsub('a', 'a', fails) return e end)\n"
                        "  xpcall(error, function(e) table.sort({2, 1}, fails) return e end)\n"
                        "end\n"
                        "print(string.gsub('a', 'a', function() return 'b' end))");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(f.lines.back(), "b\t1");
    EXPECT_EQ(f.engine.resumeDepth, 0);
    EXPECT_EQ(f.engine.pcallDepth, 0);
}

TEST(ScriptSandbox, TheLimitHoldsThroughProtectedCallsAndCoroutines)
{
    // Each catches the stop and carries on into more of the same: the run
    // still ends with the limit's message, and nothing is left counted.
    const char* scripts[] = {
        "local function f() local ok = pcall(f) coroutine.wrap(f)() end f()",
        "local function f() local ok = pcall(f) local ok2 = pcall(coroutine.wrap(f)) end f()",
        // The handler runs after the stop, inside the error; and runs f again.
        "local function f() xpcall(f, function() return f() end) coroutine.resume(coroutine.create(f)) end f()",
        "local function f() pcall(string.gsub, 'a', 'a', f) coroutine.wrap(f)() end f()",
    };
    for (const char* source : scripts) {
        Fixture f;
        RunResult r = f.Run(source, 0.5);
        EXPECT_TRUE(r.stopped) << source << ": " << r.error;
        EXPECT_EQ(r.error, kTooLong) << source;
        EXPECT_LT(r.seconds, 30) << source; // stopped, not how soon: a loaded machine stalls runs
        EXPECT_EQ(f.engine.resumeDepth, 0) << source;
        EXPECT_EQ(f.engine.pcallDepth, 0) << source;
    }
}

TEST(ScriptSandbox, ChainsLongerThanTheDepthAreRefusedNotWalked)
{
    // 100 KB scripts whose trees are as deep as they are long: the parser
    // refuses them, so the translator and checker never walk them.
    const std::string refusal = "Exceeded allowed recursion depth; simplify your code to make the code compile";
    // Each assertion's type is read at the depth the chain has reached.
    const std::string types = "Exceeded allowed type nesting depth";
    const std::pair<std::string, std::string> scripts[] = {
        {"local x = 0\nx = x" + Repeated(" + 1", 50000), refusal},
        {"local t = {}\nlocal y = t" + Repeated(".a", 50000), refusal},
        {"local t = {}\nlocal y = t" + Repeated("[1]", 50000), refusal},
        {"local t = {}\nt" + Repeated(":m()", 50000), refusal},
        {"local y = 1" + Repeated(" :: any", 50000), types},
        {"local x = 1\nif x then" + Repeated(" elseif x then", 50000) + " end", refusal},
        {"local x = 1\nlocal y = if x then 1" + Repeated(" elseif x then 1", 50000) + " else 2", refusal},
    };
    for (const auto& [source, message] : scripts) {
        const std::string start = source.substr(0, 40);
        Fixture f;
        RunResult r = f.Run(source);
        EXPECT_FALSE(r.ok) << start;
        EXPECT_EQ(r.error, message) << start;
        qv::script::CheckContext context;
        bool said = false;
        for (const qv::script::Diagnostic& d : qv::script::Check(source, context))
            said = said || d.message == message;
        EXPECT_TRUE(said) << start;
    }
    // Chains within the depth read as before.
    Fixture f;
    ASSERT_TRUE(f.Run("local x = 0\nx = x" + Repeated(" + 1", 150) + "\nprint(x)").ok);
    EXPECT_EQ(f.lines.back(), "150");
}
