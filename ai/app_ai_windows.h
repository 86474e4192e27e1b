// What the AI windows share: where they open, and their status line.
#pragma once
#include <algorithm>
#include <cfloat>
#include <string>

#include "imgui.h"

namespace qv::ai {

inline constexpr ImVec4 kErrorColour(0.85f, 0.20f, 0.20f, 1.0f);

// Centred on the main viewport the first time, at width x height (already
// scaled) but within 95% of its width and 92% of its height.
inline void PlaceWindow(float width, float height, ImVec2 minimum)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(
        ImVec2(std::min(viewport->Size.x * 0.95f, width), std::min(viewport->Size.y * 0.92f, height)),
        ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(minimum, ImVec2(FLT_MAX, FLT_MAX));
}

// A status that tells of a request going or done is drawn plainly; anything
// else is a refusal or an error.
inline bool IsPlainStatus(const std::string& status)
{
    return status.starts_with("Asking") || status.starts_with("Done") || status.starts_with("Saved");
}

inline void DrawStatus(const std::string& status)
{
    if (IsPlainStatus(status)) {
        ImGui::TextWrapped("%s", status.c_str());
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
        ImGui::TextWrapped("%s", status.c_str());
        ImGui::PopStyleColor();
    }
}

} // namespace qv::ai
