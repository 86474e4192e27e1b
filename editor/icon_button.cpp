/*
 * Lays an invisible ImGui button for the click and hover, then paints the background and the icon
 * over its square by hand.
 */
#include "editor/icon_button.h"

#include "core/controls_map.h"
#include "core/widgets.h"

namespace qv::ui {

bool IconButton(const char* id, const char* icon, const char* tooltip, float size, bool enabled, bool selected)
{
    ImGui::PushID(id);
    ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::BeginDisabled(!enabled);
    tutorial::NameNextControl(id); // its label "##i" isn't readable
    bool clicked = ImGui::InvisibleButton("##i", ImVec2(size, size));
    bool hovered = ImGui::IsItemHovered();
    ImGui::EndDisabled();
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImVec2 max(min.x + size, min.y + size);
    if (enabled && (hovered || selected))
        list->AddRectFilled(min, max, ImGui::GetColorU32(selected ? ImGuiCol_HeaderActive : ImGuiCol_ButtonHovered), 3);
    // Read after EndDisabled has put the style's alpha back, so a disabled icon is faded once, by
    // 0.35, and not twice.
    float alpha = (enabled ? 1.0f : 0.35f) * ImGui::GetStyle().Alpha;
    ImU32 tint = ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, alpha));
    ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    text.w *= alpha;
    // A margin of 12% on each side: size 25 gives an inset of 3 and an icon of 19.
    float inset = size * 0.12f;
    DrawNamedIcon(list, icon, ImVec2(min.x + inset, min.y + inset), size - 2 * inset, tint,
        ImGui::ColorConvertFloat4ToU32(text));
    ImGui::PopID();
    Tooltip(tooltip);
    return clicked && enabled;
}

} // namespace qv::ui
