// The "?" in the title bar of every window that has a help page.
#include "app/app.h"

#include <cmath>

#include "core/dock.h"
#include "imgui_internal.h"
#include "platform/host.h"

namespace qv {

// Walks ImGui's own window list, draws a "?" into the title bar of each window that PageForWindow
// finds a page for, and opens that page on a click. The mark is painted straight into the window's
// draw list, not added as a widget, so hovering is worked out by hand from the mouse position. The
// walk only remembers the hovered page; the tooltip and the click are handled after it. It needs a
// valid host for the scale.
void App::DrawHelpButtons()
{
    ImGuiContext& g = *GImGui;
    const std::vector<help::Page>* pages = nullptr; // read when a window first asks: none does in the first frame
    const ImGuiStyle& style = ImGui::GetStyle();
    const float s = host->DpiScale();
    const float f = ImGui::GetFontSize();
    const float r = f / 2;
    int hoveredPage = -1; // its tooltip opens a window: not while walking the list
    for (ImGuiWindow* window : g.Windows) {
        const ImGuiWindowFlags flags = window->Flags;
        const bool popup = flags & ImGuiWindowFlags_Popup;
        // Modal popups pass this test although other popups don't; docked windows are left out.
        if (!window->WasActive || window->Hidden || window->Collapsed || (flags & ImGuiWindowFlags_NoTitleBar)
            || (flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Tooltip))
            || (popup && !(flags & ImGuiWindowFlags_Modal)) || dock::WindowDockID(window->ID))
            continue;
        std::string key = help::WindowKey(window);
        if (key == "help")
            continue;
        if (!pages)
            pages = &LoadHelpPages();
        int page = help::PageForWindow(*pages, key);
        if (page < 0)
            continue;

        const ImRect bar = window->TitleBarRect();
        float right = window->Pos.x + window->Size.x - style.FramePadding.x;
        if (window->HasCloseButton)
            right -= f + style.ItemInnerSpacing.x;
        // With the window's right edge at 500, padding 4, font size 16, spacing 4 and scale 1, a
        // close button moves right from 496 to 476, and the centre lands at 464.
        const ImVec2 centre(right - (f / 2 + 4 * s), (bar.Min.y + bar.Max.y) * 0.5f);
        const ImVec2 mouse = g.IO.MousePos;
        // Checking HoveredWindow keeps a mark covered by another window from reacting.
        const bool hovered = g.HoveredWindow == window && std::fabs(mouse.x - centre.x) <= r
            && std::fabs(mouse.y - centre.y) <= r;

        ImDrawList* list = window->DrawList;
        list->PushClipRect(bar.Min, bar.Max);
        if (hovered)
            list->AddCircleFilled(centre, r, ImGui::GetColorU32(ImGuiCol_ButtonHovered));
        const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
        list->AddCircle(centre, 0.8f * r, ink, 0, std::max(s, 1.0f));
        const ImVec2 mark = ImGui::CalcTextSize("?");
        list->AddText(ImVec2(centre.x - std::ceil(mark.x) / 2, centre.y - mark.y / 2), ink, "?");
        list->PopClipRect();

        if (hovered)
            hoveredPage = page;
    }
    if (hoveredPage >= 0) {
        const help::Page& target = (*pages)[size_t(hoveredPage)];
        ImGui::SetTooltip("Help: %s (F1)", target.title.c_str());
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            ShowHelp(target.id);
    }
}

} // namespace qv
