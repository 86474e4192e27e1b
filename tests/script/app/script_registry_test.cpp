// Scripts against the program's own registry on the demonstration school:
// commands run by name and through their groups, their changes one undo step,
// the registry's refusals reaching the script in its words, the checker
// saying the same words before the run, and "script.run" queuing a file.
#include "tests/commands/app/command_fixture.h"

#include "core/file_names.h"
#include "script/checker.h"

namespace {

// The scripts run on the program's own engine, so their commands change the real pupils, undo list
// and output that the tests look at. Settings in a script count from 1 while At() counts from 0:
// pupil = 1, section = 2 is At(0, 1).
class ScriptTest : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        app.InitScripting();
    }
    qv::script::Engine& Engine() { return *app.scripts.engine; }
    // This runs the text before it returns, unlike the "script.run" command, which leaves it to
    // the next frame. The name "t" is what the undo label shows, as "Script: t".
    qv::script::RunResult RunScript(const std::string& source) { return Engine().Run(source, "t", 10); }
    // The checker gets the same registry link the scripts use and the names from the same engine,
    // so its answers can be compared with a real run. The context is made anew for each check.
    std::vector<qv::script::Diagnostic> Check(const std::string& source)
    {
        qv::script::CheckContext context;
        context.registry = &app.scripts.link;
        context.globals = Engine().GlobalNames();
        context.members = Engine().MemberNames();
        return qv::script::Check(source, context);
    }
    // The place is spelled out here instead of being asked of the program, so a test that writes a
    // script here also checks that the program looks in Settings/scripts.
    std::filesystem::path ScriptsFolder() const { return data.Path() / "Settings" / "scripts"; }
};

TEST_F(ScriptTest, ReadOnlyAndChangingCommandsRunAndTheChangesAreOneUndoStep)
{
    // Copies of the texts as they were, to compare with after the undo.
    std::string hannah = At(0, 1).text, ben = At(1, 1).text;
    // Starting from the first pupil makes the result of pupil.next certain: the index goes to 1
    // and the command's text is "Ben".
    app.pupil = 0;
    // A recording is on for the whole run, so that macro.stop can show below that nothing from the
    // script went into it.
    Run("macro.record");
    qv::script::RunResult r = RunScript(
        "print(report.pupil.next{})\n"
        "print(report.run('info.pupil', { pupil = 1 }))\n"
        "report.run('section.set_text', { pupil = 1, section = 2, text = 'Works hard.' })\n"
        "report.section.set_text{ pupil = 2, section = 2, text = '[He/She] tries hard.' }\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_GE(app.scripts.output.size(), 2u);
    EXPECT_EQ(app.scripts.output[0], "Ben");
    EXPECT_EQ(app.scripts.output[1], "Hannah Abbott, female"); // its section lines follow, one output line each
    EXPECT_EQ(app.pupil, 1);
    EXPECT_EQ(At(0, 1).text, "Works hard.");
    EXPECT_EQ(At(1, 1).text, "[He/She] tries hard.");

    // Two commands changed two different pupils, yet there is one group. Both depths must be back
    // at 0, or later changes would count as still inside the script.
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(UndoLabel(), "Script: t");
    EXPECT_EQ(app.undo.depth, 0);
    EXPECT_EQ(app.commands.macroDepth, 0);
    EXPECT_EQ(Run("macro.stop").text, "0 commands recorded."); // a script's commands stay out of a macro

    // A single undo has to bring back both texts.
    ASSERT_TRUE(Run("edit.undo").ok);
    EXPECT_EQ(At(0, 1).text, hannah);
    EXPECT_EQ(At(1, 1).text, ben);
}

TEST_F(ScriptTest, ARefusedCommandStopsTheScriptWithTheRegistrysWordsAndKeepsWhatRanAsOneStep)
{
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"report.macro.stop{}", "Stop recording isn't available now: Nothing is being recorded."},
        {"report.section.grid{ pupil = 1, section = 2, row = 1, column = 1 }", "That section isn't a grid."},
        {"report.section.finish{ section = 99 }", "\"section\" must be from 1 to 7, not 99."},
        {"report.section.set_text{ pupil = 1 }", "section.set_text needs \"text\": The new text, with markup."},
        {"report.run('pupil.nxt')", "There's no command \"pupil.nxt\". Did you mean \"pupil.next\"?"},
        {"report.edit.undo{}", "Undo can't be used while a macro or script is making its changes."},
        {"report.run('script.run', { path = 'other' })", "A script can't run another script."},
    };
    for (const Case& c : cases) {
        qv::script::RunResult r = RunScript(std::string("report.section.set_text{ pupil = 3, section = 1, text = 'Kept.' }\n")
            + c.source + "\nreport.section.set_text{ pupil = 3, section = 1, text = 'Never.' }\n");
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_EQ(r.line, 2) << c.source;
        EXPECT_EQ(r.error, c.error) << c.source;
        // A failing run has to close its undo step and macro level as well, or the next case would
        // start inside them.
        EXPECT_EQ(app.undo.depth, 0) << c.source;
        EXPECT_EQ(app.commands.macroDepth, 0) << c.source;
    }
    EXPECT_EQ(At(2, 0).text, "Kept.");
    ASSERT_EQ(app.undo.undoGroups.size(), 1u); // the first run's change; the later ones changed nothing
    EXPECT_EQ(UndoLabel(), "Script: t");

    // report.try hands the refusal back as false and a message, and the script goes on to its
    // second line. print puts a tab between the two values.
    ASSERT_TRUE(RunScript("print(report.try('macro.stop'))\nprint(report.try('pupil.next'))").ok);
    EXPECT_EQ(app.scripts.output[0], "false\tStop recording isn't available now: Nothing is being recorded.");
    EXPECT_EQ(app.scripts.output[1].rfind("true\t", 0), 0u);
}

