// Recording what the teacher does as a macro, playing it back as one undo
// step, playing saved macros, and turning a macro into a script.
#include "tests/commands/app/command_fixture.h"

#include "commands/command_line.h"
#include "core/file_names.h"
#include "tests/support/stand_in.h"

using qv::test::CommandTest;

TEST_F(CommandTest, RecordingWritesTheRecordableCommandsAsTheyWereGiven)
{
    // The order matters here: stopping is refused while nothing records, and a second start is
    // refused while the first recording runs.
    EXPECT_EQ(Run("macro.stop").text, "Stop recording isn't available now: Nothing is being recorded.");
    EXPECT_EQ(Run("macro.record").text, "Recording: everything you do is written down as commands until you stop.");
    EXPECT_EQ(Run("macro.record").text, "Record a macro isn't available now: A macro is being recorded already.");
    // Six commands follow and three are kept. Zooming and asking for information succeed but
    // aren't written down, and neither is the refused one.
    Run("section.set_text pupil=1 section=2 text=\"Well done.\"");
    Run("view.zoom_in");
    Run("info.class");
    Run("section.finish section=9"); // refused
    Run("pupil.next");
    Run("spelling.check"); // opens a window, and is recorded
    EXPECT_EQ(Run("macro.stop").text, "3 commands recorded.");
    // Each command is kept as it was typed, quotes included, and ends with a newline, so the text
    // can be played back line by line.
    EXPECT_EQ(app.lastMacro, "section.set_text pupil=1 section=2 text=\"Well done.\"\npupil.next\nspelling.check\n");
    // Stopping hands the commands over to lastMacro and empties the list, so the next recording
    // starts from nothing.
    EXPECT_TRUE(app.commands.recorded.empty());

    Run("macro.record");
    Run("pupil.next");
    EXPECT_EQ(Run("macro.stop").text, "1 command recorded.");
    // Stopping at once still replaces the last macro, here with an empty one. That is why
    // macro.play then answers that there is none.
    Run("macro.record");
    EXPECT_EQ(Run("macro.stop").text, "0 commands recorded.");
    EXPECT_EQ(app.lastMacro, "");
    EXPECT_EQ(Run("macro.play").text, "There's no macro yet: record one first (macro.record).");
}

TEST_F(CommandTest, PlayingAMacroIsOneUndoStepAndStopsAtTheFailingLine)
{
    app.lastMacro = "# two changes, then one that fails\n"
                    "section.set_text pupil=1 section=2 text=one\n"
                    "section.set_text pupil=2 section=2 text=two\n"
                    "section.grid pupil=1 section=2 row=1 column=1\n"
                    "section.set_text pupil=3 section=2 text=never\n";
    qv::cmd::Result r = Run("macro.play");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Line 4 (section.grid): That section isn't a grid.");
    // What ran before the failure stays done, and the line after it doesn't run.
    EXPECT_EQ(At(0, 1).text, "one");
    EXPECT_EQ(At(1, 1).text, "two");
    EXPECT_NE(At(2, 1).text, "never");
    // Both changes share one undo group, and the group is closed (depth 0) although the macro
    // failed. A single edit.undo therefore takes back both pupils' texts.
    ASSERT_EQ(app.undo.undoGroups.size(), 1u);
    EXPECT_EQ(UndoLabel(), "Macro: macro");
    EXPECT_EQ(app.undo.depth, 0);
    ASSERT_TRUE(Run("edit.undo").ok);
    EXPECT_NE(At(0, 1).text, "one");
    EXPECT_NE(At(1, 1).text, "two");

    app.lastMacro = "pupil.next\npupil.next\n";
    EXPECT_EQ(Run("macro.play").text, "2 commands run.");
}

TEST_F(CommandTest, SavedMacrosAreFoundInTheMacrosFolderOrByFullPath)
{
    std::filesystem::path folder = data.Path() / "Settings" / "macros";
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "weekly.macro", "section.set_text pupil=1 section=4 text=weekly\n"));
    // This file ends its line as Windows does. The section must get "other" without the carriage
    // return.
    ASSERT_TRUE(qv::test::WriteWholeFile(data.Path() / "other.txt", "section.set_text pupil=1 section=4 text=other\r\n"));
    // A bare name is looked up in the macros folder with ".macro" added, as the message for the
    // missing one shows. The undo label has the name without folder or extension.
    EXPECT_EQ(Run("macro.play path=weekly").text, "1 command run.");
    EXPECT_EQ(At(0, 3).text, "weekly");
    EXPECT_EQ(UndoLabel(), "Macro: weekly");
    // A full path is used as it stands, whatever its extension. The quotes keep a path with spaces
    // together as one argument.
    EXPECT_TRUE(Run("macro.play path=\"" + (data.Path() / "other.txt").generic_string() + "\"").ok);
    EXPECT_EQ(At(0, 3).text, "other");
    EXPECT_EQ(UndoLabel(), "Macro: other");
    EXPECT_EQ(Run("macro.play path=missing").text,
        "There's no macro " + (folder / "missing.macro").string() + ".");
}

