/*
 * Keeps the dock layout as a binary tree whose nodes sit in one map and refer to each other by id,
 * with 0 for no link. A split holds two parts and a ratio, a leaf holds tabs and the selected one.
 * Docking, undocking and splitting rewire parents and parts together, and a leaf below the top
 * that loses its last tab is folded away with its split. Layout then runs over the result, first
 * settling what is visible, then handing out rectangles from the top down. Edits can erase nodes,
 * so a Node pointer held across one may dangle, and an id has to be looked up again.
 */
#include "core/dock_tree.h"

#include <algorithm>
#include <cmath>

#include "imgui_internal.h"

namespace qv::dock {

// ImGui hashes window names the same way, so the result equals the window's own ID. Text before
// "###" doesn't count: "Pupils (3)###Pupils" and "Pupils###Pupils" are one window.
ImGuiID WindowId(std::string_view name)
{
    return ImHashStr(name.data(), name.size());
}

Node* Tree::Find(ImGuiID id)
{
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

const Node* Tree::Find(ImGuiID id) const
{
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

std::vector<ImGuiID> Tree::Roots() const
{
    std::vector<ImGuiID> roots;
    for (const auto& [id, node] : nodes_)
        if (node.parent == 0)
            roots.push_back(id);
    return roots;
}

ImGuiID Tree::RootOf(ImGuiID id) const
{
    const Node* node = Find(id);
    while (node && node->parent)
        node = Find(node->parent);
    return node ? node->id : 0;
}

// The id isn't reserved: until a node is stored under it, a second call returns the same one. Ids
// of erased nodes come back into use.
ImGuiID Tree::FreshId() const
{
    // Small numbers, which a name's hash (a dock space's id) hardly ever is.
    ImGuiID id = 1;
    while (nodes_.count(id))
        id++;
    return id;
}

void Tree::RemoveSubtree(ImGuiID id)
{
    Node* node = Find(id);
    if (!node)
        return;
    // Copied out first, as the erase destroys the node they are read from.
    ImGuiID first = node->first;
    ImGuiID second = node->second;
    nodes_.erase(id);
    if (first)
        RemoveSubtree(first);
    if (second)
        RemoveSubtree(second);
}

void Tree::AddRoot(ImGuiID id)
{
    if (const Node* old = Find(id)) {
        if (old->parent)
            return; // a part of another dock space keeps its place
        RemoveSubtree(id);
    }
    Node& node = nodes_[id];
    node.id = id;
}

void Tree::RemoveRoot(ImGuiID id)
{
    const Node* node = Find(id);
    if (node && node->parent == 0)
        RemoveSubtree(id);
}

// Returns the new empty part and the part that keeps the old contents, or two zeros if nothing was
// split. The ratio passed in is the new part's share, while a node stores its first part's:
// splitting off 0.25 to the right stores 0.75. After splitting a dock space's top node, its old
// contents are found under the second id returned, no longer under id.
std::pair<ImGuiID, ImGuiID> Tree::SplitNode(ImGuiID id, ImGuiDir dir, float ratio)
{
    if (!Find(id) || dir == ImGuiDir_None)
        return {0, 0};
    bool atFirst = dir == ImGuiDir_Left || dir == ImGuiDir_Up;
    Split split = dir == ImGuiDir_Left || dir == ImGuiDir_Right ? Split::X : Split::Y;
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    ImGuiID at = FreshId();
    nodes_[at].id = at;

    if (Find(id)->parent == 0) {
        // A dock space's node stays on top (its id is its name's), so what it
        // held moves down into a new part.
        ImGuiID other = FreshId();
        nodes_[other].id = other;
        Node& node = *Find(id);
        Node& keeper = *Find(other);
        keeper.split = node.split;
        keeper.first = node.first;
        keeper.second = node.second;
        keeper.ratio = node.ratio;
        keeper.tabs = std::move(node.tabs);
        keeper.selected = node.selected;
        keeper.parent = id;
        // Parts that moved down must name the new node as parent, or a later Collapse would look
        // for their sibling in the wrong split. A leaf has no parts, so nothing is found here.
        for (ImGuiID child : {keeper.first, keeper.second})
            if (Node* c = Find(child))
                c->parent = other;
        Find(at)->parent = id;
        node.split = split;
        node.first = atFirst ? at : other;
        node.second = atFirst ? other : at;
        node.ratio = atFirst ? ratio : 1.0f - ratio;
        node.tabs.clear();
        node.selected = 0;
        return {at, other};
    }

    // Any other node keeps its id and what it holds (a leaf someone noted
    // stays a leaf); a new split node takes its place above it.
    ImGuiID splitId = FreshId();
    Node& above = nodes_[splitId];
    Node& node = *Find(id);
    Node& parent = *Find(node.parent);
    (parent.first == id ? parent.first : parent.second) = splitId;
    above.id = splitId;
    above.parent = node.parent;
    above.split = split;
    above.first = atFirst ? at : id;
    above.second = atFirst ? id : at;
    above.ratio = atFirst ? ratio : 1.0f - ratio;
    node.parent = splitId;
    Find(at)->parent = splitId;
    return {at, id};
}

ImGuiID Tree::NodeOf(ImGuiID window) const
{
    for (const auto& [id, node] : nodes_)
        for (const Tab& tab : node.tabs)
            if (tab.window == window)
                return id;
    return 0;
}

// A negative or too large index appends. For a window already in this leaf, a negative index
// leaves the tab where it is. The new tab is selected only if the leaf had no selection.
bool Tree::Dock(const std::string& windowName, ImGuiID leafId, int index)
{
    Node* leaf = Find(leafId);
    if (!leaf || !leaf->IsLeaf())
        return false;
    ImGuiID window = WindowId(windowName);
    ImGuiID from = NodeOf(window);
    if (from == leafId) {
        if (index >= 0)
            MoveTab(window, index);
        return true;
    }
    int count = static_cast<int>(leaf->tabs.size());
    int at = index < 0 || index > count ? count : index;
    leaf->tabs.insert(leaf->tabs.begin() + at, Tab{window, windowName});
    if (!leaf->selected)
        leaf->selected = window;
    // Taken out of its old leaf only now: the new one already holds it, so
    // no collapse there can take the new leaf with it.
    if (from)
        RemoveTab(from, window);
    return true;
}

// The leaf is passed in, not searched for, because during Dock the window is briefly in two
// leaves.
void Tree::RemoveTab(ImGuiID leafId, ImGuiID window)
{
    Node* leaf = Find(leafId);
    if (!leaf)
        return;
    auto& tabs = leaf->tabs;
    auto it = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.window == window; });
    if (it == tabs.end())
        return;
    size_t at = static_cast<size_t>(it - tabs.begin());
    tabs.erase(it);
    // The right-hand neighbour takes over, or the new last tab if there is none: with A, B, C,
    // removing B selects C, and removing C selects B.
    if (leaf->selected == window)
        leaf->selected = tabs.empty() ? 0 : tabs[std::min(at, tabs.size() - 1)].window;
    // A dock space's top node stays, even when empty.
    if (tabs.empty() && leaf->parent)
        Collapse(leafId);
}

// Needs a leaf with a parent. Either the parent or the sibling is erased along with it.
void Tree::Collapse(ImGuiID leafId)
{
    ImGuiID parentId = Find(leafId)->parent;
    Node& parent = *Find(parentId);
    ImGuiID siblingId = parent.first == leafId ? parent.second : parent.first;
    nodes_.erase(leafId);
    Node* sibling = Find(siblingId);
    if (!sibling)
        return;

    if (parent.parent == 0) {
        // A dock space keeps its own node (its id is its name's): the node
        // takes over the other half's contents.
        parent.split = sibling->split;
        parent.first = sibling->first;
        parent.second = sibling->second;
        parent.ratio = sibling->ratio;
        parent.tabs = std::move(sibling->tabs);
        parent.selected = sibling->selected;
        for (ImGuiID child : {parent.first, parent.second})
            if (Node* c = Find(child))
                c->parent = parentId;
        nodes_.erase(siblingId);
        return;
    }
    // Otherwise the other half moves up, keeping its id (a place someone may
    // have noted, such as where report windows go).
    Node& grand = *Find(parent.parent);
    (grand.first == parentId ? grand.first : grand.second) = siblingId;
    sibling->parent = grand.id;
    nodes_.erase(parentId);
}

void Tree::Undock(ImGuiID window)
{
    if (ImGuiID leaf = NodeOf(window))
        RemoveTab(leaf, window);
}

void Tree::Select(ImGuiID window)
{
    if (Node* leaf = Find(NodeOf(window)))
        leaf->selected = window;
}

// The index counts places after the tab is taken out: moving A to 2 in A, B, C gives B, C, A.
void Tree::MoveTab(ImGuiID window, int index)
{
    Node* leaf = Find(NodeOf(window));
    if (!leaf)
        return;
    auto& tabs = leaf->tabs;
    auto it = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.window == window; });
    Tab tab = std::move(*it);
    tabs.erase(it);
    int at = std::clamp(index, 0, static_cast<int>(tabs.size()));
    tabs.insert(tabs.begin() + at, std::move(tab));
}

