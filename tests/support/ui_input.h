// Input for the UI library as a test gives it between frames: items pressed
// by their ids, keys and text. The library takes the queued events over the
// next frames, one change of a key or button a frame.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "imgui.h"

namespace qv::test {

// One step of an item's id: a label or an id pushed as a number.
struct IdPart {
    IdPart(const char* label) : text(label) {}
    IdPart(std::string_view label) : text(label) {}
    IdPart(int n) : number(n), isNumber(true) {}
    std::string_view text;
    int number = 0;
    bool isNumber = false;
};
// The id the library gives an item: from a window (by its name; it must have
// been drawn), through each id pushed on the way, to the item's own label.
ImGuiID ItemId(const std::string& window, std::initializer_list<IdPart> path);
// The name of the window that shows the popup of that id (OpenPopup's).
std::string PopupWindowName(ImGuiID popup);
// The item is pressed at the next frame, as a click or the keyboard would.
void PressItem(ImGuiID id);
// A key chord: the modifiers and the key go down, then up again.
void QueueChord(ImGuiKeyChord chord);
void QueueText(const char* utf8);
// The window of that name was drawn in the last frame.
bool WindowShown(const std::string& name);
// The name of the child window drawn inside a window under that id ("" when
// there is none), for the ids of the items in it.
std::string ChildWindowName(const std::string& parent, const std::string& child);

} // namespace qv::test
