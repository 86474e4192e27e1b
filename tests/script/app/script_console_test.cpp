// The script console and its debugger in the whole program on the host with
// no window, on the demonstration school: the title, the problems count, the
// editor's height, runs marking the failing line, breakpoints moving to code,
// stepping from idle, keys while paused, saving a paused script, and a
// changed text kept before it is replaced or the program closes.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/file_names.h"
#include "imgui_internal.h"
#include "script/console_rules.h"
#include "script/engine.h"
#include "script/examples.h"
#include "script/plugin_folders.h"
#include "script/script_folders.h"
#include "tests/app/app_driver.h"
#include "tests/support/stand_in.h"
#include "texteditor/text_editor.h"

namespace {

class Console : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        Start(qv::SignInScreen::SignedIn);
        ASSERT_TRUE(app.RunCommand("script.console", {}).ok);
        Frames(3);
        ASSERT_TRUE(app.scripts.editor);
    }
    qv::TextEditor& Editor() { return *app.scripts.editor; }
    void Put(const std::string& text)
    {
        app.SetConsoleText(text, "");
        Frames(2);
    }
    // The title the console draws under (the library keeps the first one as the window's name).
    std::string Title() const
    {
        return qv::script::ConsoleTitle(app.ConsoleScriptName(), app.ConsolePluginId(), app.ConsoleChanged());
    }
    // The lines that carry a marker with this line-number colour, from 1.
    std::vector<int> Marked(ImU32 colour)
    {
        std::vector<int> lines;
        for (size_t i = 0; i < Editor().document.lines.size(); i++) {
            size_t m = Editor().document.lines[i].marker;
            if (m && Editor().markers[m - 1].lineNumberColour == colour)
                lines.push_back(int(i) + 1);
        }
        return lines;
    }
    bool Paused() const { return app.scripts.Paused(); }
    const std::string& LastOutput() const
    {
        static const std::string none;
        return app.scripts.output.empty() ? none : app.scripts.output.back();
    }
};

// The suggestion list stays in front of the console while it is open, even
// once the console's window has come to the front (a click on it, a frame
// that focuses it): a list behind it takes Down and Enter unseen.
TEST_F(Console, TheSuggestionListStaysInFrontOfTheConsole)
{
    Put("local zebraStripes = 1\nzebr");
    qv::TextEditor& editor = Editor();
    editor.autoComplete.config.delayMs = 0;
    editor.setCursor({1, 4});
    editor.focusRequest = true;
    Frames(3);
    ImGui::GetIO().AddInputCharacter('a');
    for (int i = 0; i < 10 && !editor.autoComplete.open; i++)
        Frames(1);
    ASSERT_TRUE(editor.autoComplete.open);
    Frames(2);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_FALSE(g.OpenPopupStack.empty());
    ImGuiWindow* list = g.OpenPopupStack.back().Window;
    ASSERT_NE(list, nullptr);
    ImGuiWindow* console = nullptr;
    for (ImGuiWindow* w : g.Windows)
        if (std::string_view(w->Name).ends_with("###scriptconsole"))
            console = w;
    ASSERT_NE(console, nullptr);
    ImGui::BringWindowToDisplayFront(console); // as focusing it does
    Frames(2);
    ASSERT_TRUE(editor.autoComplete.open);
    auto at = [&](ImGuiWindow* w) { return std::find(g.Windows.begin(), g.Windows.end(), w) - g.Windows.begin(); };
    EXPECT_GT(at(list), at(console)) << "the list is drawn behind the console";
}

