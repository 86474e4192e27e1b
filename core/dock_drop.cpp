// Where a window dragged over a dock space lands. Five squares sit in the
// middle of the leaf under the mouse (its tabs, and a new part on each side)
// and four at the middle of the dock space's edges (a new part along the
// whole side); the leaf's tab rows take the window as a tab too. An empty
// dock space has its one square in the middle.
#include "core/dock_tree.h"

namespace qv::dock {
namespace {

DropSquare SquareAt(ImVec2 centre, float side, ImGuiDir dir, bool outer)
{
    float half = side * 0.5f;
    return DropSquare{ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half), dir, outer};
}

bool Inside(const DropSquare& s, ImVec2 p)
{
    return p.x >= s.min.x && p.y >= s.min.y && p.x < s.max.x && p.y < s.max.y;
}

} // namespace

const Node* Tree::LeafAt(ImGuiID rootId, ImVec2 mouse) const
{
    const Node* node = Find(rootId);
    while (node && node->visible && node->Contains(mouse)) {
        if (node->IsLeaf())
            return node;
        const Node* first = Find(node->first);
        node = first && first->visible && first->Contains(mouse) ? first : Find(node->second);
    }
    return nullptr;
}

std::vector<DropSquare> Tree::DropSquares(ImGuiID rootId, ImVec2 mouse, float side) const
{
    std::vector<DropSquare> squares;
    const Node* root = Find(rootId);
    if (!root || !root->Contains(mouse))
        return squares;
    if (!root->visible) {
        // Nothing on show: one square in the middle, so that a window can
        // still float anywhere else over the dock space.
        squares.push_back(SquareAt(ImVec2((root->min.x + root->max.x) * 0.5f, (root->min.y + root->max.y) * 0.5f), side,
            ImGuiDir_None, true));
        return squares;
    }
    float gap = side * 0.25f;
    float step = side + gap;

    if (!root->IsLeaf()) {
        ImVec2 mid((root->min.x + root->max.x) * 0.5f, (root->min.y + root->max.y) * 0.5f);
        float in = side * 0.5f + gap;
        squares.push_back(SquareAt(ImVec2(root->min.x + in, mid.y), side, ImGuiDir_Left, true));
        squares.push_back(SquareAt(ImVec2(root->max.x - in, mid.y), side, ImGuiDir_Right, true));
        squares.push_back(SquareAt(ImVec2(mid.x, root->min.y + in), side, ImGuiDir_Up, true));
        squares.push_back(SquareAt(ImVec2(mid.x, root->max.y - in), side, ImGuiDir_Down, true));
    }

    if (const Node* leaf = LeafAt(rootId, mouse)) {
        ImVec2 mid((leaf->min.x + leaf->max.x) * 0.5f, (leaf->min.y + leaf->max.y) * 0.5f);
        squares.push_back(SquareAt(mid, side, ImGuiDir_None, false));
        // The side squares only where the leaf has room for all five.
        float room = side * 3 + gap * 2;
        if (leaf->max.x - leaf->min.x >= room && leaf->max.y - leaf->min.y >= room) {
            squares.push_back(SquareAt(ImVec2(mid.x - step, mid.y), side, ImGuiDir_Left, false));
            squares.push_back(SquareAt(ImVec2(mid.x + step, mid.y), side, ImGuiDir_Right, false));
            squares.push_back(SquareAt(ImVec2(mid.x, mid.y - step), side, ImGuiDir_Up, false));
            squares.push_back(SquareAt(ImVec2(mid.x, mid.y + step), side, ImGuiDir_Down, false));
        }
    }
    return squares;
}

DropTarget Tree::FindDropTarget(ImGuiID rootId, ImVec2 mouse, float side) const
{
    const Node* root = Find(rootId);
    if (!root || !root->Contains(mouse))
        return {};
    if (!root->visible) {
        // Nothing on show: its middle square takes the window into the first leaf.
        const Node* leaf = root;
        while (leaf && !leaf->IsLeaf())
            leaf = Find(leaf->first);
        std::vector<DropSquare> squares = DropSquares(rootId, mouse, side);
        bool aimed = !squares.empty() && Inside(squares.front(), mouse);
        return leaf && aimed ? DropTarget{leaf->id, ImGuiDir_None, false} : DropTarget{};
    }
    const Node* leaf = LeafAt(rootId, mouse);
    for (const DropSquare& square : DropSquares(rootId, mouse, side))
        if (Inside(square, mouse))
            return DropTarget{square.outer ? rootId : leaf->id, square.dir, square.outer};
    if (leaf && mouse.y < leaf->contentTop)
        return DropTarget{leaf->id, ImGuiDir_None, false};
    return {};
}

void Tree::DropPreview(const DropTarget& target, ImVec2& min, ImVec2& max) const
{
    const Node* node = Find(target.node);
    if (!node) {
        min = max = ImVec2(0, 0);
        return;
    }
    if (!node->visible)
        node = Find(RootOf(node->id)); // an empty dock space: the whole of it
    min = node->min;
    max = node->max;
    float ratio = target.outer ? kOuterDropRatio : kDropSplitRatio;
    float w = (max.x - min.x) * ratio;
    float h = (max.y - min.y) * ratio;
    switch (target.dir) {
    case ImGuiDir_Left: max.x = min.x + w; break;
    case ImGuiDir_Right: min.x = max.x - w; break;
    case ImGuiDir_Up: max.y = min.y + h; break;
    case ImGuiDir_Down: min.y = max.y - h; break;
    default: break;
    }
}

ImGuiID Tree::Drop(const DropTarget& target, const std::string& windowName)
{
    ImGuiID leaf = target.node;
    if (!Find(leaf))
        return 0;
    if (target.dir != ImGuiDir_None)
        leaf = SplitNode(leaf, target.dir, target.outer ? kOuterDropRatio : kDropSplitRatio).first;
    if (!Dock(windowName, leaf))
        return 0;
    ImGuiID window = WindowId(windowName);
    Select(window);
    return NodeOf(window);
}

} // namespace qv::dock
