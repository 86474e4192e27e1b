/*
 * Checks script texts without running them and compares the messages, their kinds and their exact
 * positions. A fixture joins a small test registry with the names a real engine knows into one
 * context, and each test hands its texts to the checker through it, some after changing the
 * context first. The cases go from single messages to the rules about when the checker must stay
 * quiet: names set elsewhere, tables replaced by the script, and values unknown before a run. The
 * last ones cover the order of the messages and texts nested too deeply to parse.
 */
#include "script/checker.h"
#include "script/engine.h"
#include "tests/script/test_registry.h"
#include <gtest/gtest.h>

using qv::script::Check;
using qv::script::CheckContext;
using qv::script::Diagnostic;

namespace {

// The context points into the registry held beside it, so a copied fixture would still point at
// the first one's registry. Tests make one and use it in place.
struct Fixture {
    qv::test::ScriptRegistry registry;
    CheckContext context;
    Fixture()
    {
        // The engine is needed just for its lists of names and is gone when the constructor ends;
        // the checks that follow don't need it.
        qv::script::Engine engine(&registry.link);
        context.registry = &registry.link;
        // Functions under report that aren't commands. Without them in this list, report.get_pupil
        // would be reported as unknown.
        context.helpers = {"class_info", "get_pupil", "get_section", "selected", "read"};
        context.globals = engine.GlobalNames();
        context.members = engine.MemberNames();
    }
    std::vector<Diagnostic> Run(const std::string& text) const { return Check(text, context); }
    // "line:column-end kind message" for each diagnostic
    std::vector<std::string> Lines(const std::string& text) const
    {
        std::vector<std::string> out;
        // The messages are kept in the order the checker gave them, so comparing whole lists also
        // tests the sorting. A kind of 0 is written as W, any other as E.
        for (const Diagnostic& d : Check(text, context))
            out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + "-" + std::to_string(d.endColumn) +
                          (d.kind ? " E " : " W ") + d.message);
        return out;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(ScriptChecker, EveryMessageWithItsPosition)
{
    Fixture f;
    // A misspelt setting can give two messages: report.pupil.select{ pupl = 1 } lacks "pupil",
    // marked over the whole call from column 0, and has an unknown "pupl" at 21 to 25. The call
    // starts earlier, so its message comes first.
    struct Case {
        const char* text;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"local x = = 1", {"1:10-11 E Expected identifier when parsing expression, got '='"}},
        {"\"unfinished", {"1:0-11 E Malformed string; did you forget to finish it?"}},
        {"x = 1\nx = `open", {"2:4-9 E Malformed interpolated string; did you forget to add a '`'?"}},
        {"local unused = 1", {"1:6-12 W \"unused\" is never used."}},
        {"print(pirnt)", {"1:6-11 W \"pirnt\" is never set, so it's nil. Did you mean print?"}},
        {"report.pupl.select{}", {"1:7-11 E There's no report.pupl. Did you mean report.pupil?"}},
        {"plugin.menu()", {"1:0-6 W \"plugin\" is never set, so it's nil."}},
        {"report.pupil.selct{}", {"1:13-18 E There's no command report.pupil.selct. Did you mean report.pupil.select?"}},
        {"print(string.uper('x'))", {"1:13-17 E There's no string.uper. Did you mean string.upper?"}},
        {"report.on('clss', print)", {"1:10-16 E There's no clss event. Did you mean class?"}},
        {"report.run('pupil.nxt')", {"1:11-22 E There's no command \"pupil.nxt\". Did you mean \"pupil.next\"?"}},
        {"report.pupil.select{ pupl = 1 }",
         {"1:0-31 E pupil.select needs \"pupil\": The pupil's number, from 1.",
          "1:21-25 E There's no setting \"pupl\" for pupil.select. Did you mean \"pupil\"?"}},
        {"report.pupil.select{ pupil = {} }", {"1:29-31 E The setting \"pupil\" must be a number, true/false or text."}},
        {"report.pupil.select{ pupil = 99 }", {"1:29-31 E \"pupil\" must be from 1 to 40, not 99."}},
        {"report.pupil.select{ pupil = 2.5 }", {"1:29-32 E \"pupil\" must be a whole number, not \"2.5\"."}},
        {"report.pupil.select()", {"1:0-21 E pupil.select needs \"pupil\": The pupil's number, from 1."}},
        {"report.run('section.select')", {"1:0-28 E section.select needs \"section\": The section's number, from 1."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Lines(c.text), c.expected) << c.text;
}

// Every member of Luau's math library is known, the ones LuaJIT lacks too.
TEST(ScriptChecker, KnowsLuausMathMembers)
{
    Fixture f;
    EXPECT_TRUE(f.Lines("print(math.lerp(0, 1, 0.5), math.map(1, 0, 2, 0, 4), math.isnan(0), math.isinf(0),\n"
                        "  math.isfinite(0), math.pow(2, 3), math.noise(1), math.e, math.tau, math.phi, math.nan,\n"
                        "  math.sqrt2, math.clamp(1, 0, 2))")
                    .empty());
    // Knowing more names mustn't make the check lax. "sqrt3" is one character away from both sqrt
    // and sqrt2, and the suggestion is sqrt.
    EXPECT_EQ(f.Lines("print(math.lerpp(0, 1, 0.5), math.sqrt3)"),
              (Lines{"1:11-16 E There's no math.lerpp. Did you mean math.lerp?",
                     "1:34-39 E There's no math.sqrt3. Did you mean math.sqrt?"}));
}

TEST(ScriptChecker, PluginTableOnlyInAPluginsMain)
{
    Fixture f;
    // Without this, plugin is an ordinary global that nobody set and gives a warning, as in the
    // first test. With it the table's members are known, and plugin.on has its event names checked
    // as report.on does.
    f.context.asPlugin = true;
    EXPECT_EQ(f.Lines("plugin.menu('x', print)\nplugin.on('clss', print)\nplugin.manu()"),
              (Lines{"2:10-16 E There's no clss event. Did you mean class?",
                     "3:7-11 E There's no plugin.manu. Did you mean plugin.menu?"}));
}

TEST(ScriptChecker, ASyntaxErrorHidesEverythingElse)
{
    Fixture f;
    EXPECT_EQ(f.Lines("report.nothing.here()\nlocal = 1"),
              (Lines{"2:6-7 E Expected identifier when parsing local name, got '='"}));
}

TEST(ScriptChecker, LocalsAndGlobals)
{
    Fixture f;
    // A leading underscore keeps an unused local quiet, and unused parameters and loop variables
    // aren't reported either.
    EXPECT_TRUE(f.Lines("local _skip = 1\nlocal function f(unusedParam) for i = 1, 2 do end end\nf()").empty());
    EXPECT_TRUE(f.Lines("local later\nlater = 2").empty()); // only assigned: counts as used
    // A global counts as set if the text assigns it anywhere, even below its first use.
    EXPECT_TRUE(f.Lines("print(total)\ntotal = 1").empty());
    EXPECT_EQ(f.Lines("print(x, x)\nprint(x)").size(), 3u);
    // Locals of the same name in separate blocks are judged one by one, so the second doesn't hide
    // the first.
    EXPECT_EQ(f.Lines("do local a = 1 end\ndo local a = 2 end"),
              (Lines{"1:9-10 W \"a\" is never used.", "2:9-10 W \"a\" is never used."}));
}

// Once a script puts its own value under the name, the known members no longer apply, and any of
// them could exist. This holds for report as for Luau's own tables, by assignment or by a local.
TEST(ScriptChecker, AssigningOrShadowingATableSwitchesItsChecksOff)
{
    Fixture f;
    EXPECT_TRUE(f.Lines("report = {}\nreport.anything.goes()").empty());
    EXPECT_TRUE(f.Lines("local report = {}\nreport.anything()").empty());
    EXPECT_TRUE(f.Lines("string = {}\nprint(string.nothing)").empty());
    EXPECT_TRUE(f.Lines("local string = {nothing = 1}\nprint(string.nothing)").empty());
}

TEST(ScriptChecker, SettingsThatAreNotLookedAt)
{
    Fixture f;
    // a list item or a bracketed key opens the table: missing settings aren't reported
    EXPECT_TRUE(f.Lines("report.pupil.select{ 1 }").empty());
    EXPECT_EQ(f.Lines("report.pupil.select{ [k] = 1, pupl = 2 }\nk = 1"),
              (Lines{"1:30-34 E There's no setting \"pupl\" for pupil.select. Did you mean \"pupil\"?"}));
    // A variable's value isn't known before the run, so settings or a single value passed through
    // one are let by.
    EXPECT_TRUE(f.Lines("local s = {}\nreport.pupil.select(s)\nreport.pupil.select{ pupil = s }").empty());
    EXPECT_TRUE(f.Lines("local name = 'x'\nreport.try(name)").empty());
    EXPECT_TRUE(f.Lines("report.pupil.select{ pupil = 2 }\nreport.section.finish{ finished = true }").empty());
}

TEST(ScriptChecker, WithoutARegistryOnlyFixedFunctionsAndHelpers)
{
    Fixture f;
    // The command groups come from the registry, so report.pupil is now unknown and has no
    // suggestion. report.run can't tell whether a command exists and stays quiet, and get_pupil
    // still passes as a helper.
    f.context.registry = nullptr;
    EXPECT_EQ(f.Lines("report.get_pupil(1)\nreport.run('no.such')\nreport.pupil.next()"),
              (Lines{"3:7-12 E There's no report.pupil."}));
}

TEST(ScriptChecker, SortedByPositionAndMultiLineRangesMarkTheirFirstByte)
{
    Fixture f;
    // the unused local is found after the walk but sorts first
    EXPECT_EQ(f.Lines("local unused = 1\nreport.pupl()"),
              (Lines{"1:6-12 W \"unused\" is never used.", "2:7-11 E There's no report.pupl. Did you mean report.pupil?"}));
    EXPECT_EQ(f.Lines("report.pupil.select(\n)"),
              (Lines{"1:0-1 E pupil.select needs \"pupil\": The pupil's number, from 1."}));
}

TEST(ScriptChecker, DeepNestingIsAnErrorNotACrash)
{
    Fixture f;
    std::string blocks, parens;
    // None of the 20000 levels is closed, so the depth limit has to stop the parser before it
    // reaches the end of the text and complains about that instead.
    for (int i = 0; i < 20000; ++i) {
        blocks += "do ";
        parens += "(";
    }
    // Blocks, parentheses and tables nest through different parts of the grammar, and each must
    // meet the limit. Just the message is compared, so the position where the parser gives up is
    // left open.
    for (const std::string& text : {blocks, "x = " + parens, "x = " + std::string(20000, '{')}) {
        auto d = f.Run(text);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].message, "Exceeded allowed recursion depth; simplify your code to make the code compile");
    }
}
