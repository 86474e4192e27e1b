// Drawing a dock space: its parts laid out over the area, each leaf's tab
// rows, the splitters between parts, and a dragged window's landing places.
// All of it goes into one window behind the docked ones (they cover each
// leaf below its tabs), so floating windows stay on top.
#define IMGUI_DEFINE_MATH_OPERATORS // ImVec2 arithmetic, before imgui.h comes in
#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/dock_context.h"
#include "core/tab_rows.h"
#include "imgui_internal.h"

namespace qv::dock {
namespace {

// How far past a splitter's few pixels the mouse still takes it (ImGui's
// own margin for a window's resize borders).
constexpr float kSplitterReach = 4.0f;

float MinPartSize()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    return std::max(std::max(style.WindowMinSize.x, style.WindowMinSize.y), ImGui::GetFrameHeight() * 2);
}

void LayOut(ImGuiID id, ImVec2 pos, ImVec2 size)
{
    Ctx().tree.Layout(id, pos, pos + size, Ctx().style.separatorSize, MinPartSize(), WindowShown);
}

bool IsFocused(const Node& leaf)
{
    ImGuiWindow* nav = GImGui->NavWindow;
    return nav && nav->RootWindow && nav->RootWindow->ID == leaf.selected;
}

// A tab pulled off its leaf: the window floats from here on, under the mouse.
void PullOut(Node& leaf, ImGuiID window, ImVec2 tabMin)
{
    Context& c = Ctx();
    WindowState& ws = c.windows[window];
    ImVec2 leafSize = leaf.max - leaf.min;
    if (ws.floatSize.x <= 0 || ws.floatSize.y <= 0)
        ws.floatSize = leafSize;
    ImVec2 mouse = GImGui->IO.MousePos;
    ws.grab = ImVec2(std::clamp(mouse.x - tabMin.x, 0.0f, ws.floatSize.x), ImGui::GetFrameHeight() * 0.5f);
    ws.pulled = true;
    c.tree.Undock(window);
    ImGui::MarkIniSettingsDirty();
}

void DrawTabs(Node& leaf)
{
    Context& c = Ctx();
    ImDrawList* list = ImGui::GetWindowDrawList();
    bool focused = IsFocused(leaf);
    // Under the tabs, and under the windows until they come.
    list->AddRectFilled(leaf.min, leaf.max, ImGui::GetColorU32(focused ? ImGuiCol_TitleBgActive : ImGuiCol_TitleBg));

    std::vector<ImGuiID> shown;
    for (const Tab& tab : leaf.tabs)
        if (WindowShown(tab.window))
            shown.push_back(tab.window);
    if (std::find(shown.begin(), shown.end(), leaf.selected) == shown.end())
        leaf.selected = shown.front(); // the leaf shows, so one is

    std::unique_ptr<bool[]> open(new bool[shown.size()]);
    std::fill(open.get(), open.get() + shown.size(), true);
    char id[32];
    std::snprintf(id, sizeof id, "##tabs%08X", leaf.id);
    ImGui::SetCursorScreenPos(leaf.min);
    ui::BeginTabRows(id, ui::TabRowsFlags_Overline | (focused ? 0 : ui::TabRowsFlags_Dimmed), leaf.max.x - leaf.min.x);
    for (size_t i = 0; i < shown.size(); i++) {
        WindowState& ws = c.windows[shown[i]];
        ui::TabRowsItem(ws.name.c_str(), shown[i] == leaf.selected, ws.closable ? &open[i] : nullptr);
    }
    ImVec2 tabsMin = leaf.min;
    ui::TabRowsResult r = ui::EndTabRows();
    leaf.contentTop = std::min(leaf.max.y, leaf.min.y + r.height);

    for (size_t i = 0; i < shown.size(); i++)
        if (!open[i])
            c.windows[shown[i]].closeClicked = true;
    if (r.clicked >= 0) {
        ImGuiID window = shown[static_cast<size_t>(r.clicked)];
        if (leaf.selected != window)
            ImGui::MarkIniSettingsDirty();
        leaf.selected = window;
        // The keyboard goes to the window; the tab stays held, to be dragged.
        GImGui->ActiveIdNoClearOnFocusLoss = true;
        if (ImGuiWindow* w = ImGui::FindWindowByID(window))
            ImGui::FocusWindow(w);
    }
    if (r.moveFrom >= 0) {
        const auto& tabs = leaf.tabs;
        ImGuiID onto = shown[static_cast<size_t>(r.moveTo)];
        auto at = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.window == onto; });
        c.tree.MoveTab(shown[static_cast<size_t>(r.moveFrom)], static_cast<int>(at - tabs.begin()));
        ImGui::MarkIniSettingsDirty();
    }
    if (r.pulledOut >= 0)
        PullOut(leaf, shown[static_cast<size_t>(r.pulledOut)], tabsMin);
}

