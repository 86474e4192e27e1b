// The tutorial recorder: what the user does becomes a run, event by event,
// named by the controls map, with captions and chapters from its own bar;
// stopping saves it as a .run file in the tutorials folder.
#include "app/app.h"

#include <cmath>

#include "core/text.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "misc/cpp/imgui_stdlib.h"
#include "platform/files.h"
#include "tutorial/follow_rules.h"
#include "tutorial/plan.h"

namespace qv {

namespace {

// Turns live mouse and keyboard input into the event list of a run. RecordTutorialInput reads a
// frame's input, names the control under a press, gathers typed characters in one pending string
// and hands finished events to AddRecordedEvent, which fills in the pauses between them. Mouse
// presses, keys, captions and stopping flush the pending typing first, so it lands in the run
// ahead of what followed it. The bar adds to the same list, and StopRecording writes it out.
// Everything shares tutorialRecorder, and the name below both draws the bar and finds its window
// again, so that input meant for the bar can be left out.
const char* const kBarName = "Recording a tutorial###tutorialrec";

const tutorial::Control* RecordedControlAt(float x, float y)
{
    return tutorial::ControlAt(tutorial::Controls(), x, y, {"Recording a tutorial/", "tutorialrec/", "Debug/"});
}

// A control named as a password field; typing there (or into any field
// that hides what is typed) goes into the run as the demonstration school's
// password.
bool IsPasswordControl(const std::string& name)
{
    std::string lower = ToLower(name);
    return lower.find("password") != std::string::npos;
}

} // namespace

// Returns false with the reason in error, and leaves the recorder as it was, when someone is
// signed in or a run is playing. On success the controls map is on, which the recorder needs to
// put names to what is clicked.
bool App::StartRecording(std::string& error)
{
    advancedMenus = false;
    if (signedIn) {
        error = "Tutorials are recorded in the demonstration school, so no real pupil's name goes into one. Sign out "
                "(Help > Sign out), choose Demonstration mode, then record.";
        return false;
    }
    if (tutorial.playing) {
        error = "A tutorial is playing: stop it first.";
        return false;
    }
    // Replacing the whole struct drops any typing, pressed control, caption or last control left
    // from an earlier recording.
    tutorialRecorder = TutorialRecorder{};
    tutorialRecorder.recording = true;
    tutorialRecorder.lastEventTime = ImGui::GetTime();
    tutorialRecorder.run.title = "My tutorial";
    tutorial::StartControlsMap();
    SetStatus("Recording a tutorial: work the program as you'd show someone. Add captions from the recorder's bar.");
    return true;
}

// A pause belongs to the event before it, so its length is known only when the next one arrives.
// With events at 10.0 and 12.5 seconds, RecordedPause(2.5) is stored on the first. The wait before
// the first event has nothing to hang on and is dropped.
void App::AddRecordedEvent(tutorial::Event e)
{
    TutorialRecorder& r = tutorialRecorder;
    double now = ImGui::GetTime();
    double pause = tutorial::RecordedPause(now - r.lastEventTime);
    if (!r.run.events.empty() && pause > 0)
        r.run.events.back().pause = pause;
    r.lastEventTime = now;
    r.run.events.push_back(std::move(e));
}

// Turns the pending characters into one type event, aimed at the control last clicked. A mouse
// press calls this before its release changes lastControl, so the text stays with the field it was
// typed into. With nothing pending it does nothing, so callers needn't check.
void App::FlushRecordedTyping()
{
    TutorialRecorder& r = tutorialRecorder;
    if (r.typing.empty())
        return;
    tutorial::Event e;
    e.kind = tutorial::KindType;
    e.control = r.lastControl;
    // Any password works in the demonstration school: a real one must never
    // land in a run file that is shared.
    e.text = r.typingSecret || IsPasswordControl(r.lastControl) ? "demo" : r.typing;
    r.typing.clear();
    r.typingSecret = false;
    AddRecordedEvent(std::move(e));
}

void App::RecordKeyEvent(const std::string& prefix, const std::string& name)
{
    FlushRecordedTyping();
    tutorial::Event e;
    e.kind = tutorial::KindKey;
    e.keys = prefix + name;
    AddRecordedEvent(std::move(e));
}

// Serves captions and chapters alike, with kind telling them apart. An empty text adds nothing,
// and a used one is cleared, which also empties the bar's box.
void App::AddRecordedCaption(int kind)
{
    TutorialRecorder& r = tutorialRecorder;
    if (r.caption.empty())
        return;
    FlushRecordedTyping();
    tutorial::Event e;
    e.kind = kind;
    e.text = r.caption;
    r.caption.clear();
    AddRecordedEvent(std::move(e));
}

// Works from ImGui's per-frame input state, so it has to run once in a frame, after NewFrame. It
// must also come before the program's text fields are drawn, because an active field empties the
// character queue read below.
void App::RecordTutorialInput()
{
    TutorialRecorder& r = tutorialRecorder;
    if (!r.recording)
        return;
    ImGuiIO& io = ImGui::GetIO();
    ImGuiWindow* bar = ImGui::FindWindowByName(kBarName);
    const ImVec2 m = io.MousePos;
    // The bar is drawn later in the frame, so its place and whether it showed come from the frame
    // before.
    const bool overBar = bar && bar->WasActive && m.x >= bar->Pos.x && m.y >= bar->Pos.y &&
                         m.x < bar->Pos.x + bar->Size.x && m.y < bar->Pos.y + bar->Size.y;
    static const char* const buttons[3] = {"left", "right", "middle"};
    for (int b = 0; b < 3; b++) {
        // The control is named at the press, since by the release the click may have closed its
        // window or moved it. A press where no control is found stores an empty name, and the
        // release then records nothing.
        if (ImGui::IsMouseClicked(b, false) && !overBar) {
            FlushRecordedTyping();
            const tutorial::Control* c = RecordedControlAt(m.x, m.y);
            r.pressedControl[b] = c ? c->name : "";
            r.pressX[b] = m.x;
            r.pressY[b] = m.y;
            r.pressWasDouble[b] = ImGui::IsMouseDoubleClicked(b);
        }
        if (!ImGui::IsMouseReleased(b) || r.pressedControl[b].empty())
            continue;
        std::string name = std::move(r.pressedControl[b]);
        r.pressedControl[b].clear();
        float dx = m.x - r.pressX[b], dy = m.y - r.pressY[b];
        const tutorial::Control* end = RecordedControlAt(m.x, m.y);
        tutorial::Event e;
        e.button = buttons[b];
        // A drag needs both more than 8 pixels of travel and a different control at the end.
        // Moving 6 across and 8 down is 10 pixels, a drag if it ends on another control; 5 and 5
        // is about 7.1, still a click. Ending on no control also counts as a click on the first
        // one.
        if (std::sqrt(dx * dx + dy * dy) > 8 && end && end->name != name) {
            e.kind = tutorial::KindDrag;
            e.control = name;
            e.to = end->name;
        } else {
            // The first half of a double click is already in the run as a click, so the second
            // half marks that event rather than adding another. If something else was recorded in
            // between, it becomes a click of its own.
            if (r.pressWasDouble[b] && !r.run.events.empty() && r.run.events.back().kind == tutorial::KindClick &&
                r.run.events.back().control == name) {
                r.run.events.back().doubleClick = true;
                continue;
            }
            e.kind = tutorial::KindClick;
            e.control = name;
        }
        r.lastControl = name;
        AddRecordedEvent(std::move(e));
    }
    // The mouse part has already run, so a click outside the bar still counts while the bar holds
    // the keyboard.
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (bar && g.NavWindow && g.NavWindow->RootWindow == bar)
        return; // nothing typed into the bar is recorded

    // ImGui keeps InputTextState after a field is left, so its ID must match the active item
    // before its password flag means anything.
    const bool secretField = g.InputTextState.ID != 0 && g.InputTextState.ID == g.ActiveId &&
                             (g.InputTextState.Flags & ImGuiInputTextFlags_Password);
    // With Ctrl held, letters are shortcuts and are picked up as keys at the end.
    if (!io.KeyCtrl)
        for (ImWchar c : io.InputQueueCharacters) {
            // Control characters are left to the key checks below, which would otherwise record
            // Enter or Tab twice.
            if (c < 32)
                continue;
            // Room for the longest UTF-8 character, four bytes, and the closing null.
            char utf8[5] = {};
            ImTextCharToUtf8(utf8, c);
            r.typing += utf8;
            // Stays true until the flush, so one character typed into a hidden field hides the
            // whole pending text.
            r.typingSecret = r.typingSecret || secretField;
        }
    const std::string prefix = tutorial::ModifierPrefix(io.KeyCtrl, io.KeyShift, io.KeyAlt);
    // Correcting pending text leaves no trace in the run: "helo", Backspace, "lo" is recorded as
    // "hello". Repeats count, so holding the key removes as many characters here as in the field.
    if (ImGui::IsKeyPressed(ImGuiKey_Backspace, true)) {
        if (!r.typing.empty())
            tutorial::EraseLastCharacter(r.typing);
        else
            RecordKeyEvent(prefix, "Backspace");
    }
    static const std::pair<ImGuiKey, const char*> keys[] = {{ImGuiKey_Enter, "Enter"}, {ImGuiKey_Escape, "Escape"},
        {ImGuiKey_Tab, "Tab"}, {ImGuiKey_Delete, "Delete"}, {ImGuiKey_Home, "Home"}, {ImGuiKey_End, "End"},
        {ImGuiKey_PageUp, "PageUp"}, {ImGuiKey_PageDown, "PageDown"}, {ImGuiKey_LeftArrow, "Left"},
        {ImGuiKey_RightArrow, "Right"}, {ImGuiKey_UpArrow, "Up"}, {ImGuiKey_DownArrow, "Down"}};
    for (const auto& [key, name] : keys) {
        if (!ImGui::IsKeyPressed(key, false))
            continue;
        // Enter in the middle of typing stays in the same type event as a line break. With nothing
        // typed yet, or with Ctrl, it is a key event like the others, which flushes the typing
        // first.
        if (key == ImGuiKey_Enter && !r.typing.empty() && !io.KeyCtrl)
            r.typing += '\n';
        else
            RecordKeyEvent(prefix, name);
    }
    for (int f = 0; f < 12; f++)
        if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(ImGuiKey_F1 + f), false)) {
            std::string key = "F";
            key += std::to_string(f + 1);
            RecordKeyEvent(prefix, key);
        }
    // Plain and shifted letters have already come in as characters, so letters count as keys only
    // with Ctrl or Alt.
    if (io.KeyCtrl || io.KeyAlt)
        for (int c = 0; c < 26; c++)
            if (ImGui::IsKeyPressed(static_cast<ImGuiKey>(ImGuiKey_A + c), false))
                RecordKeyEvent(prefix, std::string(1, static_cast<char>('A' + c)));
}