// What the checker says before the run is what the registry says during it.
TEST_F(ScriptTest, TheCheckerNamesUnknownCommandsAndBadValuesAsTheRegistryDoes)
{
    // Columns count from 0 and the end is one past the last character. In report.run('pupil.nxt')
    // the text before the quote is 11 long and the quoted name is 11 with its quotes, giving 11 to
    // 22. A missing setting has no place of its own, so the last case marks the whole call, 0 to
    // 45.
    struct Case {
        const char* source;
        int column, endColumn;
    } cases[] = {
        {"report.run('pupil.nxt')", 11, 22},
        {"report.pupil.nxt{}", 13, 16},
        {"report.pupl.next{}", 7, 11},
        {"report.section.finish{ finsihed = true }", 23, 31},
        {"report.section.finish{ finished = 'maybe' }", 34, 41},
        {"report.section.select{ section = 99 }", 33, 35},
        {"report.pupil.select{ pupil = 2.5 }", 29, 32},
        {"report.run('section.set_text', { pupil = 1 })", 0, 45},
    };
    for (const Case& c : cases) {
        std::vector<qv::script::Diagnostic> found = Check(c.source);
        // This must stop the test when it fails, since the checks below read found[0].
        ASSERT_EQ(found.size(), 1u) << c.source;
        qv::script::RunResult r = RunScript(c.source);
        ASSERT_FALSE(r.ok) << c.source;
        // The expected words aren't written out: the message from the check is held against the
        // error of the run, so the two can't drift apart.
        EXPECT_EQ(found[0].message, r.error) << c.source;
        EXPECT_EQ(found[0].kind, 1) << c.source;
        EXPECT_EQ(found[0].line, 1) << c.source;
        EXPECT_EQ(found[0].column, c.column) << c.source;
        EXPECT_EQ(found[0].endColumn, c.endColumn) << c.source;
    }
    // Correct calls must give no message at all; 'no' is accepted as a value for finished, where
    // 'maybe' above was not.
    EXPECT_TRUE(Check("report.section.finish{ pupil = 2, section = 3, finished = 'no' }\nreport.info.class{}").empty());
}

