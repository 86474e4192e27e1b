// The frame-time overlay in the top right corner, while the settings ask
// for it: frames a second, the last frame's time and the last 120 frames.
#include "app/app.h"

#include "core/widgets.h"
#include "imgui.h"
#include "platform/host.h"

namespace qv {

void App::DrawPerformanceOverlay()
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImVec2 corner(viewport->WorkPos.x + viewport->WorkSize.x - 12.0f, viewport->WorkPos.y + 12.0f);
    ImGui::SetNextWindowPos(corner, ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize
        | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing
        | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    if (ui::Window w{"##performance", nullptr, flags}) {
        ImGui::Text("%.0f fps  |  UI %.2f ms", static_cast<double>(ImGui::GetIO().Framerate), lastFrameMs);
        // Oldest first: the ring's next slot is its oldest entry.
        int offset = static_cast<int>(frameCount % frameTimes.size());
        float scale = host ? host->DpiScale() : 1.0f;
        ImGui::PlotLines("##ms", frameTimes.data(), static_cast<int>(frameTimes.size()), offset,
            nullptr, 0.0f, 4.0f, ImVec2(180.0f * scale, 32.0f * scale));
        ImGui::TextUnformatted(settings.continuous_redraw ? "Redrawing continuously" : "Redraws only on change");
    }
}

} // namespace qv
