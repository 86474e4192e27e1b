// The popup the tutorial window shows when its tutorial ends: it may close,
// or stay for the teacher to look round.
#include "app/app.h"

#include <algorithm>

#include "core/widgets.h"
#include "imgui.h"
#include "platform/host.h"

namespace qv {

void App::DrawTutorialFinishedPopup()
{
    if (tutorialFinishedPending) {
        ImGui::OpenPopup("Tutorial finished");
        tutorialFinishedPending = false;
    }
    if (!ImGui::BeginPopupModal("Tutorial finished", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    ImGui::TextUnformatted("This window is the demonstration school, opened to show the tutorial.");
    ImGui::TextUnformatted("Your own reports are in the other window, as you left them. Nothing done here is kept.");
    // Both the same width, at least the longer label's.
    const float width = std::max(ui::ButtonWidth("Close this window", 150.0f * (host ? host->DpiScale() : 1.0f)),
        ui::ButtonWidth("Stay and look round"));
    if (ImGui::Button("Close this window", ImVec2(width, 0))) {
        ImGui::CloseCurrentPopup();
        if (host)
            host->RequestClose();
    }
    ImGui::SameLine();
    if (ImGui::Button("Stay and look round", ImVec2(width, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace qv
