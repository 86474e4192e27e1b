// The dock layer's state, shared by its files (core/dock.cpp, core/dock_space.cpp).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/dock.h"

struct ImGuiWindow;

namespace qv::dock {

// What the layer knows of each window that went through Begin.
struct WindowState {
    std::string name;
    int lastFrame = -10;    // ImGui's frame count at its last Begin
    bool closable = false;  // begun with an open flag: its tab has a close button
    bool closeClicked = false;
    bool noDocking = false;
    bool dockedLastBegin = false;
    ImVec2 floatSize;       // its size when it last floated
    bool focusAsked = false; // to take the focus when it is next begun
    bool pulled = false;    // just dragged out of its tab: floats under the mouse
    ImVec2 grab;            // where the mouse holds it, from its top-left corner
};

// A dock space as last drawn.
struct SpaceState {
    int frame = -10;
    ImGuiID host = 0; // the window behind it that holds its tabs and splitters
};

struct Context {
    Tree tree;
    Style style;
    std::map<ImGuiID, WindowState> windows;
    std::map<ImGuiID, SpaceState> spaces;

    struct Begun {
        ImGuiID window = 0;
        bool began = false; // ImGui::Begin was called
        ImGuiID node = 0;   // docked there
    };
    std::vector<Begun> stack;

    struct NextDock {
        ImGuiID node = 0;
        ImGuiCond cond = 0;
    } next;

    // A window being moved over a dock space, and where it would land.
    ImGuiID dragged = 0;
    ImGuiID dragSpace = 0;
    DropTarget dragTarget;

    // A splitter being dragged: its node, where the mouse took it and the
    // first part's size then.
    ImGuiID splitNode = 0;
    float splitMouse = 0;
    float splitSize = 0;

    std::string iniText; // read from the ini file, until ImGui has read all of it
    bool iniRead = false;
};

Context& Ctx();

// Drawn this frame or the last, so asking before this frame's dock space works.
bool SpaceDrawn(ImGuiID root);
// Drawn last frame: a window that counts in the layout.
bool WindowShown(ImGuiID window);
// Puts a docked window behind every floating one (and the dock space's own
// window behind it), where a newly shown or docked window has to go.
void SinkDocked(ImGuiWindow* window, ImGuiID root);

} // namespace qv::dock
