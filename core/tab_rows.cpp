/*
 * Gathers tabs between BeginTabRows and EndTabRows, then lays them out, draws them and reads the
 * mouse in one go, since shrinking needs every width first. The calls share one file-wide bar, so
 * they must come in that order, in one window, with no second bar begun before the first has
 * ended. The scroll offset and the last selected tab outlive the frame in the window's state
 * storage, under the bar's id. Clicks and drags are only reported; reordering is left to the
 * caller.
 */
#define IMGUI_DEFINE_MATH_OPERATORS // ImVec2 arithmetic, before imgui.h comes in
#include "core/tab_rows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "imgui_internal.h"

namespace qv::ui {

bool wrapTabRows = true;

TabRowsLayout LayOutTabRows(const std::vector<float>& widths, float room, bool wrap, float minWidth, float spacing)
{
    TabRowsLayout layout;
    layout.tabs.resize(widths.size());
    room = std::max(room, 1.0f);
    if (wrap) {
        float x = 0;
        int row = 0;
        for (size_t i = 0; i < widths.size(); i++) {
            float w = std::min(widths[i], room);
            // With room 100 and spacing 4, widths 60, 50 and 40 put 60 at x 0; 64 + 50 passes 100,
            // so 50 opens row 1; 54 + 40 is 94 and stays there. The gap is added after the width
            // is recorded, so a row's trailing gap never counts.
            if (x > 0 && x + w > room) {
                row++;
                x = 0;
            }
            layout.tabs[i] = TabPlace{row, x, w};
            x += w;
            layout.width = std::max(layout.width, x);
            x += spacing;
        }
        layout.rows = row + 1;
        return layout;
    }

    // The empty case is apart because size() - 1 would wrap round to a huge unsigned number.
    float gaps = widths.empty() ? 0 : spacing * static_cast<float>(widths.size() - 1);
    float natural = gaps;
    for (float w : widths)
        natural += w;
    // One height for every tab above it: the highest that fits, found by
    // halving (the widths are pixels, so thirty steps are plenty).
    float level = 0;
    for (float w : widths)
        level = std::max(level, w);
    if (natural > room) {
        // The row's width with the tabs cut to cap, though none below minWidth; a tab already
        // narrower than minWidth keeps its own width.
        auto total = [&](float cap) {
            float sum = gaps;
            for (float w : widths)
                sum += std::min(w, std::max(cap, std::min(w, minWidth)));
            return sum;
        };
        // The total never falls as cap rises, so low stays on the side that fits. Widths 100, 60
        // and 20 with no gaps in a room of 150 end near a cap of 70: 70 + 60 + 20. When even the
        // minimum widths don't fit, low stays 0 and the tabs end at their minimum.
        float low = 0;
        float high = level;
        for (int step = 0; step < 30; step++) {
            float mid = (low + high) * 0.5f;
            (total(mid) <= room ? low : high) = mid;
        }
        level = low;
        layout.overflow = total(level) > room + 0.5f;
    }
    float x = 0;
    for (size_t i = 0; i < widths.size(); i++) {
        float w = std::floor(std::min(widths[i], std::max(level, std::min(widths[i], minWidth))));
        layout.tabs[i] = TabPlace{0, x, w};
        x += w;
        layout.width = x;
        x += spacing;
    }
    return layout;
}

namespace {

struct Item {
    // A copy, so the caller's text may change before EndTabRows; open is kept as a bare pointer
    // and must stay valid until then.
    std::string label;
    bool selected = false;
    bool* open = nullptr;
};

// The bar being given its tabs: only one at a time.
struct Bar {
    ImGuiID id = 0;
    TabRowsFlags flags = 0;
    ImVec2 origin;
    float width = 0;
    std::vector<Item> items;
};
Bar bar;

void DrawOverline(ImDrawList* list, const ImRect& bb, ImU32 colour)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    float dpi = GImGui->CurrentDpiScale;
    ImVec2 tl = bb.GetTL() + ImVec2(0, dpi);
    ImVec2 tr = bb.GetTR() + ImVec2(0, dpi);
    if (style.TabRounding > 0) {
        float r = style.TabRounding;
        // Angles count in twelfths of a turn, clockwise from the right, so 9 is straight up: one
        // arc rises round the left corner, the other falls round the right, and the path joins
        // them with the straight top.
        list->PathArcToFast(tl + ImVec2(r, r), r, 7, 9);
        list->PathArcToFast(tr + ImVec2(-r, r), r, 9, 11);
        list->PathStroke(colour, 0, style.TabBarOverlineSize);
    } else {
        list->AddLine(tl - ImVec2(0.5f, 0.5f), tr - ImVec2(0.5f, 0.5f), colour, style.TabBarOverlineSize);
    }
}

} // namespace