// Whether the mouse is over this dock space and nothing above it: over the
// window that holds it or one docked in it.
bool OverSpace(ImGuiWindow* hovered, ImGuiID root, ImGuiWindow* host)
{
    if (!hovered)
        return false;
    hovered = hovered->RootWindow;
    if (hovered == host)
        return true;
    const Tree& tree = Ctx().tree;
    ImGuiID node = tree.NodeOf(hovered->ID);
    return node && tree.RootOf(node) == root;
}

void DrawSplitters(Node& node, ImGuiWindow* host, ImGuiID root)
{
    if (node.IsLeaf() || !node.visible)
        return;
    Context& c = Ctx();
    ImGuiContext& g = *GImGui;
    Node* first = c.tree.Find(node.first);
    Node* second = c.tree.Find(node.second);
    if (!first || !second)
        return;
    DrawSplitters(*first, host, root);
    DrawSplitters(*second, host, root);
    if (!first->visible || !second->visible)
        return;

    int axis = node.split == Split::X ? 0 : 1;
    ImRect bar(node.min, node.max);
    bar.Min[axis] = first->max[axis];
    bar.Max[axis] = second->min[axis];
    ImRect reach = bar;
    float pad = kSplitterReach * g.Style.FontScaleDpi;
    reach.Min[axis] -= pad;
    reach.Max[axis] += pad;

    ImGuiID id = host->GetID(static_cast<int>(node.id));
    bool held = g.ActiveId == id;
    bool hovered = !g.MovingWindow && (g.ActiveId == 0 || held) && reach.Contains(g.IO.MousePos)
        && OverSpace(g.HoveredWindow, root, host);
    if (hovered && !held && ImGui::IsMouseClicked(0)) {
        // Taken here, before the windows under the reach see the click.
        ImGui::SetActiveID(id, host);
        c.splitNode = node.id;
        c.splitMouse = g.IO.MousePos[axis];
        c.splitSize = first->max[axis] - first->min[axis];
        held = true;
    }
    if (held) {
        if (!g.IO.MouseDown[0]) {
            ImGui::ClearActiveID();
            held = false;
        } else {
            ImGui::KeepAliveID(id);
            float avail = (node.max[axis] - node.min[axis]) - c.style.separatorSize;
            float size = c.splitSize + (g.IO.MousePos[axis] - c.splitMouse);
            float least = MinPartSize();
            if (avail >= least * 2)
                size = std::clamp(size, least, avail - least);
            if (avail > 0 && std::fabs(size / avail - node.ratio) > 1e-6f) {
                c.tree.SetRatio(node.id, size / avail);
                ImGui::MarkIniSettingsDirty();
            }
        }
    }
    if (hovered || held) {
        ImGui::SetMouseCursor(axis == 0 ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);
        host->DrawList->AddRectFilled(bar.Min, bar.Max, ImGui::GetColorU32(held ? ImGuiCol_SeparatorActive : ImGuiCol_SeparatorHovered));
    }
}

// The landing squares and, for the one under the mouse, where the window goes.
void DrawDropTargets(ImGuiID root, const DropTarget& target, float side)
{
    Context& c = Ctx();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    ImVec2 mouse = GImGui->IO.MousePos;
    if (target) {
        ImVec2 min, max;
        c.tree.DropPreview(target, min, max);
        list->AddRectFilled(min, max, ImGui::GetColorU32(c.style.preview));
    }
    ImU32 fill = ImGui::GetColorU32(ImGuiCol_PopupBg);
    ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    ImU32 mark = ImGui::GetColorU32(ImGuiCol_CheckMark);
    float rounding = ImGui::GetStyle().FrameRounding;
    for (const DropSquare& s : c.tree.DropSquares(root, mouse, side)) {
        bool aimed = mouse.x >= s.min.x && mouse.y >= s.min.y && mouse.x < s.max.x && mouse.y < s.max.y;
        list->AddRectFilled(s.min, s.max, aimed ? ImGui::GetColorU32(ImGuiCol_ButtonHovered) : fill, rounding);
        list->AddRect(s.min, s.max, border, rounding);
        // A small picture of the result: the whole square for a tab, its
        // half on that side for a split.
        ImVec2 in = s.min + ImVec2(side * 0.2f, side * 0.2f);
        ImVec2 out = s.max - ImVec2(side * 0.2f, side * 0.2f);
        float half = (out.x - in.x) * 0.5f;
        switch (s.dir) {
        case ImGuiDir_Left: out.x -= half; break;
        case ImGuiDir_Right: in.x += half; break;
        case ImGuiDir_Up: out.y -= half; break;
        case ImGuiDir_Down: in.y += half; break;
        default: break;
        }
        list->AddRectFilled(in, out, mark, rounding * 0.5f);
    }
}

