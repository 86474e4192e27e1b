/*
 * Draws one button of a wrapping row; the label's width plus the padding on both sides decides
 * whether it joins the line before it.
 */
#include "editor/flow_button.h"

#include <cmath>

#include "core/widgets.h"
#include "imgui.h"

namespace qv::ui {

bool FlowButton(bool& first, const char* label, const char* tooltip)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    if (!first)
        SameLineIfFits(std::ceil(ImGui::CalcTextSize(label, nullptr, true).x) + 2 * style.FramePadding.x);
    first = false;
    bool clicked = ImGui::SmallButton(label);
    Tooltip(tooltip);
    return clicked;
}

} // namespace qv::ui