void BeginTabRows(const char* id, TabRowsFlags flags, float width)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    bar.id = window->GetID(id);
    bar.flags = flags;
    bar.origin = window->DC.CursorPos;
    bar.width = width > 0 ? width : ImGui::GetContentRegionAvail().x;
    bar.items.clear();
}

void TabRowsItem(const char* label, bool selected, bool* open)
{
    bar.items.push_back(Item{label, selected, open});
}

TabRowsResult EndTabRows()
{
    ImGuiContext& g = *GImGui;
    ImGuiWindow* window = g.CurrentWindow;
    const ImGuiStyle& style = g.Style;
    TabRowsResult result;
    float height = ImGui::GetFrameHeight();
    float rowGap = std::floor(style.ItemInnerSpacing.y * 0.5f);
    bool dimmed = (bar.flags & TabRowsFlags_Dimmed) != 0;

    std::vector<float> widths;
    for (const Item& item : bar.items)
        widths.push_back(ImGui::TabItemCalcSize(item.label.c_str(), item.open != nullptr).x);
    float room = bar.width;
    TabRowsLayout layout = LayOutTabRows(widths, room, wrapTabRows, style.TabMinWidthShrink, style.ItemInnerSpacing.x);
    float arrow = std::floor(height * 0.8f);
    // Only an unwrapped row overflows. It is laid out again in what two arrow buttons leave.
    if (layout.overflow) {
        room = std::max(1.0f, bar.width - arrow * 2);
        layout = LayOutTabRows(widths, room, false, style.TabMinWidthShrink, style.ItemInnerSpacing.x);
    }

    // The ids below hang from the bar's, so equal labels in two bars don't clash; within one bar
    // labels must differ, by a ## suffix if need be.
    ImGui::PushOverrideID(bar.id);
    ImGuiStorage* storage = ImGui::GetStateStorage();
    ImGuiID scrollKey = ImGui::GetID("##scroll");
    ImGuiID shownKey = ImGui::GetID("##selected");
    float scroll = layout.overflow ? storage->GetFloat(scrollKey) : 0;
    std::vector<ImGuiID> ids;
    for (const Item& item : bar.items)
        ids.push_back(ImGui::GetID(item.label.c_str()));

    // A newly selected tab scrolls into view.
    for (size_t i = 0; i < bar.items.size(); i++)
        if (bar.items[i].selected && static_cast<ImGuiID>(storage->GetInt(shownKey)) != ids[i]) {
            // Done only when the selection changes, so the user can scroll the selected tab out of
            // sight afterwards. For a tab at 300, 80 wide, in a room of 200, scroll is held to
            // 180..300: from 0 it moves to 180, just enough.
            storage->SetInt(shownKey, static_cast<int>(ids[i]));
            const TabPlace& p = layout.tabs[i];
            scroll = std::clamp(scroll, p.x + p.width - room, p.x);
        }
    scroll = std::clamp(scroll, 0.0f, std::max(0.0f, layout.width - room));

    float barHeight = height * static_cast<float>(layout.rows) + rowGap * static_cast<float>(layout.rows - 1);
    ImRect barRect(bar.origin, bar.origin + ImVec2(bar.width, barHeight));
    if (layout.overflow)
        ImGui::PushClipRect(barRect.Min, ImVec2(barRect.Min.x + room, barRect.Max.y), true);

    auto rectOf = [&](size_t i) {
        const TabPlace& p = layout.tabs[i];
        ImVec2 min(bar.origin.x + p.x - scroll, bar.origin.y + static_cast<float>(p.row) * (height + rowGap));
        return ImRect(min, min + ImVec2(p.width, height));
    };
    for (size_t i = 0; i < bar.items.size(); i++) {
        Item& item = bar.items[i];
        ImRect bb = rectOf(i);
        ImGuiID id = ids[i];
        if (!ImGui::ItemAdd(bb, id))
            continue;
        bool hovered = false;
        bool held = false;
        // Pressed as the mouse goes down, so a drag starts with its tab already reported as
        // clicked; AllowOverlap lets the close button on top take the mouse.
        if (ImGui::ButtonBehavior(bb, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick | ImGuiButtonFlags_AllowOverlap))
            result.clicked = static_cast<int>(i);

        if (held && ImGui::IsMouseDragging(0)) {
            ImVec2 mouse = g.IO.MousePos;
            float off = height * 0.5f;
            if (mouse.y < barRect.Min.y - off || mouse.y > barRect.Max.y + off || mouse.x < barRect.Min.x - height
                || mouse.x > barRect.Max.x + height) {
                result.pulledOut = static_cast<int>(i);
            } else if (!bb.Contains(mouse) && (g.IO.MouseDelta.x != 0 || g.IO.MouseDelta.y != 0)) {
                // Asked only while the mouse moves: after the caller reorders tabs of unequal
                // width, another may lie under a still mouse, and the two would swap back and
                // forth each frame. The tab stays held through the move because its id comes from
                // its label, not its place.
                for (size_t j = 0; j < bar.items.size(); j++)
                    if (j != i && rectOf(j).Contains(mouse)) {
                        result.moveFrom = static_cast<int>(i);
                        result.moveTo = static_cast<int>(j);
                    }
            }
        }

        ImDrawList* list = window->DrawList;
        ImGuiCol colour = held || hovered ? ImGuiCol_TabHovered
            : item.selected               ? (dimmed ? ImGuiCol_TabDimmedSelected : ImGuiCol_TabSelected)
                                          : (dimmed ? ImGuiCol_TabDimmed : ImGuiCol_Tab);
        ImGui::TabItemBackground(list, bb, 0, ImGui::GetColorU32(colour));
        if (item.selected && (bar.flags & TabRowsFlags_Overline) && style.TabBarOverlineSize > 0)
            DrawOverline(list, bb, ImGui::GetColorU32(dimmed ? ImGuiCol_TabDimmedSelectedOverline : ImGuiCol_TabSelectedOverline));
        ImGuiID closeId = item.open ? ImGui::GetIDWithSeed("#CLOSE", nullptr, id) : 0;
        bool closed = false;
        bool clipped = false;
        ImGui::TabItemLabelAndCloseButton(list, bb, ImGuiTabItemFlags_NoCloseWithMiddleMouseButton, style.FramePadding,
            item.label.c_str(), id, closeId, item.selected, &closed, &clipped);
        if (closed && item.open)
            *item.open = false;
        if (clipped && g.HoveredId == id && !held)
            ImGui::SetItemTooltip("%.*s", static_cast<int>(ImGui::FindRenderedTextEnd(item.label.c_str()) - item.label.c_str()),
                item.label.c_str());
    }
    if (layout.overflow)
        ImGui::PopClipRect();

    if (style.TabBarBorderSize > 0) {
        ImU32 line = ImGui::GetColorU32(dimmed ? ImGuiCol_TabDimmedSelected : ImGuiCol_TabSelected);
        window->DrawList->AddRectFilled(ImVec2(barRect.Min.x, barRect.Max.y - style.TabBarBorderSize), barRect.Max, line);
    }

    if (layout.overflow) {
        // Scrolling buttons at the right end, repeating while held.
        float step = std::max(height * 3, room * 0.25f);
        ImGui::SetCursorScreenPos(ImVec2(barRect.Min.x + room, barRect.Min.y));
        ImGui::PushItemFlag(ImGuiItemFlags_ButtonRepeat, true);
        if (ImGui::ArrowButtonEx("##left", ImGuiDir_Left, ImVec2(arrow, height)))
            scroll -= step;
        ImGui::SameLine(0, 0);
        if (ImGui::ArrowButtonEx("##right", ImGuiDir_Right, ImVec2(arrow, height)))
            scroll += step;
        ImGui::PopItemFlag();
        // The tabs are already drawn, so an arrow's step shows from the next frame. Nothing is
        // stored while the row fits, which leaves the old offset for when it overflows again.
        storage->SetFloat(scrollKey, std::clamp(scroll, 0.0f, std::max(0.0f, layout.width - room)));
    }
    ImGui::PopID();

    // The arrows moved the cursor; going back to the origin makes the bar take the same space with
    // or without them.
    window->DC.CursorPos = bar.origin;
    ImGui::ItemSize(ImVec2(bar.width, barHeight));
    result.height = barHeight;
    bar.items.clear();
    return result;
}

} // namespace qv::ui
