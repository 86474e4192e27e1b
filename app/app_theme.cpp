#include "app/app.h"
#include "app/theme.h"
#include "platform/host.h"

namespace qv {

void App::ApplyTheme()
{
    bool dark = ApplyUiStyle(settings.theme, settings.accent, kProductAccent, host->DpiScale(), settings.ui_scale);
    darkInterface = dark;
    host->SetDarkTitleBar(dark);
    // The title bar takes the interface's own background, text and border.
    const ImVec4* colours = ImGui::GetStyle().Colors;
    host->SetTitleBarColours(PackRgb(colours[ImGuiCol_WindowBg]), PackRgb(colours[ImGuiCol_Text]),
        PackRgb(colours[ImGuiCol_Border]));
    themeChanged = false;
}

} // namespace qv
