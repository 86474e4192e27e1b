// The dock layer: windows docked as tabs into dock spaces, whose parts the
// user resizes with splitters and rearranges by dragging tabs (or floating
// windows by their title bar) onto a part or onto a part's edge. Debian's
// ImGui has no docking of its own, so this is ours, in its manner:
//   dock::CreateContext();                      // once, after ImGui's
//   ImGuiID space = dock::GetID("MainDock");
//   if (!dock::NodeExists(space)) {             // the first layout, by code
//       dock::AddNode(space);
//       ImGuiID right, left = dock::SplitNode(space, ImGuiDir_Left, 0.25f, nullptr, &right);
//       dock::DockWindow("Pupils###Pupils", left);
//   }
//   dock::DockSpaceOverViewport(space);         // each frame, before the windows
//   if (ui::Window w{"Pupils###Pupils"}) { ... dock::IsWindowDocked() ... }
// Windows take part through ui::Window (core/widgets.h); kWindowNoDocking
// keeps one out. The layout is kept in ImGui's ini text under [Dock][Data].
#pragma once
#include <string>
#include <vector>

#include "core/dock_tree.h"
#include "imgui.h"

namespace qv::dock {

// A window flag of ours, in the bit ImGui's own flags leave free (the one
// ImGui's docking branch gives the same meaning): the window never docks.
inline constexpr ImGuiWindowFlags kWindowNoDocking = 1 << 19;

// What the dock layer has that ImGui's style has no slot for. The theme sets
// it; the report pages draw on emptyBg.
struct Style {
    float separatorSize = 2;                    // the gap between parts
    ImVec4 preview = ImVec4(0.26f, 0.59f, 0.98f, 0.45f); // where a dragged window would land
    ImVec4 emptyBg = ImVec4(0.1f, 0.1f, 0.1f, 1);       // the docking background
};
Style& GetStyle();

// Starts the dock layer afresh in the current ImGui context and registers
// its ini handler: call it after ImGui::CreateContext and before any ini
// text is loaded, so that the saved layout reaches it.
void CreateContext();

// ---- Dock spaces ----
ImGuiID GetID(const char* name);
// The dock space over a viewport's work area (what its side bars leave this
// frame), or over a rectangle. Once a frame, before the windows docked in it.
void DockSpaceOverViewport(ImGuiID id, const ImGuiViewport* viewport = nullptr);
void DockSpace(ImGuiID id, ImVec2 pos, ImVec2 size);

// ---- Building a layout by code ----
bool NodeExists(ImGuiID node);
// A dock space's node with nothing in it, in place of any of that id.
void AddNode(ImGuiID id);
void RemoveNode(ImGuiID id);
// Splits a node: the new part at dir takes ratioAtDir of it, the other keeps
// what it held. Returns the part at dir; outAtDir and outOther get both.
ImGuiID SplitNode(ImGuiID node, ImGuiDir dir, float ratioAtDir, ImGuiID* outAtDir, ImGuiID* outOther);
// Docks a window by name into a leaf, as its last tab.
void DockWindow(const char* windowName, ImGuiID node);

// ---- Windows (ui::Window calls Begin and End) ----
// ImGui's Begin, or for a docked window its tab's place in the dock space:
// false while its tab is not the selected one (nothing is begun then, and End
// knows it). A docked window's close button is on its tab.
bool Begin(const char* name, bool* open = nullptr, ImGuiWindowFlags flags = 0);
void End();
// The next window begun docks into node (a leaf): with ImGuiCond_Always
// every time, with ImGuiCond_Appearing when it wasn't drawn last frame. A
// window newly put there becomes its selected tab, unless it was begun
// with ImGuiWindowFlags_NoFocusOnAppearing.
void SetNextWindowDockID(ImGuiID node, ImGuiCond cond = ImGuiCond_Always);

// ---- Queries ----
// The current window (between Begin and End) is docked; the leaf it is in.
bool IsWindowDocked();
ImGuiID GetWindowDockID();
// Any window, by its id (ImGuiWindow::ID): the leaf it is docked in at this
// moment (in a dock space drawn this frame or the last), 0 when it floats.
ImGuiID WindowDockID(ImGuiID window);
// A leaf's windows in their tab order.
std::vector<ImGuiID> NodeWindows(ImGuiID node);
// Makes a docked window its leaf's selected tab.
void SelectTab(ImGuiID window);
// The full names of the docked windows begun last frame whose tab is at the
// back of their leaf, in a dock space drawn then.
std::vector<std::string> BackTabs();
// Brings a window to the front, its tab selected, and gives it the keyboard,
// also a tab never shown yet (ImGui::SetWindowFocus does the same for a
// window ImGui has already met).
void FocusWindow(const char* name);
const Tree& GetTree();

} // namespace qv::dock
