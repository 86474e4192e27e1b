// The console's side of the debugger: debug starts and continues queued for
// the next frame, breakpoints between the editor's margin and the engine, and
// what a pause shows (the marker, the paused tool row, the Variables and Call
// stack panes). The engine keeps the debug run and the breakpoints.
#include "app/app.h"
#include "imgui.h"

#include "core/widgets.h"
#include "script/console_rules.h"
#include "texteditor/text_editor.h"

namespace qv {

namespace {

constexpr double kDebugSeconds = 30;
// ImU32 colours in ImGui's default layout run alpha, blue, green, red from the high byte down, so
// 0xFF1EBEF0 is opaque with red 0xF0, green 0xBE and blue 0x1E.
constexpr ImU32 kAmber = 0xFF1EBEF0;
constexpr ImU32 kAmberText = 0x461EBEF0; // the same amber, faint behind the text
constexpr ImU32 kRed = 0xFF3232DC;
constexpr ImU32 kFaintRed = 0xA03232DC;
const ImVec4 kPausedText(0.95f, 0.7f, 0.1f, 1);

// Lets a continue that finds no pause be reported through ShowScriptResult like any failed run,
// which also makes the editor writable and empties the panes.
script::RunResult NotPaused()
{
    script::RunResult r;
    r.ok = false;
    r.error = "The script isn't paused.";
    return r;
}

} // namespace

// While nothing is paused, clicks in the margin change only the editor's marks. Each start
// therefore empties the engine's breakpoints and refills them from those marks before it runs.
void App::DebugScript(bool stopAtFirstLine)
{
    // The engine and the editor are tested inside the queued work, because what counts is whether
    // they exist when it runs, not when it was asked for.
    RunLater([this, stopAtFirstLine] {
        CommitTyping();
        if (!scripts.engine || !scripts.editor)
            return;
        script::Engine& engine = *scripts.engine;
        engine.ClearBreakpoints();
        for (int line : script::MarkedLines(*scripts.editor))
            engine.SetBreakpoint(line, true);
        std::string name = ConsoleScriptName();
        // Kept for the whole debug run: later continues and the stop report under this name, and
        // the margin compares it with the console's current script before drawing the pause arrow.
        scripts.debuggedName = name;
        AddScriptOutput("> " + name + " (debugging)");
        script::RunResult result = engine.Debug(scripts.editor->getText(), name, kDebugSeconds, stopAtFirstLine);
        AfterScriptRan();
        // Has to follow Debug, since only then does the engine know where each breakpoint ended
        // up.
        SyncBreakpoints(); // the margin shows them where they took effect
        ShowScriptResult(result, name);
    });
}

// The pause is tested when the queued work runs. If the run was stopped between the click and the
// next frame, the result is NotPaused() and the engine isn't called.
void App::ContinueScript(script::Step step)
{
    RunLater([this, step] {
        CommitTyping();
        // Takes the "Paused here" marker away before the script goes on; a new pause adds its own.
        if (scripts.editor)
            scripts.editor->clearMarkers();
        script::RunResult result = scripts.Paused() ? scripts.engine->Continue(step) : NotPaused();
        AfterScriptRan();
        ShowScriptResult(result, scripts.debuggedName);
    });
}

// A paused run takes any step, whatever script the console now holds. Only without a pause do the
// plugin check and the start of a new debug run apply.
void App::StepConsoleScript(script::Step step)
{
    if (scripts.Paused()) {
        ContinueScript(step);
        return;
    }
    if (!ConsolePluginId().empty()) {
        SetStatus("Plugins can't be stepped through yet: print() shows what they're doing.");
        return;
    }
    // With nothing paused there is no function to step out of, so Out does nothing. Any other
    // step, Continue included, starts a debug run that stops at the first line.
    if (step != script::Step::Out && scripts.engine && !scripts.EngineBusy() && scripts.editor)
        DebugScript(true);
}

// Acts at once instead of waiting for the next frame. The result is made here by hand, and as it
// isn't a paused one, ShowScriptResult unlocks the editor and clears the stack and variables.
void App::StopDebugging()
{
    if (!scripts.Paused())
        return;
    scripts.engine->EndDebug();
    script::RunResult stopped;
    stopped.ok = false;
    stopped.stopped = true;
    stopped.error = "Stopped. What it had changed stays (undo takes it away).";
    ShowScriptResult(stopped, scripts.debuggedName);
}

// Copies from the engine to the margin, the opposite way to the copy at a debug start. Calling it
// when the engine's list is out of date would overwrite marks the user has just set.
void App::SyncBreakpoints()
{
    if (!scripts.editor || !scripts.engine)
        return;
    script::MarkLines(*scripts.editor, scripts.engine->breakpoints);
}

void App::ToggleBreakpoint(int index)
{
    if (!scripts.editor || index < 0)
        return;
    TextEditor& editor = *scripts.editor;
    // An index past the end means the last line: in a document of 20 lines, 50 becomes 19. This
    // relies on the document having at least one line.
    size_t line = std::min(size_t(index), editor.document.lines.size() - 1);
    bool has = editor.getLineUserData(line) == script::BreakpointMark();
    if (scripts.Paused()) {
        // During a pause the engine is changed first and the margin redrawn from it, because the
        // breakpoint may land on another line than the one clicked.
        scripts.engine->SetBreakpoint(int(line) + 1, !has); // moved to the next line with code
        SyncBreakpoints();
        return;
    }
    // The engine learns it at the next debug start.
    editor.setLineUserData(line, has ? nullptr : script::BreakpointMark());
}

// Both sides must be emptied. Marks left in the editor would be set again at the next debug start,
// and breakpoints left in the engine would come back with the next SyncBreakpoints.
void App::ClearAllBreakpoints()
{
    if (scripts.engine)
        scripts.engine->ClearBreakpoints();
    if (scripts.editor)
        script::MarkLines(*scripts.editor, {});
}

// Called by ShowScriptResult after it has cleared the old markers. The engine must exist. When the
// paused script isn't the console's, the panes are filled but the editor is left alone.
void App::ShowScriptPause(const script::RunResult& result, const std::string& name, bool console)
{
    script::Engine& engine = *scripts.engine;
    scripts.callStack = engine.CallStack();
    // Frame 0 is selected and its variables are read together, so the Locals heading and the list
    // below it agree.
    scripts.selectedFrame = 0;
    scripts.locals = engine.Variables(0);
    scripts.globals = scripts.Paused() ? engine.Globals() : std::vector<script::Variable>();
    if (console && scripts.editor) {
        TextEditor& editor = *scripts.editor;
        // Keeps the text matching the line numbers of the paused run. ShowScriptResult lifts it at
        // the first result that isn't a pause.
        editor.readOnly = true;
        // Turns a line counted from 1 into an index; a result without a line (0) gives index 0
        // rather than wrapping round.
        size_t line = size_t(std::max(result.line - 1, 0));
        editor.addMarker(line, kAmber, kAmberText, "Paused here", "Paused: " + engine.pauseReason);
        editor.setCursor({line, 0});
        editor.makeCursorVisible();
    }
    scripts.requestedTab = kTabVariables;
    SetStatus(name + ": paused at line " + std::to_string(result.line)
        + " (F5 continue, F10 step over, F11 step into, Shift+F5 stop).");
}

// Draws one line's cell: a click area, the breakpoint dot or a faint ring under the mouse, and the
// pause arrow on top. userData was read before the click is handled, so a toggled dot changes on
// the next draw.
void App::DrawBreakpointGutter(int line, float width, float height, void* userData)
{
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImVec2 c(at.x + width * 0.5f, at.y + height * 0.5f);
    // In a cell 20 wide and 16 high the radius is 0.32 * 16 = 5.12. Below half a pixel neither dot
    // nor ring is drawn.
    float r = 0.32f * std::min(width, height);
    // Every line's button has the same label, so the line number is what tells their ids apart.
    ImGui::PushID(line);
    // ImGui asserts on an invisible button without a size, hence at least one pixel each way.
    if (ImGui::InvisibleButton("##bp", ImVec2(std::max(width, 1.0f), std::max(height, 1.0f))))
        ToggleBreakpoint(line);
    bool hovered = ImGui::IsItemHovered();
    if (hovered)
        ImGui::SetTooltip("Click to set or clear a breakpoint (F9)");
    ImGui::PopID();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (userData != script::BreakpointMark()) {
        if (hovered && r >= 0.5f)
            draw->AddCircle(c, r, kFaintRed, 0, 1);
    } else if (r >= 0.5f) {
        draw->AddCircleFilled(c, r, kRed);
    }
    // pauseLine counts from 1 and line from 0. The name check keeps the arrow off another script
    // opened in the console during the pause.
    if (scripts.Paused() && ConsoleScriptName() == scripts.debuggedName && scripts.engine->pauseLine == line + 1)
        draw->AddTriangleFilled(ImVec2(c.x - r, c.y - r), ImVec2(c.x - r, c.y + r), ImVec2(c.x + r, c.y), kAmber);
}

// The text at the end reads the engine without a test, so draw this row only while there is one.
void App::DrawPausedToolRow()
{
    if (ImGui::Button("Continue (F5)"))
        StepConsoleScript(script::Step::Continue);
    ImGui::SameLine();
    if (ImGui::Button("Step over (F10)"))
        StepConsoleScript(script::Step::Over);
    ImGui::SameLine();
    if (ImGui::Button("Into (F11)"))
        StepConsoleScript(script::Step::Into);
    ImGui::SameLine();
    if (ImGui::Button("Out"))
        StepConsoleScript(script::Step::Out);
    ImGui::SameLine();
    if (ImGui::Button("Stop"))
        StopDebugging();
    ImGui::SameLine();
    ImGui::TextColored(kPausedText, "Paused at line %d", scripts.engine->pauseLine);
}

// Any tab other than Variables shows the call stack here, so the caller must choose this pane only
// for the debugger's tabs.
void App::DrawDebugPane()
{
    ImGui::BeginChild("##debugpane", ImVec2(0, 0), ImGuiChildFlags_Borders);
    if (!scripts.Paused()) {
        ImGui::TextDisabled("While a script is paused, its variables and call stack show here. Set a breakpoint by "
                            "clicking\nleft of a line (or F9), or start with F10 to stop at the first line.");
    } else if (scripts.currentTab == kTabVariables) {
        if (uiFonts.mono)
            ImGui::PushFont(uiFonts.mono, 0);
        const std::vector<script::StackFrame>& stack = scripts.callStack;
        int frame = scripts.selectedFrame;
        // A frame number outside the stack gives an empty name instead of a read out of range.
        std::string name = frame >= 0 && size_t(frame) < stack.size() ? stack[size_t(frame)].name : "";
        ImGui::SeparatorText(("Locals: " + name).c_str());
        auto list = [](const std::vector<script::Variable>& variables) {
            if (variables.empty())
                ImGui::TextDisabled("(none)");
            for (const script::Variable& v : variables)
                ImGui::Text("%s = %s", v.name.c_str(), v.value.c_str());
        };
        list(scripts.locals);
        ImGui::SeparatorText("The script's globals");
        list(scripts.globals);
        if (uiFonts.mono)
            ImGui::PopFont();
    } else {
        for (size_t i = 0; i < scripts.callStack.size(); i++) {
            const script::StackFrame& f = scripts.callStack[i];
            std::string label = f.name + "  (line " + std::to_string(f.line) + ")##f" + std::to_string(i);
            if (ImGui::Selectable(label.c_str(), int(i) == scripts.selectedFrame)) {
                scripts.selectedFrame = int(i);
                // Locals belong to a frame and are fetched again for the one chosen; the globals
                // stay as they were read at the pause.
                scripts.locals = scripts.engine->Variables(int(i));
                // A frame without a line number leaves the cursor where it is.
                if (f.line > 0 && scripts.editor)
                    scripts.editor->setCursor({size_t(f.line - 1), 0});
                scripts.currentTab = kTabVariables;
            }
        }
    }
    ImGui::EndChild();
}

} // namespace qv
