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
    // A framed button's label as drawn, wider than its inside: cut short.
    bool labelCut = false;
};

struct PendingControl {
    uint32_t id = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::string window;
    std::string label;
    bool inPopup = false;
    bool labelCut = false;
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
// The names of the last whole frame's buttons whose labels, and combo boxes
// whose shown choices, don't fit them.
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
