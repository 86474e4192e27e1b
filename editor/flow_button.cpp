#include "editor/flow_button.h"

#include <cmath>

#include "core/widgets.h"
#include "imgui.h"

namespace qv::ui {

bool FlowButton(bool& first, const char* label, const char* tooltip)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    if (!first) {
        // The cursor is at the start of the next line: the content's right
        // edge is as far from it as the room left.
        float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
        float width = std::ceil(ImGui::CalcTextSize(label, nullptr, true).x) + 2 * style.FramePadding.x;
        if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width < right)
            ImGui::SameLine();
    }
    first = false;
    bool clicked = ImGui::SmallButton(label);
    Tooltip(tooltip);
    return clicked;
}

} // namespace qv::ui
