// The map of controls on screen: while it is on, every item ImGui lays out
// with an id, and every area the program draws itself and reports, is noted
// under a name "window/label"; the names of the last whole frame are what
// tutorials point at. Widgets whose label isn't readable name themselves
// through NameNextControl or RecordArea. UI thread only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"

struct ImGuiWindow;

namespace qv::tutorial {

struct Control {
    std::string name;
    uint32_t id = 0; // 0 for an area the program drew itself
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool inPopup = false;
    // Cut short: a framed button's or a row's words wider than its inside, a
    // combo box's shown choice wider than its box, or the control running
    // past the right edge of the window (or column) that shows it.
    bool labelCut = false;
};

struct PendingControl {
    uint32_t id = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::string window;
    std::string label;
    bool inPopup = false;
    bool labelCut = false;
    // How far it reaches past the right edge of what shows it, where the
    // window can't be scrolled sideways to it; and whether it lies wholly
    // past it (then ImGui draws it not at all, nor says what it is).
    float overshoot = 0;
    float clipRight = 0;
    bool outside = false;
    bool edgeCut = false;
};

struct ShownName {
    std::string name;
    bool inPopup = false;
    bool tooltip = false;
};

void StartControlsMap();
void StopControlsMap();
bool ControlsMapOn();
void NameNextControl(std::string_view name);
// The combo box about to be laid out: ImGui reports no label for one, so
// its caller says what it is and the choice it shows inside (ui::BeginCombo).
// A null label forgets the note, for a combo that wasn't laid out.
void NoteNextCombo(const char* label, const char* preview, int flags);
void RecordArea(std::string_view name, ImVec2 min, ImVec2 max);
void CommitControls();
// A copy: "window:" answers are made afresh for each look-up.
std::optional<Control> FindControl(std::string_view name);
const std::vector<Control>& Controls();
std::string ControlsText();
// The names of the last whole frame's controls cut short (Control::labelCut).
// A control past its window's edge counts once it was so two frames in a
// row (a window that sizes itself to its contents catches up a frame
// late); one wholly past it, which ImGui never names, is "a control past the
// window's edge" of its window.
std::vector<std::string> CutLabels();
// Every name CutLabels gave since the map was switched on, sorted.
std::vector<std::string> CutLabelsSeen();
std::string CleanLabel(const char* label);
ShownName WindowShownName(ImGuiWindow* window);
// A window's shown name from its full name ("Pictures###adm_pictures" is
// adm_pictures), leaving out what only ImGui's own windows need.
std::string ShownNameOf(std::string_view fullName);
// Brings forward the docked tab at the back whose window a control name
// ("window:Statements", "Statements/...") lives in; whether one was.
bool ShowBackTab(std::string_view controlName);
// Whether the window a control name lives in has the keyboard; a menu's or
// list's controls always answer yes.
bool KeyboardInWindowOf(std::string_view controlName);
// Brings that window to the front with the keyboard (its tab too, if docked).
void FocusWindowOf(std::string_view controlName);

} // namespace qv::tutorial
