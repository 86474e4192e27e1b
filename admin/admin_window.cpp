/*
 * Draws the shared frame of the administration windows, the answer row of their delete popups and
 * the labels of their forms. A caller makes an AdminWindow with the display scale, calls Begin,
 * draws its panes and buttons, then calls End. Begin also leaves the pane widths and the reserved
 * height in the object for the caller's layout.
 */
#include "admin/admin_window.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/dock.h"

namespace qv::ui {

bool AdminWindow::Begin(const char* title, bool* open, float w, float h, float listWidth)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, w * scale), std::min(viewport->Size.y * 0.92f, h * scale)),
        ImGuiCond_Appearing);
    panes.listWidth = listWidth;
    panes.formWidth = 2 * buttonWidth + style.ItemSpacing.x;
    panes.Constrain(380 * scale, 600 * scale);
    // dock::End is called here as well when the window isn't drawn, so a caller that gets false
    // must not call End again.
    if (!dock::Begin(title, open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        dock::End();
        return false;
    }
    reserve = panes.Arrange(1);
    return true;
}

void AdminWindow::End() { dock::End(); }

float AdminWindow::ButtonsWidth(int n, const char* label) const
{
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // A label adds a gap of its own. Three buttons of 100 with a spacing of 8 need 316; with a
    // label, 324 plus its text. The max keeps the gaps at 0 when n is 0.
    const int gaps = std::max(0, label ? n : n - 1);
    float width = float(n) * buttonWidth + float(gaps) * spacing;
    if (label)
        width += ImGui::CalcTextSize(label, nullptr, true).x;
    return width;
}

DeleteAnswer DeletePopupButtons(bool mayDelete, float width)
{
    DeleteAnswer answer = DeleteAnswer::None;
    if (ImGui::Button("Hide it", ImVec2(width, 0)))
        answer = DeleteAnswer::HideIt;
    ImGui::SameLine();
    ImGui::BeginDisabled(!mayDelete);
    if (ImGui::Button("Delete", ImVec2(width, 0)))
        answer = DeleteAnswer::Delete;
    ImGui::EndDisabled();
    ImGui::SameLine();
    // Tested last, so Escape overrides a button pressed in the same frame; the false ignores key
    // repeat while it is held down.
    if (ImGui::Button("Cancel", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        answer = DeleteAnswer::Cancel;
    return answer;
}

float LabelWidth(const char* text)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    float width = ImGui::GetFontSize() + style.FramePadding.y * 2 + style.ItemInnerSpacing.x;
    if (text)
        width += std::ceil(ImGui::CalcTextSize(text, nullptr, true).x);
    return width;
}

void FormLabel(const char* label, float x)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(x);
    // A tiny negative width makes ImGui stretch the next item to the right edge, and it applies to
    // that one item only.
    ImGui::SetNextItemWidth(-FLT_MIN);
}

} // namespace qv::ui
