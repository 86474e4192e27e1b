// The dock layer's tree, with no drawing: dock spaces split into parts by
// ratios, down to leaves that hold windows as tabs; where each part lies for
// a given area; its text form in layout.ini; and where a window dragged over
// it would land. core/dock.h draws it with ImGui.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imgui.h"

namespace qv::dock {

// How a split node's two parts lie: X side by side (the first on the left),
// Y one above the other (the first on top).
enum class Split : char { None, X, Y };

// A window is known by the id ImGui gives its name.
ImGuiID WindowId(std::string_view name);

struct Tab {
    ImGuiID window = 0;
    std::string name; // the window's full name, "###" part and all
};

struct Node {
    ImGuiID id = 0;
    ImGuiID parent = 0; // 0 for a dock space's own node
    Split split = Split::None;
    ImGuiID first = 0;  // a split node's parts
    ImGuiID second = 0;
    float ratio = 0.5f; // the first part's share of the node
    std::vector<Tab> tabs; // a leaf's windows, in tab order
    ImGuiID selected = 0;  // the leaf's window on show

    // Set by Tree::Layout: whether the node shows (some window under it is
    // drawn) and where. contentTop is where a leaf's windows start, below its
    // tab rows; the drawing sets it.
    bool visible = false;
    ImVec2 min;
    ImVec2 max;
    float contentTop = 0;

    bool IsLeaf() const { return split == Split::None; }
    bool Contains(ImVec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// Where a dragged window would land: a leaf's tabs (dir None) or a new part
// split off a node at dir. outer: one of the dock space's own edges.
struct DropTarget {
    ImGuiID node = 0; // 0: nowhere
    ImGuiDir dir = ImGuiDir_None;
    bool outer = false;
    explicit operator bool() const { return node != 0; }
};

// One of the squares drawn over a hovered node for the user to aim at.
struct DropSquare {
    ImVec2 min;
    ImVec2 max;
    ImGuiDir dir = ImGuiDir_None;
    bool outer = false;
};

// The share a window dropped on a node's edge takes of it, and on the dock
// space's edge of the whole.
inline constexpr float kDropSplitRatio = 0.5f;
inline constexpr float kOuterDropRatio = 0.25f;

class Tree {
public:
    Node* Find(ImGuiID id);
    const Node* Find(ImGuiID id) const;
    bool Empty() const { return nodes_.empty(); }
    void Clear() { nodes_.clear(); }
    // Dock spaces' own nodes, in id order.
    std::vector<ImGuiID> Roots() const;
    ImGuiID RootOf(ImGuiID node) const;

    // A dock space's node, a leaf with nothing in it; an older node of that
    // id goes first, with everything under it.
    void AddRoot(ImGuiID id);
    // A dock space and everything under it; its windows float.
    void RemoveRoot(ImGuiID id);
    // Splits a node in two at dir: the part at dir (new, empty) takes ratio
    // of it, the other part keeps what it held. Returns (at dir, the other);
    // (0, 0) for an unknown node or no direction. The other part keeps the
    // node's id, except for a dock space's own node, which stays on top.
    std::pair<ImGuiID, ImGuiID> SplitNode(ImGuiID id, ImGuiDir dir, float ratio);

    // Puts a window into a leaf as its last tab (or at index), taking it out
    // of where it was; it becomes the selected tab when the leaf had none.
    // False when the node is not a leaf.
    bool Dock(const std::string& windowName, ImGuiID leaf, int index = -1);
    // Takes a window out; a leaf left empty goes, its other half taking the
    // parent's place (a dock space's own node stays).
    void Undock(ImGuiID window);
    // The leaf that holds a window, 0 when it floats.
    ImGuiID NodeOf(ImGuiID window) const;
    void Select(ImGuiID window);
    void MoveTab(ImGuiID window, int index);
    void SetRatio(ImGuiID node, float ratio);

    // Places a dock space over [min, max]: a leaf shows when one of its
    // windows is drawn (shown says which), a split when either part does; a
    // part that doesn't show leaves the whole to the other. separator is the
    // gap between parts; each part keeps minSize when there is room.
    void Layout(ImGuiID root, ImVec2 min, ImVec2 max, float separator, float minSize,
        const std::function<bool(ImGuiID window)>& shown);

    // The text form kept in layout.ini: one line per node, parents first,
    // each leaf's tabs after it. Reading drops any dock space that doesn't
    // hold together, so that it is built afresh.
    std::string ToText() const;
    static Tree FromText(std::string_view text);

    // Where a window dragged to mouse would land in a laid-out dock space:
    // the squares over the hovered leaf and at the dock space's edges, or the
    // hovered leaf's tab rows. square is the squares' side.
    DropTarget FindDropTarget(ImGuiID root, ImVec2 mouse, float square) const;
    // The squares to draw for mouse over the dock space.
    std::vector<DropSquare> DropSquares(ImGuiID root, ImVec2 mouse, float square) const;
    // The area the window would take, to show before it is let go.
    void DropPreview(const DropTarget& target, ImVec2& min, ImVec2& max) const;
    // Docks the window where the target says; the leaf it went into.
    ImGuiID Drop(const DropTarget& target, const std::string& windowName);

    const std::map<ImGuiID, Node>& Nodes() const { return nodes_; }

private:
    ImGuiID FreshId() const;
    void RemoveSubtree(ImGuiID id);
    void RemoveTab(ImGuiID leaf, ImGuiID window);
    void Collapse(ImGuiID leaf);
    void Place(Node& node, ImVec2 min, ImVec2 max, float separator, float minSize);
    bool MarkVisible(Node& node, const std::function<bool(ImGuiID)>& shown);
    const Node* LeafAt(ImGuiID root, ImVec2 mouse) const;

    std::map<ImGuiID, Node> nodes_;
};

} // namespace qv::dock