// A floating window moved by the mouse over the dock space shows where it
// would land; let go there, it docks. ImGui ends the move before this frame's
// drawing, so the place is the one shown last frame.
void UpdateDrag(ImGuiID root, ImGuiWindow* host)
{
    Context& c = Ctx();
    ImGuiContext& g = *GImGui;
    float side = std::floor(ImGui::GetFrameHeight() * 1.5f);
    ImGuiWindow* moving = g.MovingWindow ? g.MovingWindow->RootWindow : nullptr;
    bool dockable = moving && g.ActiveId == moving->MoveId && g.IO.MouseDown[0] && WindowShown(moving->ID)
        && c.tree.NodeOf(moving->ID) == 0;

    if (dockable) {
        c.dragged = moving->ID;
        c.dragSpace = root;
        c.dragTarget = OverSpace(g.HoveredWindowUnderMovingWindow, root, host)
            ? c.tree.FindDropTarget(root, g.IO.MousePos, side)
            : DropTarget{};
        if (OverSpace(g.HoveredWindowUnderMovingWindow, root, host))
            DrawDropTargets(root, c.dragTarget, side);
        return;
    }
    if (c.dragged && c.dragSpace == root) {
        if (!g.IO.MouseDown[0] && c.dragTarget && c.tree.NodeOf(c.dragged) == 0) {
            WindowState& ws = c.windows[c.dragged];
            c.tree.Drop(c.dragTarget, ws.name);
            ImGui::MarkIniSettingsDirty();
        }
        c.dragged = 0;
        c.dragTarget = {};
    }
}

} // namespace

void DockSpaceOverViewport(ImGuiID id, const ImGuiViewport* viewport)
{
    auto* p = static_cast<const ImGuiViewportP*>(viewport ? viewport : ImGui::GetMainViewport());
    // The side bars already begun this frame count at once, not from the next.
    ImRect work = p->GetBuildWorkRect();
    DockSpace(id, work.Min, work.GetSize());
}

void DockSpace(ImGuiID id, ImVec2 pos, ImVec2 size)
{
    Context& c = Ctx();
    ImGuiContext& g = *GImGui;
    if (!c.tree.Find(id))
        c.tree.AddRoot(id);
    else if (c.tree.Find(id)->parent)
        return; // a part of another dock space, not one of its own
    SpaceState& space = c.spaces[id];
    space.frame = g.FrameCount;

    // A tab at the back (not drawn last frame) that has the focus was given
    // it by code this frame, by a menu's "show this panel": it comes to the
    // front. (ImGui takes the focus from a window not drawn at each new frame.)
    if (ImGuiWindow* focused = g.NavWindow ? g.NavWindow->RootWindow : nullptr) {
        Node* leaf = c.tree.Find(c.tree.NodeOf(focused->ID));
        if (leaf && c.tree.RootOf(leaf->id) == id && leaf->selected != focused->ID
            && focused->LastFrameActive < g.FrameCount - 1) {
            leaf->selected = focused->ID;
            ImGui::MarkIniSettingsDirty();
        }
    }
    LayOut(id, pos, size);

    char name[32];
    std::snprintf(name, sizeof name, "##DockSpace_%08X", id);
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(0, 0));
    ImGui::Begin(name, nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings
            | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoBackground
            | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleVar(4);
    ImGuiWindow* host = g.CurrentWindow;
    if (host->Appearing)
        ImGui::BringWindowToDisplayBack(host);
    space.host = host->ID;

    std::vector<ImGuiID> leaves;
    for (const auto& [nodeId, node] : c.tree.Nodes())
        if (node.IsLeaf() && node.visible && c.tree.RootOf(nodeId) == id)
            leaves.push_back(nodeId);
    // A tab pulled out or dropped changes the tree: the rest of this frame
    // draws the layout as it was.
    for (ImGuiID leafId : leaves)
        if (Node* leaf = c.tree.Find(leafId); leaf && leaf->visible)
            DrawTabs(*leaf);

    DrawSplitters(*c.tree.Find(id), host, id);
    UpdateDrag(id, host);
    ImGui::End();

    // What changed above (a splitter moved, a tab left) is laid out again for
    // the windows drawn after this, keeping the tab rows' heights.
    // A leaf new this frame has one row until its tabs are drawn.
    std::map<ImGuiID, float> tabHeights;
    for (const auto& [nodeId, node] : c.tree.Nodes())
        if (node.IsLeaf() && node.visible)
            tabHeights[nodeId] = node.contentTop - node.min.y;
    LayOut(id, pos, size);
    for (const auto& [nodeId, node] : c.tree.Nodes())
        if (Node* leaf = c.tree.Find(nodeId); leaf && leaf->IsLeaf() && leaf->visible) {
            auto known = tabHeights.find(nodeId);
            float height = known != tabHeights.end() ? known->second : ImGui::GetFrameHeight();
            leaf->contentTop = std::min(leaf->max.y, leaf->min.y + height);
        }
}

} // namespace qv::dock
