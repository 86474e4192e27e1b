// The script console: one Luau script in a code editor, its menus and keys,
// the tool row with the problems count, the splitter, and the bottom tabs
// (the output, the checker's problems, and the debugger's panes).
#include "app/app.h"
#include "imgui.h"
#include "imgui_internal.h"

#include <algorithm>
#include <cfloat>

#include "app/theme.h"
#include "mcp/commands_json.h"
#include "core/file_names.h"
#include "core/widgets.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/shell.h"
#include "script/check_context.h"
#include "script/console_rules.h"
#include "script/examples.h"
#include "script/plugin_settings.h"
#include "script/reference.h"
#include "script/script_folders.h"
#include "texteditor/text_editor.h"

namespace qv {

namespace {

constexpr size_t kCheckDelayMs = 250;
// ImGui packs these colours as alpha, blue, green, red by default, so the last byte is the red
// part: E6 here and F0 in the warning colour.
constexpr ImU32 kErrorSquiggle = 0xFF3C3CE6;
constexpr ImU32 kWarningSquiggle = 0xFF1EA0F0;
const ImVec4 kErrorText(0.9f, 0.25f, 0.25f, 1);
const ImVec4 kWarningText(0.9f, 0.6f, 0.1f, 1);
const ImVec4 kErrorRow(0.9f, 0.3f, 0.3f, 1);

bool LiveScriptOwners(const script::Engine* engine)
{
    if (!engine)
        return false;
    // Owners with another prefix don't count, so the menu item that stops scripts stays grey when
    // nothing but those is live. Comparing a name shorter than seven characters is fine: it just
    // doesn't match.
    for (const std::string& owner : engine->LiveOwners())
        if (owner.compare(0, 7, "script:") == 0)
            return true;
    return false;
}

} // namespace

std::string App::ConsoleScriptName() const { return script::ConsoleScriptName(scripts.filePath); }

void App::OpenScriptConsole()
{
    scripts.consoleOpen = true;
    // Only a request: the next DrawScriptConsole passes it on to the window and the editor, since
    // ImGui takes the focus just before the window begins.
    scripts.focusRequest = true;
    if (scripts.editor)
        return; // reopening keeps the text, the file and the undo history
    auto editor = std::make_shared<TextEditor>();
    // A reference to an object the editor goes on using through the pointer given to setLanguage,
    // so it must live as long as the editor. The engine's globals are added to it first.
    texteditor::Language& luau = script::LuauLanguage();
    if (scripts.engine)
        for (std::string& name : scripts.engine->GlobalNames())
            luau.knownIdentifiers.insert(std::move(name));
    editor->setLanguage(&luau);
    editor->tabSize = 4;
    editor->insertSpaces = true;
    editor->wordWrap = settings.script_word_wrap;
    editor->showSpaces = false;
    editor->showTabs = false;
    editor->showScrollbarMarkers = true;
    editor->autoClosePairs = false;
    editor->showPanIndicator = false;
    editor->changeDelay = kCheckDelayMs;
    // Just raises a flag. The check itself runs at the start of the next drawn frame, so several
    // changes before that cost one check.
    editor->changeCallback = [this] { scripts.checkNeeded = true; };
    editor->decoratorWidth = 2;
    editor->decoratorCallback = [this](TextEditor::Decorator& d) {
        DrawBreakpointGutter(int(d.line), d.width, d.height, d.userData);
    };
    // The editor is given the bare pointer, so scripts keeps the object alive for it.
    scripts.completion = std::make_shared<TextEditor::AutoCompleteConfig>();
    scripts.completion->provider = [this](TextEditor::AutoCompleteState& state) { ScriptAutocomplete(state); };
    editor->setAutoCompleteConfig(scripts.completion.get());
    editor->hoverCallback = [this](TextEditor::PopupData& popup) { ShowScriptHelp(popup.position); };
    // Must be stored before the text is set: SetConsoleText does nothing while scripts.editor is
    // empty.
    scripts.editor = std::move(editor);

    std::string text;
    if (!settings.last_script.empty() && platform::ReadFile(PathFromUtf8(settings.last_script), text))
        SetConsoleText(text, settings.last_script);
    else
        SetConsoleText(script::Examples().front().source, "");
    // What the last run of the program kept as it closed is where it was put.
    if (std::string note = script::TakeClosingNote(script::UnsavedScriptsFolder()); !note.empty()) {
        // The status line is soon overwritten by other messages, while the output pane keeps the
        // note until it is cleared.
        AddScriptOutput(note);
        SetStatus(note);
    }
}

// Puts a text in the editor and makes it the saved state as well, so the console counts as
// unchanged afterwards. The old text is dropped without a question; a caller that might lose work
// goes through ReplaceConsoleText. An empty path means the text has no file yet, and saving will
// ask for one.
void App::SetConsoleText(const std::string& text, const std::string& path)
{
    if (!scripts.editor)
        return;
    scripts.editor->setText(text);
    scripts.filePath = path;
    scripts.savedText = text;
    scripts.checkNeeded = true;
    scripts.editor->makeCursorVisible();
}

// Asked for every frame by the window title, so the whole text is compared only after an edit or a
// new saved text. Typing a letter and deleting it again gives false, because the contents are
// compared and not the number of edits.
bool App::ConsoleChanged() const
{
    if (!scripts.editor)
        return false;
    const uint64_t edits = scripts.editor->document.edits;
    // Both halves are needed: saving changes savedText without an edit, and typing changes the
    // edits without touching savedText.
    if (edits != scripts.changedAtEdits || scripts.changedAgainst != scripts.savedText) {
        scripts.changed = !scripts.editor->textIs(scripts.savedText);
        scripts.changedAtEdits = edits;
        scripts.changedAgainst = scripts.savedText;
    }
    return scripts.changed;
}

void App::ReplaceConsoleText(const std::string& text, const std::string& path)
{
    // A changed text is never lost: it is kept as a file before it goes.
    std::string kept;
    if (ConsoleChanged()) {
        std::string old = scripts.editor->getText();
        // Has to happen before SetConsoleText, because ConsoleScriptName is worked out from
        // filePath, which that call replaces.
        std::filesystem::path file = script::KeepUnsavedText(script::UnsavedScriptsFolder(), ConsoleScriptName(), old);
        kept = file.empty() ? "" : script::KeptTextSentence(ConsoleScriptName(), file, ".");
        // Keeping the text failed, so the new one is refused and the editor left as it is. A text
        // that was emptied by hand has nothing to lose and may be replaced.
        if (file.empty() && !old.empty()) {
            SetStatus("The changed script couldn't be kept in scripts/unsaved, so it stays: save it first.");
            return;
        }
    }
    SetConsoleText(text, path);
    if (!kept.empty())
        SetStatus(kept);
}

void App::KeepConsoleTextAtClose()
{
    // Closing asks nothing about the console, so its changed text mustn't go with it.
    if (!ConsoleChanged())
        return;
    std::filesystem::path folder = script::UnsavedScriptsFolder();
    // The editor exists here, since ConsoleChanged answers false without one. The sentence left
    // beside the file is picked up by OpenScriptConsole when it creates the editor in a later run.
    std::filesystem::path file = script::KeepUnsavedText(folder, ConsoleScriptName(), scripts.editor->getText());
    if (!file.empty())
        script::LeaveClosingNote(folder, script::KeptTextSentence(ConsoleScriptName(), file, " when the program closed."));
}

// Answers true only once the file is written. With no editor, a cancelled dialog or a failed write
// it answers false and leaves filePath and savedText alone, so the text still counts as changed.
bool App::SaveConsoleScript(bool saveAs)
{
    if (!scripts.editor)
        return false;
    std::string path = scripts.filePath;
    // A text without a file, such as a new one or an example, is treated like "Save as".
    if (saveAs || path.empty()) {
        path = platform::SaveFileDialog("Save the script", ConsoleScriptName() + ".luau", "Luau scripts", "luau",
            Utf8FromPath(script::ScriptsFolder()));
        if (path.empty())
            return false;
    }
    std::string text = scripts.editor->getText();
    if (!platform::WriteFileSafely(PathFromUtf8(path), text)) {
        SetStatus("The script couldn't be saved there.");
        return false;
    }
    scripts.filePath = path;
    // The same string that was written, not a second reading of the editor, so the comparison in
    // ConsoleChanged is against what the file holds.
    scripts.savedText = text;
    settings.last_script = path;
    // A plugin the teacher turned on stays on when they change it here.
    if (std::string id = ConsolePluginId(); !id.empty() && !script::TrustedHash(settings.plugins_trusted, id).empty())
        TrustPlugin(id);
    SaveSettings();
    SetStatus("Saved " + ConsoleScriptName() + ".");
    return true;
}

void App::OpenConsoleScript()
{
    std::string path = platform::OpenFileDialog("Open a script", "Luau scripts", "luau;lua");
    if (path.empty())
        return;
    std::string text;
    // Read before anything in the console is touched, so an unreadable file leaves the present
    // script in place.
    if (!platform::ReadFile(PathFromUtf8(path), text)) {
        SetStatus("That script couldn't be opened.");
        return;
    }
    ReplaceConsoleText(text, path);
    settings.last_script = path;
    SaveSettings();
}

void App::CheckConsoleScript()
{
    // Cleared before the early return too. The drawing code calls this whenever the flag is set,
    // and would otherwise call it again every frame.
    scripts.checkNeeded = false;
    if (!scripts.editor || !scripts.engine)
        return;
    TextEditor& editor = *scripts.editor;
    script::CheckContext context = script::MakeCheckContext(*scripts.engine, !ConsolePluginId().empty());
    scripts.problems = script::Check(editor.getText(), context);
    // Squiggles add up, so the ones from the previous check go first.
    editor.clearSquiggles();
    for (const script::Diagnostic& p : scripts.problems) {
        size_t line = size_t(std::max(p.line - 1, 0));
        size_t column = size_t(std::max(p.column, 0));
        editor.addSquiggle({line, column}, {line, size_t(std::max(p.column + 1, p.endColumn))},
            p.kind == 1 ? kErrorSquiggle : kWarningSquiggle, p.message);
    }
}

// One key, four meanings, tried in this order: a paused script continues, a plugin's file is
// reloaded as a plugin, a script with breakpoints goes to the debugger, and anything else runs
// directly. The pause is tested first so that F5 resumes the waiting run and doesn't start
// something new.
void App::RunConsoleScript()
{
    if (!scripts.editor || !scripts.engine)
        return;
    if (scripts.Paused()) {
        ContinueScript(script::Step::Continue);
        return;
    }
    if (std::string id = ConsolePluginId(); !id.empty()) {
        // The id is captured by value, because the local string is gone by the time the queued
        // call runs.
        RunLater([this, id] { ReloadConsolePlugin(id); });
        return;
    }
    bool breakpoints = false;
    // Each line's data is a bare pointer, and a breakpoint is recognised by comparing it with the
    // one shared mark. No line is looked up by number.
    scripts.editor->iterateLineData([&](size_t, void* data) { breakpoints |= data == script::BreakpointMark(); });
    if (breakpoints) {
        // With the engine busy nothing is started, and the return below keeps the script from
        // running without its breakpoints.
        if (!scripts.EngineBusy())
            DebugScript(false);
        return;
    }
    RunScript(scripts.editor->getText(), ConsoleScriptName());
}

void App::DrawConsoleTab(const char* label, int tab)
{
    // Remembered before the button is drawn, because a click changes currentTab. Testing it again
    // at the pop would leave the style stack uneven in that frame.
    bool current = scripts.currentTab == tab;
    if (current) {
        ImVec4 accent = accentColour;
        accent.w = 0.35f;
        ImGui::PushStyleColor(ImGuiCol_Button, accent);
    }
    if (ImGui::Button(label))
        scripts.currentTab = tab;
    if (current)
        ImGui::PopStyleColor();
}

void App::DrawConsoleExamplesMenu()
{
    if (!ImGui::BeginMenu("Examples"))
        return;
    const std::vector<script::Example>& examples = script::Examples();
    // Categories keep the order in which they first appear among the examples, and each gets one
    // heading even if its examples are scattered.
    std::vector<std::string> categories;
    for (const script::Example& e : examples)
        if (std::find(categories.begin(), categories.end(), e.category) == categories.end())
            categories.push_back(e.category);
    for (const std::string& category : categories) {
        ImGui::SeparatorText(category.c_str());
        for (const script::Example& e : examples) {
            if (e.category != category)
                continue;
            // The empty path makes the example a text without a file, so saving it asks for a
            // name.
            if (ui::IconMenuItem(nullptr, e.title.c_str()))
                ReplaceConsoleText(e.source, "");
            if (!e.description.empty())
                ui::Tooltip(e.description.c_str());
        }
    }
    ImGui::EndMenu();
}

void App::SaveScriptingReference()
{
    if (!scripts.engine)
        return;
    std::string path = platform::SaveFileDialog("Save the scripting reference", "scripting-reference.md", "Markdown",
        "md");
    if (path.empty())
        return;
    // Failures of either write are not reported: the shell then opens nothing.
    std::filesystem::path file = PathFromUtf8(path);
    platform::WriteFileSafely(file, script::WriteReference(*scripts.engine, commands, kProductDisplayName));
    // The name is fixed and the folder is that of the chosen file: saving docs/guide.md also
    // writes docs/commands.json.
    platform::WriteFileSafely(file.parent_path() / "commands.json", mcp::CommandsJson(commands));
    platform::OpenWithShell(path);
}

void App::DrawConsoleMenus(bool paused, bool busy)
{
    // The caller has already tested that there is an editor.
    TextEditor& editor = *scripts.editor;
    if (!ImGui::BeginMenuBar())
        return;
    if (ImGui::BeginMenu("File")) {
        if (ui::IconMenuItem(nullptr, "New"))
            ReplaceConsoleText("", "");
        if (ui::IconMenuItem(nullptr, "Open...", "Ctrl+O"))
            RunLater([this] { OpenConsoleScript(); });
        if (ui::IconMenuItem(nullptr, "Save", "Ctrl+S"))
            RunLater([this] { SaveConsoleScript(false); });
        if (ui::IconMenuItem(nullptr, "Save as..."))
            RunLater([this] { SaveConsoleScript(true); });
        ImGui::Separator();
        DrawConsoleExamplesMenu();
        if (ui::IconMenuItem(nullptr, "Open the scripts folder"))
            platform::OpenWithShell(Utf8FromPath(script::ScriptsFolder()));
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Edit")) {
        // undoIndex is a position in the list of edits: those before it can be undone, those from
        // it on redone. With three entries and an index of 2 both are possible; at 3 only undo is.
        bool canUndo = editor.transactions.undoIndex > 0;
        bool canRedo = editor.transactions.undoIndex < editor.transactions.entries.size();
        if (ui::IconMenuItem(nullptr, "Undo", "Ctrl+Z", false, !editor.readOnly && canUndo)) {
            editor.undo();
            editor.makeCursorVisible();
        }
        if (ui::IconMenuItem(nullptr, "Redo", "Ctrl+Y", false, !editor.readOnly && canRedo)) {
            editor.redo();
            editor.makeCursorVisible();
        }
        ImGui::Separator();
        // The item is drawn and clickable in a read-only editor as well, but then does nothing.
        // Paste works the same way.
        if (ui::IconMenuItem(nullptr, "Cut", "Ctrl+X") && !editor.readOnly)
            editor.cut();
        if (ui::IconMenuItem(nullptr, "Copy", "Ctrl+C"))
            editor.copy();
        if (ui::IconMenuItem(nullptr, "Paste", "Ctrl+V") && !editor.readOnly)
            editor.paste();
        if (ui::IconMenuItem(nullptr, "Select all", "Ctrl+A")) {
            // The first move drops any selection and puts the caret at the start; the second
            // extends from there to the end. In the other order nothing would be selected from the
            // start.
            editor.moveTo({0, 0}, false);
            editor.moveToEnd(true);
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Run")) {
        // A paused run may still count as busy, and yet it is the one that Continue and the steps
        // act on, so paused wins over busy.
        bool free = paused || !busy;
        if (ui::IconMenuItem(nullptr, paused ? "Continue" : "Run", "F5", false, free))
            RunConsoleScript();
        ui::Tooltip("Runs the script (under the debugger when it has breakpoints). Everything it changes is one undo "
                    "step;\nEscape stops it.");
        if (ui::IconMenuItem(nullptr, "Step over", "F10", false, free))
            StepConsoleScript(script::Step::Over);
        if (ui::IconMenuItem(nullptr, "Step into", "F11", false, free))
            StepConsoleScript(script::Step::Into);
        if (ui::IconMenuItem(nullptr, "Step out", "Shift+F11", false, paused))
            StepConsoleScript(script::Step::Out);
        if (ui::IconMenuItem(nullptr, "Stop", "Shift+F5", false, paused))
            StopDebugging();
        if (ui::IconMenuItem(nullptr, "Stop what scripts left running", nullptr, false,
                LiveScriptOwners(scripts.engine.get())))
            RunCommand("script.stop", {});
        ui::Tooltip("Event handlers (report.on) and tasks (report.spawn) keep going after a script ends, until stopped.");
        ImGui::Separator();
        // The line of the main cursor, counted from 0 like the gutter's lines, whatever is
        // selected or however many cursors there are.
        if (ui::IconMenuItem(nullptr, "Toggle breakpoint", "F9"))
            ToggleBreakpoint(int(editor.cursors.main().end.line));
        if (ui::IconMenuItem(nullptr, "Clear all breakpoints"))
            ClearAllBreakpoints();
        ImGui::TextDisabled("F6 pauses a script that's running under the debugger.");
        ImGui::Separator();
        if (ui::IconMenuItem(nullptr, "Check now"))
            CheckConsoleScript();
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Options")) {
        if (ui::IconMenuItem(nullptr, "Native code", nullptr, settings.script_native, script::HasAvx())) {
            settings.script_native = !settings.script_native;
            SaveSettings();
            if (scripts.engine) {
                // The new state ends a paused debug run: stopped first, so
                // the console shows it and takes typing again.
                StopDebugging();
                // The engine's flag is set before the new state is made, in the same order as
                // InitScripting. The plugins are loaded last, into the state that will run them.
                scripts.engine->native = settings.script_native;
                scripts.engine->NewState(); // drops every plugin
                LoadPlugin();
            }
        }
        ui::Tooltip("Compile scripts to machine code: much faster loops.");
        if (ui::IconMenuItem(nullptr, "Word wrap", nullptr, settings.script_word_wrap)) {
            settings.script_word_wrap = !settings.script_word_wrap;
            SaveSettings();
            // The setting is otherwise read just once, when the editor is created, so an open
            // editor has to be told.
            editor.wordWrap = settings.script_word_wrap;
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Help")) {
        if (ui::IconMenuItem(nullptr, "Save the scripting reference..."))
            RunLater([this] { SaveScriptingReference(); });
        ui::Tooltip("Every command and helper, the Luau libraries and the examples, written from this version of the "
                    "program\n(and commands.json beside it, for AI tools).");
        ImGui::TextDisabled("Luau %s%s", script::LuauVersion().c_str(), script::HasAvx() ? ", native code" : "");
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
}

// The stepping keys also work without focus while a script is paused, so that the program's other
// windows can be looked at between steps. Breakpoints, saving and opening need the console
// focused, since elsewhere those keys may belong to another window.
void App::HandleConsoleKeys(bool paused, bool busy, bool focused)
{
    if (focused || paused) {
        bool shift = ImGui::GetIO().KeyShift;
        // The false switches off key repeat, so holding F5 down counts as one press.
        if (ImGui::IsKeyPressed(ImGuiKey_F5, false)) {
            if (shift)
                StopDebugging();
            else if (paused || !busy)
                RunConsoleScript();
        }
        if (ImGui::IsKeyPressed(ImGuiKey_F10, false))
            StepConsoleScript(script::Step::Over);
        if (ImGui::IsKeyPressed(ImGuiKey_F11, false))
            StepConsoleScript(shift ? script::Step::Out : script::Step::Into);
    }
    if (!focused)
        return;
    if (ImGui::IsKeyPressed(ImGuiKey_F9, false))
        ToggleBreakpoint(int(scripts.editor->cursors.main().end.line));
    // An exact match, so Ctrl+Shift+S is not taken for Ctrl+S.
    bool ctrlOnly = ImGui::GetIO().KeyMods == ImGuiMod_Ctrl;
    if (ctrlOnly && ImGui::IsKeyPressed(ImGuiKey_S, false))
        RunLater([this] { SaveConsoleScript(false); });
    if (ctrlOnly && ImGui::IsKeyPressed(ImGuiKey_O, false))
        RunLater([this] { OpenConsoleScript(); });
}

void App::DrawConsoleOutput()
{
    float clear = ui::ButtonWidth("Clear");
    ImGui::SameLine();
    // Pushes the button to the right edge: with 300 left and a button of 50 it moves 250 on. In a
    // window too narrow for it the shift is 0, so it never slides back over the tabs.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - clear));
    if (ImGui::Button("Clear"))
        scripts.output.clear();
    // A size of 0 keeps the current one. The pop at the end tests the same condition, so the font
    // stack stays even when there is no such font.
    if (uiFonts.mono)
        ImGui::PushFont(uiFonts.mono, 0);
    ImGui::BeginChild("##output", ImVec2(0, 0), ImGuiChildFlags_Borders, ImGuiWindowFlags_HorizontalScrollbar);
    // Only the lines in sight are submitted, which keeps a long output cheap to draw. The clipper
    // works out positions from one row height, so it counts on each entry being a single line.
    ImGuiListClipper clipper;
    clipper.Begin(int(scripts.output.size()));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; i++) {
            const std::string& line = scripts.output[size_t(i)];
            bool echo = line.compare(0, 2, "> ") == 0;
            if (echo)
                ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
            ImGui::TextUnformatted(line.data(), line.data() + line.size());
            if (echo)
                ImGui::PopStyleColor();
        }
    if (scripts.scrollOutputToEnd) {
        // Placed after the clipper has finished, when the cursor stands below the last line, and
        // inside the child, whose scrolling it is. The flag is then dropped so that the user can
        // scroll back up.
        ImGui::SetScrollHereY(1.0f);
        scripts.scrollOutputToEnd = false;
    }
    ImGui::EndChild();
    if (uiFonts.mono)
        ImGui::PopFont();
}

void App::DrawConsoleProblems()
{
    ImGui::BeginChild("##problems", ImVec2(0, 0), ImGuiChildFlags_Borders);
    if (scripts.problems.empty())
        ImGui::TextDisabled("Nothing found. The checker looks for mistakes as you type.");
    for (size_t i = 0; i < scripts.problems.size(); i++) {
        const script::Diagnostic& p = scripts.problems[i];
        // The part after ## isn't shown but keeps the rows apart: two equal messages on one line
        // would otherwise share an id and a click.
        std::string label = "Line " + std::to_string(p.line) + ": " + p.message + "##p" + std::to_string(i);
        ImGui::PushStyleColor(ImGuiCol_Text, p.kind == 1 ? kErrorRow : kWarningText);
        if (ImGui::Selectable(label.c_str())) {
            scripts.editor->setCursor({size_t(std::max(p.line - 1, 0)), size_t(std::max(p.column, 0))});
            scripts.editor->makeCursorVisible();
        }
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
}

void App::DrawScriptConsole()
{
    if (!scripts.consoleOpen || !scripts.editor)
        return;
    TextEditor& editor = *scripts.editor;
    // Without a host the sizes are used unscaled.
    const float s = host ? host->DpiScale() : 1.0f;
    if (scripts.checkNeeded)
        CheckConsoleScript();
    if (scripts.paletteDark != int(darkInterface)) {
        const std::array<uint32_t, 24>& colours = script::ConsolePalette(darkInterface);
        std::copy(colours.begin(), colours.end(), editor.palette.begin());
        // The colours are copied only when the theme changes. Setting an alpha that no style can
        // have marks the editor's derived colours as out of date.
        editor.paletteAlpha = -1;
        scripts.paletteDark = int(darkInterface);
    }
    std::string title = script::ConsoleTitle(ConsoleScriptName(), ConsolePluginId(), ConsoleChanged());
    ImGui::SetNextWindowSize(ImVec2(900 * s, 640 * s), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(480 * s, 320 * s), ImVec2(FLT_MAX, FLT_MAX));
    if (scripts.focusRequest) {
        // Has to come before Begin, as it applies to the next window begun.
        ImGui::SetNextWindowFocus();
        editor.focusRequest = true; // the keyboard goes on to the editor, where the typing is
        scripts.focusRequest = false;
    }
    bool open = true;
    bool shown = ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_MenuBar);
    // Closing hides the window and nothing more. The text, its undo history and the file stay, and
    // OpenScriptConsole finds them again.
    if (!open)
        scripts.consoleOpen = false;
    if (!shown) {
        // ImGui wants End after each Begin, even when Begin reports a collapsed window.
        ImGui::End();
        return;
    }
    // The window itself takes the keyboard when its title bar is dragged, its
    // tool row clicked or the window chosen, but nothing in it types: the
    // editor gets it, unless the keyboard is moving along the menu bar.
    if (ImGui::IsWindowFocused() && GImGui->NavLayer == ImGuiNavLayer_Main)
        editor.focusRequest = true;
    // Read once, so the menus, the keys and the tool row of one frame agree about the state even
    // if a menu item changes it in between.
    bool paused = scripts.Paused();
    bool busy = scripts.EngineBusy();
    bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);

    DrawConsoleMenus(paused, busy);
    HandleConsoleKeys(paused, busy, focused);
    if (!scripts.editor)
        return ImGui::End();

    // The tool row.
    if (paused) {
        DrawPausedToolRow();
    } else {
        ImGui::BeginDisabled(busy);
        if (ImGui::Button("Run  (F5)"))
            RunConsoleScript();
        ImGui::SameLine();
        if (ImGui::Button("Debug (F10)"))
            StepConsoleScript(script::Step::Over);
        ui::Tooltip("Starts at the first line and stops there: step through with F10 (over) and F11 (into).");
        ImGui::EndDisabled();
    }
    ImGui::SameLine();
    script::ProblemsCount count = script::CountProblems(scripts.problems);
    if (count.kind == 0)
        ImGui::TextDisabled("%s", count.text.c_str());
    else
        ImGui::TextColored(count.kind == 1 ? kErrorText : kWarningText, "%s", count.text.c_str());
    ImGui::SameLine(0, 0);
    const TextEditor::DocPos caret = editor.cursors.main().end;
    ImGui::TextDisabled("   Line %d, column %d", int(caret.line) + 1, int(caret.column) + 1);

    // The editor, and the splitter under it.
    float room = ImGui::GetContentRegionAvail().y;
    // Worked out again each frame, because the window may have been resized and the splitter below
    // adds the raw mouse movement with no limits of its own. A drag therefore shows one frame
    // later.
    scripts.editorHeight = script::EditorHeight(scripts.editorHeight, room, s);
    ImGui::PushFont(uiFonts.mono ? uiFonts.mono : ImGui::GetFont(), 0);
    editor.render("##luau", ImVec2(ImGui::GetContentRegionAvail().x, scripts.editorHeight), true);
    ImGui::PopFont();
    ImGui::InvisibleButton("##split", ImVec2(ImGui::GetContentRegionAvail().x, 6 * s));
    if (ImGui::IsItemHovered() || ImGui::IsItemActive())
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    if (ImGui::IsItemActive())
        scripts.editorHeight += ImGui::GetIO().MouseDelta.y;

    // The tabs and the pane of the current one.
    if (scripts.requestedTab >= 0) {
        scripts.currentTab = scripts.requestedTab;
        // Back to none, so the request switches tabs once and the user's next click on a tab
        // holds.
        scripts.requestedTab = -1;
    }
    DrawConsoleTab("Output", kTabOutput);
    ImGui::SameLine();
    // After ### the id stays the same whatever the label says. Without it a new count would make a
    // different button, and a click during which the count changed would be lost.
    DrawConsoleTab(("Problems (" + std::to_string(scripts.problems.size()) + ")###problems").c_str(), kTabProblems);
    ImGui::SameLine();
    DrawConsoleTab("Variables", kTabVariables);
    ImGui::SameLine();
    DrawConsoleTab("Call stack", kTabCallStack);
    if (scripts.currentTab == kTabOutput)
        DrawConsoleOutput();
    else if (scripts.currentTab == kTabProblems)
        DrawConsoleProblems();
    else
        DrawDebugPane();
    ImGui::End();
}

} // namespace qv