TEST_F(ScriptTest, ScriptRunQueuesTheFileForTheNextFrameAsOneUndoStepOfItsName)
{
    ASSERT_TRUE(qv::test::WriteWholeFile(ScriptsFolder() / "tidy.luau",
        "report.section.set_text{ pupil = 1, section = 3, text = 'One.' }\n"
        "report.section.set_text{ pupil = 2, section = 3, text = 'Two.' }\n"));
    ASSERT_TRUE(qv::test::WriteWholeFile(ScriptsFolder() / "sub" / "broken.luau",
        "report.section.set_text{ pupil = 1, section = 4, text = 'Before.' }\nlocal x = nil\nx.y = 1\n"));
    ASSERT_TRUE(qv::test::WriteWholeFile(data.Path() / "elsewhere.lua", "print('from a full path')\n"));

    qv::cmd::Result r = Run("script.run path=tidy");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Running tidy.");
    EXPECT_NE(At(0, 2).text, "One."); // not before the next frame
    // Stands in for the next frame: the queued file runs inside this call, so its effects can be
    // checked straight after it.
    app.PumpBackground();
    EXPECT_EQ(At(0, 2).text, "One.");
    EXPECT_EQ(At(1, 2).text, "Two.");
    EXPECT_EQ(UndoLabel(), "Script: tidy");
    ASSERT_EQ(app.scripts.output.size(), 2u);
    EXPECT_EQ(app.scripts.output[0], "> tidy");
    EXPECT_EQ(app.scripts.output[1].rfind("Finished in ", 0), 0u);
    EXPECT_EQ(app.statusText, "tidy: finished.");

    // A failure shows in the next frame, not in the command's result; what
    // ran before it is still one step.
    app.scripts.output.clear();
    // The command succeeds because the file was found; that it fails when run isn't known yet.
    EXPECT_TRUE(Run("script.run path=sub/broken").ok);
    app.PumpBackground();
    EXPECT_EQ(At(0, 3).text, "Before.");
    // The step takes the file's own name, without the folder "sub" it was asked for with.
    EXPECT_EQ(UndoLabel(), "Script: broken");
    ASSERT_GE(app.scripts.output.size(), 2u);
    EXPECT_EQ(app.scripts.output[1].rfind("Line 3: ", 0), 0u) << app.scripts.output[1];
    EXPECT_EQ(app.statusText.rfind("broken: ", 0), 0u) << app.statusText;

    // With the output emptied, index 0 is again the "> " line of the next run and index 1 is the
    // first thing the script prints.
    app.scripts.output.clear();
    std::string full = qv::Utf8FromPath(data.Path() / "elsewhere.lua");
    EXPECT_EQ(app.commands.Run("script.run", {{"path", full}}).text, "Running " + full + ".");
    app.PumpBackground();
    EXPECT_EQ(app.scripts.output[1], "from a full path");

    EXPECT_EQ(Run("script.run path=missing").text,
        "There's no script " + qv::Utf8FromPath(ScriptsFolder() / "missing.luau") + ".");
    EXPECT_EQ(Run("script.run path=elsewhere.lua").text, // a full name is looked for only as it is
        "There's no script " + qv::Utf8FromPath(ScriptsFolder() / "elsewhere.lua") + ".");
}

// Handlers and tasks run their commands through the registry too, each call
// merged into one undo step under the script's name.
TEST_F(ScriptTest, TasksAndHandlersRunCommandsAsMergedStepsOfTheirScript)
{
    // Run returns with the task and the handler registered, and the changes checked below are
    // spread over the later calls. The task waits between its two texts, so it needs to be
    // resumed; two calls of RunTasks are enough to reach "Second.".
    ASSERT_TRUE(Engine()
                    .Run("report.spawn(function()\n"
                         "  report.section.set_text{ pupil = 1, section = 5, text = 'First.' }\n"
                         "  report.wait(0)\n"
                         "  report.section.set_text{ pupil = 2, section = 5, text = 'Second.' }\n"
                         "end)\n"
                         "report.on('pupil', function() report.section.set_text{ pupil = 3, section = 5, text = 'Third.' } end)\n",
                        "live", 10)
                    .ok);
    Engine().RunTasks();
    Engine().RunTasks();
    Engine().Fire("pupil", {});
    EXPECT_EQ(At(0, 4).text, "First.");
    EXPECT_EQ(At(1, 4).text, "Second.");
    EXPECT_EQ(At(2, 4).text, "Third.");
    // Three changes made at different moments still share one step, because they carry the same
    // script's name.
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(UndoLabel(), "Script: live");
    EXPECT_EQ(app.commands.macroDepth, 0);
    // One undo takes back the task's text and the handler's alike.
    ASSERT_TRUE(Run("edit.undo").ok);
    EXPECT_NE(At(0, 4).text, "First.");
    EXPECT_NE(At(2, 4).text, "Third.");
}

} // namespace
