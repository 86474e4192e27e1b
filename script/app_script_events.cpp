// Live scripts: once a frame the program's changes become script events
// ("key", "class", "pupil", "section", "change", "saved", "frame") and the
// due tasks run; the status bar's strip names the scripts left running and
// stops them.
#include "app/app.h"
#include "imgui.h"
#include "imgui_internal.h"

#include <cmath>

#include "core/widgets.h"
#include "platform/host.h"

namespace qv {

namespace {

// Sets the kind together with the field that holds it, as the two helpers below do for theirs.
script::Value Text(std::string text)
{
    script::Value v;
    v.kind = script::Value::Text;
    v.text = std::move(text);
    return v;
}

script::Value Number(double n)
{
    script::Value v;
    v.kind = script::Value::Number;
    v.number = n;
    return v;
}

script::Value Boolean(bool b)
{
    script::Value v;
    v.kind = script::Value::Boolean;
    v.boolean = b;
    return v;
}

// Modifiers raise no "key" event of their own; handlers get Ctrl, Shift and Alt as flags with the
// other key.
bool IsModifier(ImGuiKey key)
{
    switch (key) {
    case ImGuiKey_LeftCtrl: case ImGuiKey_LeftShift: case ImGuiKey_LeftAlt: case ImGuiKey_LeftSuper:
    case ImGuiKey_RightCtrl: case ImGuiKey_RightShift: case ImGuiKey_RightAlt: case ImGuiKey_RightSuper:
        return true;
    default:
        return false;
    }
}

// The names of the script owners that keep something running, in order.
std::vector<std::string> RunningScripts(const script::Engine* engine)
{
    // Only owners starting with the seven characters "script:" count, and the name is what follows
    // the first colon: "script:totals" gives "totals". Without an engine the list is empty.
    std::vector<std::string> names;
    if (engine)
        for (const std::string& owner : engine->LiveOwners())
            if (owner.compare(0, 7, "script:") == 0)
                names.push_back(owner.substr(owner.find(':') + 1));
    return names;
}

std::string RunningText(const std::vector<std::string>& names)
{
    std::string text = "Running: ";
    for (size_t i = 0; i < names.size(); i++)
        text += (i ? ", " : "") + names[i];
    return text;
}

} // namespace

// Needs an engine; the caller has checked. Each key pressed or repeating this frame goes to the
// handlers, and a key they report as taken is kept from the rest of the program.
void App::FireKeyEvents()
{
    script::Engine& engine = *scripts.engine;
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiID id = ImGui::GetID("##scriptkeys");
    bool claimed = false;
    for (int k = ImGuiKey_Tab; k < ImGuiKey_GamepadStart; k++) {
        ImGuiKey key = ImGuiKey(k);
        // ImGuiKeyOwner_Any lets scripts see a key even if a widget owns it, and the repeat flag
        // fires again while it is held.
        if (IsModifier(key) || !ImGui::IsKeyPressed(key, ImGuiInputFlags_Repeat, ImGuiKeyOwner_Any))
            continue;
        // While typing, only the function keys and Ctrl or Alt chords are a script's.
        bool function = key >= ImGuiKey_F1 && key <= ImGuiKey_F24;
        // With a text field active, a plain A is skipped, while F5 or Ctrl+A still reaches the
        // scripts.
        if (io.WantTextInput && !function && !io.KeyCtrl && !io.KeyAlt)
            continue;
        if (engine.Fire("key", {Text(ImGui::GetKeyName(key)), Boolean(io.KeyCtrl), Boolean(io.KeyShift),
                Boolean(io.KeyAlt)})) {
            // The lock hides the key from other owner-aware checks for the rest of this frame, so
            // a shortcut on the same key doesn't run as well.
            ImGui::SetKeyOwner(key, id, ImGuiInputFlags_LockThisFrame);
            claimed = true;
        }
        if (!scripts.engine)
            return;
    }
    if (claimed)
        io.InputQueueCharacters.resize(0); // nor does a text field get it
}

// Compares the present state with the one recorded at the last call and fires an event for each
// difference. The record moves on even when nothing listens or the engine is busy, so changes
// missed then are not reported late.
void App::DispatchScriptEvents()
{
    if (!scripts.engine)
        return;
    script::Engine& engine = *scripts.engine;
    // The newline keeps the two names apart: "a" with "bc" and "ab" with "c" give different keys.
    std::string classKey = view.className + "\n" + view.reportName;
    bool unsaved = HasUnsavedSections();
    ScriptEventsSeen& seen = scripts.seen;
    // The first call only records, so the state at start-up doesn't count as a change.
    if (seen.seen && (!engine.handlers.empty() || !engine.tasks.empty()) && !scripts.EngineBusy()) {
        if (engine.HasHandlerFor("key"))
            FireKeyEvents();
        // A new class or report fires "class" alone, as the pupil and section shown change their
        // meaning with it.
        if (classKey != seen.classKey) {
            engine.Fire("class", {Text(view.className)});
        } else {
            // Scripts count from 1: the pupil at index 0 arrives as 1.
            if (pupil != seen.pupil)
                engine.Fire("pupil", {Number(pupil + 1)});
            if (section != seen.section)
                engine.Fire("section", {Number(section + 1)});
        }
        // Several changes since the last call make one event, since only the counters are
        // compared.
        if (undo.changeCount != seen.changeCount)
            engine.Fire("change", {});
        if (seen.unsaved && !unsaved)
            engine.Fire("saved", {});
        if (engine.HasHandlerFor("frame"))
            engine.Fire("frame", {Number(double(ImGui::GetIO().DeltaTime)), Number(ImGui::GetTime())});
        engine.RunTasks();
    }
    seen.seen = true;
    seen.classKey = classKey;
    // The pupil, section and change count are read after the handlers ran, so what a handler did
    // to them raises no event next time. The class key and unsaved flag date from before, so those
    // changes are noticed.
    seen.pupil = pupil;
    seen.section = section;
    seen.changeCount = undo.changeCount;
    seen.unsaved = unsaved;
}

// With measure set it returns the width it would need and draws nothing; otherwise it draws and
// returns 0. Both use the same text, so a change to the drawing needs one to the sum below.
float App::DrawRunningScripts(bool measure)
{
    std::vector<std::string> names = RunningScripts(scripts.engine.get());
    if (names.empty())
        return 0;
    std::string text = RunningText(names);
    const float s = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    // For example, a text 121 wide, spacing 8, "Stop" 28, padding 4 on each side and a scale of
    // 1.5 give 121 + 8 + 28 + 8 + 24 = 189.
    if (measure)
        return std::ceil(ImGui::CalcTextSize(text.c_str()).x) + style.ItemSpacing.x
            + std::ceil(ImGui::CalcTextSize("Stop").x) + 2 * style.FramePadding.x + 16 * s;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.c_str());
    ImGui::SetItemTooltip("Scripts that keep running after they finish: event handlers (report.on) and tasks "
                          "(report.spawn).");
    ImGui::SameLine();
    if (ImGui::Button("Stop##live"))
        RunCommand("script.stop", {});
    ImGui::SetItemTooltip("Stops them (their \"stop\" handlers run first). Running a script again also replaces what "
                          "it left running.");
    return 0;
}

cmd::Result App::StopScripts()
{
    if (!scripts.engine)
        return cmd::Result::Ok();
    // Counted before the stop, because afterwards the list can no longer tell whether anything was
    // running.
    size_t n = RunningScripts(scripts.engine.get()).size();
    scripts.engine->StopOwner("");
    return cmd::Result::Ok(n > 0 ? "Stopped." : "Nothing was running.");
}

} // namespace qv
