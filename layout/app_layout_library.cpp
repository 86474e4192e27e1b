// "Layout library": the layout files on this computer, added to the school
// with or without their front page.
#include "app/app.h"

#include <algorithm>

#include "core/dock.h"
#include "core/widgets.h"
#include "imgui.h"
#include "maintenance/icons.h"
#include "platform/host.h"

namespace qv {

// Draws the list and hands the chosen file's text to ImportLayoutFile. Closing only clears open,
// so the list, the choice and the last message are still there when the window opens again.
void App::DrawLayoutLibrary()
{
    LayoutLibraryState& s = layoutLibrary;
    if (!s.open)
        return;
    if (!IsAdministrator()) {
        s.open = false;
        return;
    }
    // The folders are read on the first drawing and when reload is set, not on every frame; the
    // scan clears the flag again.
    if (!s.listed || s.reload)
        ScanLayoutLibrary();
    const float g = host ? host->DpiScale() : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x * 0.9f, 640 * g), std::min(viewport->Size.y * 0.9f, 460 * g)),
                             ImGuiCond_Appearing);
    bool open = true;
    if (dock::Begin("Layout library###layoutlibrary", &open, ImGuiWindowFlags_NoCollapse | dock::kWindowNoDocking)) {
        icons::DrawBanner("profiles", "Layout library");
        // Leaves room under the table for two rows of controls and a line of message. The table's
        // height never goes below 60 scaled units, however small the window.
        const float below = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetTextLineHeightWithSpacing();
        const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY;
        if (ImGui::BeginTable("##library", 4, flags, ImVec2(0, std::max(ImGui::GetContentRegionAvail().y - below, 60 * g)))) {
            ImGui::TableSetupScrollFreeze(0, 1);
            ImGui::TableSetupColumn("Layout");
            ImGui::TableSetupColumn("Subjects");
            ImGui::TableSetupColumn("Sections", ImGuiTableColumnFlags_WidthFixed);
            ImGui::TableSetupColumn("Kind", ImGuiTableColumnFlags_WidthFixed);
            ImGui::TableHeadersRow();
            for (size_t i = 0; i < s.items.size(); i++) {
                const layout::LibraryItem& item = s.items[i];
                ImGui::PushID(int(i));
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                // Spanning the columns makes a click anywhere in the row choose the layout, not
                // just one on its name.
                if (ImGui::Selectable(item.name.c_str(), s.selected == int(i), ImGuiSelectableFlags_SpanAllColumns))
                    s.selected = int(i);
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(item.subjects.c_str());
                ImGui::TableNextColumn();
                ImGui::Text("%d", item.sections);
                ImGui::TableNextColumn();
                // An own advanced landscape layout reads "Advanced, landscape, yours".
                std::string kind = item.advanced ? "Advanced" : "Normal";
                if (item.landscape)
                    kind += ", landscape";
                if (item.own)
                    kind += ", yours";
                ImGui::TextUnformatted(kind.c_str());
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
        const bool chosen = s.selected >= 0 && s.selected < int(s.items.size());
        // Nothing can be added during a check for new layouts or while another import runs, which
        // ImportLayoutFile would refuse anyway.
        ImGui::BeginDisabled(!chosen || s.busy || layoutImport.active);
        if (ImGui::Button("Add to the school") && chosen) {
            const layout::LibraryItem& item = s.items[size_t(s.selected)];
            // Set before the call, because ImportLayoutFile may answer at once and this text must
            // not cover its message.
            s.message = "Adding " + item.name + "...";
            // The name shown in the list is passed along, so the layout is added under that, once
            // cleaned, rather than under the name in its file. The answer goes to the layouts
            // window as well.
            ImportLayoutFile(item.text, [this](bool, const std::string& message) {
                layoutLibrary.message = message;
                layoutsWindow.message = message;
            }, s.keepFrontPage, item.name);
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::Checkbox("Keep the front page", &s.keepFrontPage);
        ImGui::SameLine();
        ImGui::BeginDisabled(s.busy);
        // An asked check runs even if the settings already note one for today.
        if (ImGui::Button("Check for new layouts"))
            CheckLayoutLibrary(true);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Close"))
            open = false;
        if (!s.message.empty())
            ImGui::TextWrapped("%s", s.message.c_str());
    }
    dock::End();
    if (!open)
        s.open = false;
}

} // namespace qv
