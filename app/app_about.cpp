// The About box: the product, its release, the UI library, and the folders
// where the settings and the downloaded data are kept.
#include "app/app.h"

#include "core/product.h"
#include "core/widgets.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/host.h"
#include "platform/shell.h"

namespace qv {

namespace {

// Draws a single modal popup as part of each frame. A request flag opens it once, and from then on
// ImGui's own popup state keeps it up until Close or Escape ends it. The folder paths go through a
// small helper first, because ImGui draws UTF-8 text while a path holds the platform's own
// encoding.
std::string Utf8(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

void App::DrawAbout()
{
    // The flag is cleared at once: left set, it would open the popup again in the frame after the
    // user closed it.
    if (aboutAsked) {
        ImGui::OpenPopup("About");
        aboutAsked = false;
    }
    const float scale = host->DpiScale();
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal("About", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
        return;

    const float iconSize = 64 * scale;
    ImVec2 at = ImGui::GetCursorScreenPos();
    // Drawing through the draw list doesn't move the cursor, so the dummy reserves the icon's
    // square and the text beside it starts clear of it.
    ImGui::Dummy(ImVec2(iconSize, iconSize));
    ui::DrawNamedIcon(ImGui::GetWindowDrawList(), "quorvale", at, iconSize, IM_COL32_WHITE,
        ImGui::GetColorU32(ImGuiCol_Text));
    ImGui::SameLine();
    ImGui::BeginGroup();
    ImGui::PushFont(uiFonts.bold, ImGui::GetStyle().FontSizeBase * 1.6f);
    ImGui::TextUnformatted(kProductDisplayName);
    ImGui::PopFont();
    ImGui::Text("Release %s (%s build)", kRelease, kReleaseBuild);
    ImGui::Text("Dear ImGui %s", IMGUI_VERSION);
    ImGui::EndGroup();

    ImGui::Separator();
    ImGui::TextUnformatted("Settings");
    ImGui::TextUnformatted(Utf8(platform::SettingsFolder()).c_str());
    ImGui::TextUnformatted("Downloaded data and caches");
    ImGui::TextUnformatted(Utf8(platform::LocalFolder()).c_str());

    ImGui::Separator();
    if (ImGui::Button(kWebsite))
        platform::OpenWithShell(kWebsite);
    ImGui::SameLine();
    if (ImGui::Button("Close") || ImGui::Shortcut(ImGuiKey_Escape, ImGuiInputFlags_RouteGlobal))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace qv