// Completion in the console on the program's own registry and engine. The
// console first opens with the first example, untitled.
TEST_F(Console, CompletionOffersTheProgramsCommandsGlobalsAndTheTextsNames)
{
    EXPECT_EQ(Editor().getText(), qv::script::Examples().front().source);
    EXPECT_EQ(app.ConsoleScriptName(), "untitled");
    auto complete = [&](const std::string& line, const std::string& search) {
        Put("local totalWords = 1\n" + line + "\n");
        qv::texteditor::AutoCompleteState state;
        state.position = {1, line.size()};
        state.searchTerm = search;
        state.suggestions = {"left over"};
        app.ScriptAutocomplete(state);
        return state.suggestions;
    };
    auto has = [](const std::vector<std::string>& list, const char* name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    std::vector<std::string> group = complete("report.pupil.", "");
    EXPECT_TRUE(has(group, "next") && has(group, "select") && !has(group, "left over"));
    EXPECT_TRUE(std::is_sorted(group.begin(), group.end()));
    std::vector<std::string> re = complete("Re", "Re");
    for (const char* word : {"repeat", "return", "report"})
        EXPECT_TRUE(has(re, word)) << word;
    std::vector<std::string> top = complete("x = report.", "");
    for (const char* word : {"pupil", "section", "get_pupil", "selected", "spawn"})
        EXPECT_TRUE(has(top, word)) << word;
    EXPECT_TRUE(has(complete("report.pupil.select{ ", ""), "name"));
    std::vector<std::string> closed = complete("report.pupil.select{ pupil = 1 } ", "");
    EXPECT_FALSE(has(closed, "name"));
    EXPECT_TRUE(has(closed, "totalWords") && has(closed, "while"));
    EXPECT_TRUE(complete("plugin.", "").empty());

    std::filesystem::path main = qv::script::PluginsFolder() / "notes" / "main.luau";
    qv::test::WriteWholeFile(main.parent_path() / "plugin.json", "{}");
    qv::test::WriteWholeFile(main, "");
    app.scripts.filePath = qv::Utf8FromPath(main);
    qv::texteditor::AutoCompleteState state;
    app.scripts.editor->setText("plugin.");
    state.position = {0, 7};
    app.ScriptAutocomplete(state);
    EXPECT_EQ(state.suggestions, (std::vector<std::string>{"command", "folder", "id", "menu", "on", "panel"}));
}

TEST_F(Console, TitleProblemsAndTheEditorsHeight)
{
    Put("");
    EXPECT_TRUE(qv::test::WindowShown("Script console - untitled###scriptconsole"));
    EXPECT_EQ(Title(), "Script console - untitled###scriptconsole");
    Editor().pasteText("x");
    Frames(1);
    EXPECT_EQ(Title(), "Script console - untitled *###scriptconsole");

    // One error and two warnings: "1 problem", counting errors; the tab counts all three.
    Put("local unused = 1\nprint(nothingHere)\nreport.pupil.nxt{}\n");
    ASSERT_EQ(app.scripts.problems.size(), 3u);
    qv::script::ProblemsCount count = qv::script::CountProblems(app.scripts.problems);
    EXPECT_EQ(count.text, "1 problem");
    EXPECT_EQ(count.kind, 1);
    EXPECT_EQ(Editor().squiggles.size(), 3u);
    Put("local unused = 1\nprint(nothingHere)\n");
    count = qv::script::CountProblems(app.scripts.problems);
    EXPECT_EQ(count.text, "2 warnings");
    EXPECT_EQ(count.kind, 2);
    EXPECT_EQ(qv::script::CountProblems({}).text, "No problems found");

    // The splitter: held within 80 and the room less 90, at scale 1.
    struct Case {
        float height, room, scale, kept;
    } cases[] = {{0, 500, 1, 340}, {5000, 500, 1, 410}, {10, 500, 1, 80}, {200, 100, 1, 80}, {5000, 500, 2, 320},
        {10, 500, 2, 160}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(qv::script::EditorHeight(c.height, c.room, c.scale), c.kept) << c.height << " " << c.room;
    app.scripts.editorHeight = 100000;
    Frames(1);
    float kept = app.scripts.editorHeight;
    EXPECT_LT(kept, 1000.0f);
    app.scripts.editorHeight = 1;
    Frames(1);
    EXPECT_FLOAT_EQ(app.scripts.editorHeight, 80.0f);
}

TEST_F(Console, AFailingRunMarksItsLineAndASucceedingOneReportsItsTime)
{
    Put("local a = 1\n\n\n\n\n\nerror('seven')\n");
    Keys(ImGuiKey_F5);
    EXPECT_EQ(Marked(0xFF3C3CDC), std::vector<int>{7});
    EXPECT_NE(std::find(app.scripts.output.begin(), app.scripts.output.end(), "Line 7: seven"), app.scripts.output.end());
    EXPECT_EQ(app.statusText, "untitled: seven");

    // The same failure under another name leaves the console unmarked.
    app.RunScript("local a = 1\n\n\n\n\n\nerror('seven')\n", "other");
    Frames(2);
    EXPECT_TRUE(Marked(0xFF3C3CDC).empty());

    Put("report.pupil.next{}\nprint('done')\n");
    int before = app.pupil;
    Keys(ImGuiKey_F5);
    EXPECT_EQ(app.pupil, before + 1);
    EXPECT_EQ(LastOutput().substr(0, 12), "Finished in ");
    EXPECT_EQ(app.statusText, "untitled: finished.");
}

TEST_F(Console, BreakpointsMoveToCodeAndSteppingStartsFromIdle)
{
    Put("local a = 1\nlocal b = 2\n\n\nprint(a + b)\nlocal c = 3\n");
    app.ToggleBreakpoint(2); // blank line 3: only marked while idle
    EXPECT_EQ(qv::script::MarkedLines(Editor()), std::set<int>{3});
    EXPECT_TRUE(app.scripts.engine->breakpoints.empty());

    Keys(ImGuiKey_F5); // a breakpoint: a debug run
    ASSERT_TRUE(Paused());
    EXPECT_EQ(app.scripts.engine->pauseLine, 5);
    EXPECT_EQ(qv::script::MarkedLines(Editor()), std::set<int>{5}); // where it took effect
    EXPECT_EQ(Marked(0xFF1EBEF0), std::vector<int>{5});
    EXPECT_TRUE(Editor().readOnly);
    EXPECT_EQ(app.scripts.currentTab, qv::kTabVariables);
    EXPECT_EQ(app.statusText,
        "untitled: paused at line 5 (F5 continue, F10 step over, F11 step into, Shift+F5 stop).");

    // F9 while paused goes through the engine, which moves it to code.
    Editor().setCursor({3, 0});
    Keys(ImGuiKey_F9);
    EXPECT_EQ(qv::script::MarkedLines(Editor()), (std::set<int>{5}));
    Editor().setCursor({1, 0});
    Keys(ImGuiKey_F9);
    EXPECT_EQ(qv::script::MarkedLines(Editor()), (std::set<int>{2, 5}));

    // Stop: the editor is editable again.
    Keys(ImGuiMod_Shift | ImGuiKey_F5);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(LastOutput(), "Stopped. What it had changed stays (undo takes it away).");
    EXPECT_FALSE(Editor().readOnly);
    EXPECT_TRUE(Marked(0xFF1EBEF0).empty());

    // Idle: Shift+F11 does nothing; F10 pauses on the first line with its variables.
    app.ClearAllBreakpoints();
    size_t lines = app.scripts.output.size();
    Keys(ImGuiMod_Shift | ImGuiKey_F11);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(app.scripts.output.size(), lines);
    Keys(ImGuiKey_F10);
    ASSERT_TRUE(Paused());
    EXPECT_EQ(app.scripts.engine->pauseLine, 1);
    EXPECT_EQ(app.scripts.currentTab, qv::kTabVariables);
    Keys(ImGuiKey_F10);
    Keys(ImGuiKey_F10);
    ASSERT_TRUE(Paused());
    EXPECT_EQ(app.scripts.engine->pauseLine, 5);
    bool seesA = false;
    for (const qv::script::Variable& v : app.scripts.locals)
        seesA |= v.name == "a" && v.value == "1";
    EXPECT_TRUE(seesA);

    // A continue asked twice before it runs: the second finds nothing paused.
    app.ContinueScript(qv::script::Step::Continue);
    app.ContinueScript(qv::script::Step::Continue);
    Frames(2);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(LastOutput(), "The script isn't paused.");
}

#ifndef _WIN32 // the stand-in dialog programs are Linux's
TEST_F(Console, SavingAPausedUntitledScriptKeepsItPausedUnderItsOldName)
{
    qv::test::StandIns standIns(true);
    const std::string path = (folder / "tidy.luau").string();
    standIns.Add("zenity", path);
    standIns.Add("kdialog", path);
    Put("local a = 1\nlocal b = 2\n");
    Keys(ImGuiKey_F10);
    ASSERT_TRUE(Paused());
    ASSERT_TRUE(app.SaveConsoleScript(true));
    EXPECT_EQ(app.ConsoleScriptName(), "tidy");
    EXPECT_EQ(app.scripts.debuggedName, "untitled"); // so the margin's arrow isn't drawn
    EXPECT_TRUE(Paused());
    EXPECT_EQ(qv::test::FileText(folder / "tidy.luau"), "local a = 1\nlocal b = 2\n");
    EXPECT_EQ(app.settings.last_script, path);
    EXPECT_EQ(app.statusText, "Saved tidy.");
    Keys(ImGuiKey_F5);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(app.statusText, "untitled: finished.");
}
#endif

// Options > Native code makes a new engine state, which ends a paused run:
// the console says it stopped and takes typing again.
TEST_F(Console, NativeCodeWhilePausedStopsTheRunFirst)
{
    if (!qv::script::HasAvx())
        GTEST_SKIP() << "Native code needs AVX";
    Put("local a = 1\nlocal b = 2\n");
    Keys(ImGuiKey_F10);
    ASSERT_TRUE(Paused());
    ASSERT_TRUE(Editor().readOnly);
    const bool native = app.settings.script_native;
    Press("###scriptconsole", {"##MenuBar", "Options"});
    Press("###Menu_00", {"Native code"});
    ASSERT_NE(app.settings.script_native, native) << "the menu item wasn't chosen";
    EXPECT_FALSE(Paused());
    EXPECT_EQ(LastOutput(), "Stopped. What it had changed stays (undo takes it away).");
    EXPECT_FALSE(Editor().readOnly);
    EXPECT_TRUE(Marked(0xFF1EBEF0).empty());
}

TEST_F(Console, AChangedTextIsKeptBeforeNewReplacesIt)
{
    Put("print('first')\n");
    app.ReplaceConsoleText("", ""); // unchanged: nothing to keep
    std::filesystem::path unsaved = qv::script::ScriptsFolder() / "unsaved";
    EXPECT_TRUE(qv::script::FilesWithExtension(unsaved, ".luau").empty());

    Editor().pasteText("print('mine')\n");
    app.ReplaceConsoleText("", "");
    EXPECT_EQ(Editor().getText(), "");
    std::vector<std::filesystem::path> kept = qv::script::FilesWithExtension(unsaved, ".luau");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(qv::test::FileText(kept[0]), "print('mine')\n");
    EXPECT_EQ(app.statusText, "The changes to untitled were kept in scripts/unsaved/"
        + qv::Utf8FromPath(kept[0].filename()) + ".");
    // The Scripts menu lists the scripts folder's own files only.
    EXPECT_TRUE(qv::script::FilesWithExtension(qv::script::ScriptsFolder(), ".luau").empty());
}

// Closing the program asks nothing about the console, so a changed text is
// kept in scripts/unsaved as it closes, and the console says so when it is
// next opened, in the next run of the program; an unchanged one is not.
TEST_F(Console, AChangedTextIsKeptWhenTheProgramClosesAndTheNextOpeningSaysSo)
{
    Put("print('first')\n");
    Editor().pasteText("print('mine')\n");
    const std::string typed = Editor().getText();
    app.Shutdown();
    started = false;
    const std::filesystem::path unsaved = qv::script::ScriptsFolder() / "unsaved";
    std::vector<std::filesystem::path> kept = qv::script::FilesWithExtension(unsaved, ".luau");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(qv::test::FileText(kept[0]), typed);
    const std::string said = "The changes to untitled were kept in scripts/unsaved/"
        + qv::Utf8FromPath(kept[0].filename()) + " when the program closed.";

    // The next run: the console opens as it always does, and says where the text went.
    for (const char* run : {"next", "the one after"}) {
        qv::HeadlessHost window{1600, 1000};
        qv::App next;
        next.settingsPath = app.settingsPath;
        qv::ConnectWindow(next, window);
        next.signInScreen = qv::SignInScreen::SignedIn;
        ASSERT_TRUE(next.Init(&window));
        next.Frame();
        ASSERT_TRUE(next.RunCommand("script.console", {}).ok);
        next.Frame();
        const bool first = std::string(run) == "next";
        EXPECT_EQ(next.statusText == said, first) << run << ": " << next.statusText;
        EXPECT_EQ(!next.scripts.output.empty() && next.scripts.output.back() == said, first) << run;
        next.Shutdown(); // unchanged: nothing more is kept
    }
    EXPECT_EQ(qv::script::FilesWithExtension(unsaved, ".luau").size(), 1u);
}

} // namespace