// Returns the saved file's full path in UTF-8, or an empty string when nothing was being recorded,
// the run was thrown away or empty, or the write failed.
std::string App::StopRecording(bool save)
{
    TutorialRecorder& r = tutorialRecorder;
    if (!r.recording)
        return "";
    // Comes before the test for an empty run, so a recording of nothing but typing is still kept.
    FlushRecordedTyping();
    r.recording = false;
    // A playing run looks its controls up in the same map.
    if (!tutorial.playing)
        tutorial::StopControlsMap();
    if (!save || r.run.events.empty()) {
        SetStatus("Recording thrown away.");
        return "";
    }
    std::filesystem::path folder = tutorial::TutorialsFolder();
    std::error_code ec;
    // The error code form doesn't throw; a folder that can't be made is left for the write below
    // to report.
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = tutorial::FreeRunFile(folder, tutorial::RecordingName(r.run.title));
    if (!platform::WriteFileSafely(file, tutorial::WriteRun(r.run))) {
        SetStatus("The recording couldn't be saved.");
        return "";
    }
    std::u8string shown = file.filename().u8string(), full = file.u8string();
    SetStatus("Saved \"" + std::string(shown.begin(), shown.end()) + "\": it's in Help > Tutorials.");
    return std::string(full.begin(), full.end());
}