// A macro that plays itself stops with a message instead of recursing for
// ever, and leaves the undo history closed.
TEST_F(CommandTest, AMacroThatPlaysItselfThroughAnotherStops)
{
    std::filesystem::path folder = data.Path() / "Settings" / "macros";
    // The loop has two files, a playing b and b playing a, so comparing a macro only with itself
    // wouldn't find it. The limit on depth does.
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "a.macro", "pupil.next\nmacro.play path=b\n"));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "b.macro", "macro.play path=a\n"));
    qv::cmd::Result r = Run("macro.play path=a");
    EXPECT_FALSE(r.ok);
    // The message is searched for and not compared whole, since a failing line's message is given
    // its line number and command in front.
    EXPECT_NE(r.text.find("Macros can play other macros only 8 deep: this one seems to play itself, directly or "
                          "through another."),
        std::string::npos);
    // Each nested macro has to give back its level on the way out of the failure. If either count
    // stayed above 0, later macros or undo steps would start from the wrong depth.
    EXPECT_EQ(app.undo.depth, 0);
    EXPECT_EQ(app.commands.macroDepth, 0);
    EXPECT_EQ(app.undo.undoGroups.size(), 0u); // pupil.next changes no school data
}

TEST_F(CommandTest, ARecordedMacroBecomesAScriptOfRegisteredCommands)
{
    Run("macro.record");
    Run("section.set_text pupil=1 section=2 text=\"Well done.\"");
    Run("section.size section=2 change=-20");
    Run("macro.stop");
    // Appending works because a recorded macro ends with a newline. The added command isn't
    // registered, so the script has to call it by name through report.run and not as a function.
    app.lastMacro += "plugin.gone x=1\n";
    // MacroToScript gets the list of commands only through this question, so it needs no access to
    // the app.
    auto registered = [this](std::string_view name) { return app.commands.Find(name) != nullptr; };
    // Arguments come out in order of name, so "change" goes before "section" although it was typed
    // after it. Numbers are written bare and text in quotes.
    EXPECT_EQ(qv::cmd::MacroToScript(app.lastMacro, "report", registered),
        "-- Made from a recorded macro: one call per command.\n"
        "report.section.set_text{ pupil = 1, section = 2, text = \"Well done.\" }\n"
        "report.section.size{ change = -20, section = 2 }\n"
        "report.run(\"plugin.gone\", { x = 1 })\n");
}

// As with scripts: code reaches only the macros folder; the person at the
// keyboard, or an assistant allowed files, may name any macro file.
TEST_F(CommandTest, OnlyThePersonOrAnAssistantAllowedFilesPlaysMacrosOutsideTheFolder)
{
    // The file lies one folder above the macros folder, so "../x" and the full path in the loop
    // both name it. A check that looked at only one way of writing the path would miss the other.
    std::filesystem::path outside = data.Path() / "Settings" / "x.macro";
    ASSERT_TRUE(qv::test::WriteWholeFile(outside, "section.set_text pupil=1 section=4 text=outside\n"));
    // "files" says whether the asker is allowed files. It decides only for the assistant: the
    // person may play the macro without it.
    struct Case {
        qv::cmd::Asker asker;
        bool files;
        bool allowed;
    } cases[] = {
        {qv::cmd::Asker::Person, false, true},
        {qv::cmd::Asker::Assistant, true, true},
        {qv::cmd::Asker::Assistant, false, false},
        {qv::cmd::Asker::Code, false, false},
    };
    for (const Case& c : cases)
        for (const std::string& path : {std::string("../x"), qv::Utf8FromPath(outside)}) {
            qv::cmd::AskedBy asked(app.commands, c.asker, c.files);
            qv::cmd::Result r = app.commands.Run("macro.play", {{"path", path}});
            EXPECT_EQ(r.ok, c.allowed) << path << ": " << r.text;
            if (!c.allowed) {
                EXPECT_EQ(r.text, "Scripts, macros, tutorials and plugins can only play macros in the macros folder, "
                                  "and \"" + path + "\" isn't in it.");
            }
        }
    // A line inside a macro doesn't count as asked by the person, so it is refused here although
    // the same command from the person was allowed above.
    EXPECT_FALSE(app.commands.RunMacro("macro.play path=../x\n").ok);
}

#ifndef _WIN32 // the stand-in dialog programs are Linux's
TEST_F(CommandTest, TheLastMacroIsSavedWhereTheDialogSaysAndPlaysFromThere)
{
    qv::test::StandIns standIns(true);
    std::filesystem::path file = data.Path() / "Settings" / "macros" / "weekly.macro";
    // Both dialog programs give the same answer, so the test doesn't depend on which one is used.
    standIns.Add("zenity", file.string());
    standIns.Add("kdialog", file.string());
    Run("macro.record");
    Run("pupil.next");
    Run("pupil.next");
    Run("section.finish");
    EXPECT_EQ(Run("macro.stop").text, "3 commands recorded.");
    app.statusText.clear();
    app.SaveMacroDialog();
    EXPECT_EQ(qv::test::FileText(file), "pupil.next\npupil.next\nsection.finish\n");
    EXPECT_EQ(app.statusText, ""); // a successful save says nothing
    // Recording has already moved the pupil on, so the start is set back: two pupil.next from 0
    // must end at 2.
    app.pupil = 0;
    EXPECT_EQ(Run("macro.play path=weekly").text, "3 commands run.");
    EXPECT_EQ(app.pupil, 2);

    standIns.Add("zenity", (data.Path() / "no" / "such.macro").string());
    standIns.Add("kdialog", (data.Path() / "no" / "such.macro").string());
    // "no" is made a plain file, so no folder of that name can exist and saving to no/such.macro
    // has to fail.
    ASSERT_TRUE(qv::test::WriteWholeFile(data.Path() / "no", "a file in the way"));
    app.SaveMacroDialog();
    EXPECT_EQ(app.statusText, "The macro couldn't be saved there.");
}
#endif
