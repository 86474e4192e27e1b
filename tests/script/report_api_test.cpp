/*
 * Runs short scripts against a registry of test commands and checks what the report table offers
 * them: commands, helpers, events, printing and the names it lists. Each test makes its own
 * fixture, whose engine sends printed lines to lines and whose registry notes the commands in ran.
 * A script calls a command through report.run, report.try or a group such as report.pupil, and the
 * registry's link.run carries it out. Tests that need another outcome replace link.run before they
 * run the script.
 */
#include "script/engine.h"
#include "tests/script/test_registry.h"
#include <gtest/gtest.h>

using qv::script::Engine;
using qv::script::RunResult;

namespace {

// Adds one helper to the shared fixture, for a class of three pupils, so the tests can see
// arguments, results and errors cross between Luau and C++.
struct Fixture : qv::test::ScriptFixture {
    Fixture()
    {
        qv::script::Helper pupil{"get_pupil", "report.get_pupil(n) -> { name }", "A pupil.",
            [](const std::vector<qv::script::Value>& args, qv::script::Value& result, std::string& error) {
                // No argument means pupil 1, and a fraction is cut off, so 2.9 would give pupil 2.
                int n = args.empty() ? 1 : int(args[0].number);
                if (n < 1 || n > 3) {
                    // The message leaves out the helper's name: the engine puts "report.get_pupil:
                    // " in front, as the test of bad settings expects.
                    error = "there's no pupil " + std::to_string(n) + " (this class has 3)";
                    return false;
                }
                qv::script::Value name;
                name.kind = qv::script::Value::Text;
                name.text = "Pupil " + std::to_string(n);
                // A Fields value reaches the script as a table, so it can read
                // report.get_pupil(2).name.
                result.kind = qv::script::Value::Fields;
                result.fields = {{"name", name}};
                return true;
            }};
        engine.AddHelper(pupil);
    }
};

} // namespace

TEST(ScriptReport, CommandsRunByNameOrThroughTheirGroup)
{
    Fixture f;
    RunResult r = f.Run("print(report.run('pupil.next'))\nprint(report.pupil.next())\nprint(report.pupil.next{})\n"
                        "print(report.pupil.select{ pupil = 2, name = 'Ann' })\nprint(report.run('section.finish', "
                        "{ pupil = 2.5, finished = true }))");
    ASSERT_TRUE(r.ok) << r.error;
    // Settings arrive as text sorted by name, whatever order the script wrote them in: { pupil =
    // 2, name = 'Ann' } is noted as "name=Ann pupil=2". Whole numbers carry no decimal point,
    // while 2.5 keeps its fraction.
    EXPECT_EQ(f.registry.ran, (std::vector<std::string>{"pupil.next", "pupil.next", "pupil.next",
                                  "pupil.select name=Ann pupil=2", "section.finish finished=true pupil=2.5"}));
    EXPECT_EQ(f.lines[0], "Ran pupil.next");
}

// Mistakes in the settings are reported under the command's name, but a command's own failure, as
// with edit.fail, passes on its message unchanged. Misspelt groups, commands and events get the
// nearest name as a suggestion.
TEST(ScriptReport, BadSettingsRaiseWithTheCommandName)
{
    Fixture f;
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"report.run('x.y', 2)", "x.y: settings must be a table, as in { pupil = 2 }"},
        {"report.run('x.y', { [1] = true })", "x.y: settings are named: { name = value }"},
        {"report.run('x.y', { pupil = {} })", "x.y: the setting \"pupil\" must be a number, true/false or text, not table"},
        {"report.pupil.select{ pupil = print }",
         "pupil.select: the setting \"pupil\" must be a number, true/false or text, not function"},
        {"report.run('edit.fail')", "That didn't work."},
        {"report.pupl.select()", "There's no report.pupl. Did you mean report.pupil?"},
        {"report.pupil.selct()", "There's no command report.pupil.selct. Did you mean report.pupil.select?"},
        {"report.on('clss', print)", "There's no clss event. Did you mean class?"},
        {"report.get_pupil(40)", "report.get_pupil: there's no pupil 40 (this class has 3)"},
    };
    for (const Case& c : cases) {
        RunResult r = f.Run(c.source);
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_EQ(r.line, 1) << c.source;
        EXPECT_EQ(r.error, c.error) << c.source;
    }
}