void App::DrawRecorderBar()
{
    TutorialRecorder& r = tutorialRecorder;
    if (!r.recording)
        return;
    const float s = host ? host->DpiScale() : 1.0f;
    ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot (1, 1) places the bar's bottom right corner at this point. Once lets the user move
    // it afterwards.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x - 12 * s, vp->Pos.y + vp->Size.y - 40 * s),
        ImGuiCond_Once, ImVec2(1, 1));
    ImGui::SetNextWindowSize(ImVec2(520 * s, 0), ImGuiCond_Once);
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // ImGui wants End after Begin even when Begin returns false.
    if (!ImGui::Begin(kBarName, nullptr, flags)) {
        ImGui::End();
        return;
    }
    const float fs = ImGui::GetFontSize();
    ImVec2 at = ImGui::GetCursorScreenPos();
    float radius = 0.35f * fs;
    if (radius >= 0.5f) {
        // The sine swings the alpha between 120 and 255, so the dot pulses but doesn't vanish.
        int alpha = static_cast<int>((std::sin(4 * ImGui::GetTime()) * 0.5 + 0.5) * 135 + 120);
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + fs / 2, at.y + fs / 2), radius,
            IM_COL32(220, 40, 40, alpha));
    }
    ImGui::Dummy(ImVec2(fs, fs));
    ImGui::SameLine();
    int clicks = 0;
    // Drags count as clicks here, while typing, keys and captions show in the event total alone.
    for (const tutorial::Event& e : r.run.events)
        clicks += e.kind == tutorial::KindClick || e.kind == tutorial::KindDrag;
    ImGui::Text("Recording: %d events (%d clicks)%s", static_cast<int>(r.run.events.size()), clicks,
        r.typing.empty() ? "" : ", typing...");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Title");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputText("##rectitle", &r.run.title);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Say");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::InputText("##reccaption", &r.caption, ImGuiInputTextFlags_EnterReturnsTrue)) {
        AddRecordedCaption(tutorial::KindCaption);
        // Enter takes the focus off the box; this gives it back, so captions can be typed one
        // after another.
        ImGui::SetKeyboardFocusHere(-1);
    }
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
        ImGui::SetTooltip("A caption for what you're about to show (or a chapter's title). Enter adds it as a caption.");
    if (ImGui::Button("Add caption"))
        AddRecordedCaption(tutorial::KindCaption);
    ImGui::SameLine();
    if (ImGui::Button("Add chapter"))
        AddRecordedCaption(tutorial::KindChapter);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
        ImGui::SetTooltip("Starts a new step: its title shows as \"Step 2 of 5: ...\".");
    ImGui::SameLine();
    // Needs a control clicked earlier in this recording. The text may be empty, which makes a
    // highlight without a label.
    if (ImGui::Button("Highlight the last control") && !r.lastControl.empty()) {
        tutorial::Event e;
        e.kind = tutorial::KindHighlight;
        e.controls = {r.lastControl};
        e.text = r.caption;
        r.caption.clear();
        AddRecordedEvent(std::move(e));
    }
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
        ImGui::SetTooltip(
            "Dims everything else around the control you last clicked (with the text above as its label), to talk "
            "about it.");
    const ImGuiStyle& style = ImGui::GetStyle();
    // The width of both buttons: two labels, padding on both sides of each, and the gap between.
    // With 500 free and 180 needed the cursor moves 320 right; in a narrow bar it stays put rather
    // than moving left.
    float right = ImGui::CalcTextSize("Throw away").x + ImGui::CalcTextSize("Stop and save").x +
                  4 * style.FramePadding.x + style.ItemSpacing.x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - right));
    bool throwAway = ImGui::Button("Throw away");
    ImGui::SameLine();
    bool keep = ImGui::Button("Stop and save");
    ImGui::End();
    // The buttons are acted on after End, so the window is finished before the recording is.
    if (throwAway)
        StopRecording(false);
    if (keep)
        StopRecording(true);
}

} // namespace qv
