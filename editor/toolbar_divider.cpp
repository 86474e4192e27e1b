/*
 * Draws a line in the separator colour over the middle 70 percent of the height, then reserves the
 * room with a dummy item, because draw-list lines take no layout space.
 */
#include "editor/toolbar_divider.h"

#include "imgui.h"

namespace qv::ui {

void ToolbarDivider(float height)
{
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The style's alpha is already in the colour.
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Separator);
    if ((colour & IM_COL32_A_MASK) != 0) {
        const float x = at.x + 3.0f + 0.5f;
        ImGui::GetWindowDrawList()->AddLine(ImVec2(x, at.y + height * 0.15f + 0.5f),
            ImVec2(x, at.y + height * 0.85f + 0.5f), colour, 2.0f);
    }
    ImGui::Dummy(ImVec2(6.0f, height));
    ImGui::SameLine();
}

} // namespace qv::ui