// report.try returns false and the message where report.run would raise, and that includes
// settings that aren't a table. All three lines therefore run and the script ends well.
TEST(ScriptReport, TryNeverRaisesForTheCommand)
{
    Fixture f;
    RunResult r = f.Run("print(report.try('edit.fail'))\nprint(report.try('pupil.next'))\n"
                        "print(report.try('x.y', 2))");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(f.lines, (std::vector<std::string>{"false\tThat didn't work.", "true\tRan pupil.next",
                                                 "false\tx.y: settings must be a table, as in { pupil = 2 }"}));
}

// Only a string key can be a misspelt name, so other keys give nil as on a plain table, without
// the "Did you mean" error.
TEST(ScriptReport, IndexingWithNonStringsGivesNil)
{
    Fixture f;
    ASSERT_TRUE(f.Run("print(report[1], report.pupil[true])").ok);
    EXPECT_EQ(f.lines.back(), "nil\tnil");
}

TEST(ScriptReport, GroupsAddedDuringTheRunAreReachable)
{
    Fixture f;
    // Running pupil.next adds a command in a new group while the script is under way. The script's
    // second line finds it only if groups are looked up when they are indexed, not listed once at
    // the start.
    f.registry.link.run = [&](const std::string& name, const std::map<std::string, std::string>&) {
        if (name == "pupil.next")
            f.registry.commands.push_back({{"plugin.demo_go", {}}, {}, {}});
        return qv::script::CommandOutcome{true, "ok " + name};
    };
    RunResult r = f.Run("report.pupil.next()\nprint(report.plugin.demo_go())");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(f.lines.back(), "ok plugin.demo_go");
}

TEST(ScriptReport, PrintJoinsWithTabsAndUsesTostring)
{
    Fixture f;
    ASSERT_TRUE(f.Run("print(1, nil, true)\nprint(setmetatable({}, {__tostring = function() return 'T' end}), 0.1)\n"
                      "print()").ok);
    // A nil in the middle keeps its place between the tabs, and print with no arguments still
    // gives one empty line.
    EXPECT_EQ(f.lines, (std::vector<std::string>{"1\tnil\ttrue", "T\t0.1", ""}));
}

// A script counts as live once it has a handler: false before report.on, true after it, and false
// again when report.stop has removed it.
TEST(ScriptReport, HelpersAndLiveAndStop)
{
    Fixture f;
    ASSERT_TRUE(f.Run("print(report.get_pupil(2).name, report.get_pupil().name)\n"
                      "print(report.live())\nreport.on('pupil', print)\nprint(report.live())\nreport.stop()\n"
                      "print(report.live())").ok);
    EXPECT_EQ(f.lines, (std::vector<std::string>{"Pupil 2\tPupil 1", "false", "true", "false"}));
}

TEST(ScriptReport, NamesForTheChecker)
{
    Fixture f;
    // The binary searches below rely on this list being sorted, and on the member lists being
    // sorted too.
    std::vector<std::string> globals = f.engine.GlobalNames();
    for (const char* name : {"report", "print", "string", "typeof", "utf8", "bit32", "_G", "_VERSION"})
        EXPECT_TRUE(std::binary_search(globals.begin(), globals.end(), name)) << name;
    for (const char* name : {"io", "require", "loadstring", "jit"})
        EXPECT_FALSE(std::binary_search(globals.begin(), globals.end(), name)) << name;
    auto members = f.engine.MemberNames();
    // Helpers such as get_pupil are listed beside the built-in functions, but command groups such
    // as pupil are not.
    EXPECT_EQ(members["report"], (std::vector<std::string>{"get_pupil", "live", "off", "on", "run", "spawn", "stop",
                                                          "try", "wait"}));
    const auto& strings = members["string"];
    EXPECT_TRUE(std::binary_search(strings.begin(), strings.end(), "split"));
    EXPECT_FALSE(std::binary_search(strings.begin(), strings.end(), "dump"));
}

TEST(ScriptReport, ACommandThatThrowsFailsTheScriptNotTheProgram)
{
    Fixture f;
    f.registry.link.run = [](const std::string&, const std::map<std::string, std::string>&) -> qv::script::CommandOutcome {
        throw std::runtime_error("boom");
    };
    RunResult r = f.Run("print(report.try('pupil.next'))\nreport.pupil.next()");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.error, "pupil.next failed: boom");
    EXPECT_EQ(f.lines, (std::vector<std::string>{"false\tpupil.next failed: boom"}));
    // The engine must leave its running state even when a command throws, since events fired while
    // it is set are dropped.
    EXPECT_FALSE(f.engine.running);
}