// NaN is turned away first, since clamp would let it through.
void Tree::SetRatio(ImGuiID id, float ratio)
{
    if (Node* node = Find(id); node && !node->IsLeaf() && std::isfinite(ratio))
        node->ratio = std::clamp(ratio, 0.0f, 1.0f);
}

bool Tree::MarkVisible(Node& node, const std::function<bool(ImGuiID)>& shown)
{
    if (node.IsLeaf()) {
        node.visible = std::any_of(node.tabs.begin(), node.tabs.end(), [&](const Tab& t) { return shown(t.window); });
        return node.visible;
    }
    Node* first = Find(node.first);
    Node* second = Find(node.second);
    bool a = first && MarkVisible(*first, shown);
    // Both parts are visited before the results are combined; a short-circuiting || would leave
    // old flags in the second.
    bool b = second && MarkVisible(*second, shown);
    node.visible = a || b;
    return node.visible;
}

void Tree::Place(Node& node, ImVec2 min, ImVec2 max, float separator, float minSize)
{
    node.min = min;
    node.max = max;
    node.contentTop = min.y;
    if (node.IsLeaf())
        return;
    Node* first = Find(node.first);
    Node* second = Find(node.second);
    if (!first || !second)
        return;
    // The visible part gets the whole area, separator included; the hidden one keeps its old
    // rectangle.
    if (!first->visible || !second->visible) {
        Node& shown = first->visible ? *first : *second;
        Place(shown, min, max, separator, minSize);
        return;
    }
    int axis = node.split == Split::X ? 0 : 1;
    float avail = std::max(0.0f, (max[axis] - min[axis]) - separator);
    // With 1000 pixels, a separator of 4 and ratio 0.25, avail is 996: the first part spans 0 to
    // 249, the second 253 to 1000.
    float size = avail * node.ratio;
    // Without room for two minimum sizes the bare ratio decides, as clamp needs its lower bound
    // not above its upper.
    if (avail >= minSize * 2)
        size = std::clamp(size, minSize, avail - minSize);
    size = std::floor(size + 0.5f);
    ImVec2 firstMax = max;
    firstMax[axis] = min[axis] + size;
    ImVec2 secondMin = min;
    secondMin[axis] = firstMax[axis] + separator;
    Place(*first, min, firstMax, separator, minSize);
    Place(*second, secondMin, max, separator, minSize);
}

void Tree::Layout(ImGuiID rootId, ImVec2 min, ImVec2 max, float separator, float minSize,
    const std::function<bool(ImGuiID)>& shown)
{
    Node* root = Find(rootId);
    if (!root)
        return;
    // Must come before Place, which reads the visible flags.
    MarkVisible(*root, shown);
    Place(*root, min, max, separator, minSize);
}

} // namespace qv::dock
