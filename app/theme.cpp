/*
 * Builds a whole ImGuiStyle from the theme, accent and scale settings and installs it in a single
 * assignment. ApplyUiStyle settles dark or light first, since the accent's shade depends on it,
 * and keeps both results in the globals uiDark and accentColour. SetSizes and SetColours then fill
 * a fresh style, the latter reading accentColour, so the global must be up to date before it runs.
 * The dock layer's style is changed in place along the way, which is why its separator is set anew
 * before each scaling.
 */
#include "app/theme.h"

#include <algorithm>
#include <cmath>

#include "app/fonts.h"
#include "core/dock.h"
#include "platform/desktop_theme.h"

namespace qv {

// Until ApplyUiStyle runs this holds kProductAccent as drawn in a light style: 0x5F / 255 * 0.9 =
// 0.335 and 0xB8 / 255 * 0.9 = 0.649.
ImVec4 accentColour = ImVec4(0, 0.335f, 0.649f, 1);
bool uiDark = false;

namespace {

// g is a level from 0 to 255 and isn't clamped; 39 gives 0.153 in all three channels.
ImVec4 Grey(int g)
{
    float v = static_cast<float>(g) / 255.0f;
    return ImVec4(v, v, v, 1);
}

ImVec4 WithAlpha(ImVec4 c, float alpha)
{
    c.w = alpha;
    return c;
}

// Our palette over ImGui's own dark or light colours: grey levels as
// (dark, light); "alpha 0" keeps ImGui's colour and hides it.
void SetColours(ImGuiStyle& style, bool dark)
{
    ImVec4* c = style.Colors;
    auto grey = [dark](int darkGrey, int lightGrey) { return Grey(dark ? darkGrey : lightGrey); };
    const ImVec4 accent = accentColour;

    c[ImGuiCol_Text] = grey(255, 26);
    c[ImGuiCol_TextDisabled] = grey(138, 154);
    c[ImGuiCol_WindowBg] = grey(39, 249);
    // Only the alpha is written here, so the colour itself must already have been filled in by
    // StyleColorsDark or StyleColorsLight.
    c[ImGuiCol_ChildBg].w = 0;
    c[ImGuiCol_PopupBg] = grey(44, 252);
    c[ImGuiCol_Border] = grey(58, 218);
    c[ImGuiCol_BorderShadow].w = 0;
    c[ImGuiCol_FrameBg] = grey(45, 255);
    c[ImGuiCol_FrameBgHovered] = grey(53, 240);
    c[ImGuiCol_FrameBgActive] = grey(41, 232);
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgActive] = c[ImGuiCol_TitleBgCollapsed] = c[ImGuiCol_MenuBarBg] = grey(32, 243);
    c[ImGuiCol_ScrollbarBg].w = 0;
    c[ImGuiCol_ScrollbarGrab] = grey(90, 189);
    c[ImGuiCol_ScrollbarGrabHovered] = grey(110, 168);
    c[ImGuiCol_ScrollbarGrabActive] = grey(128, 148);
    c[ImGuiCol_CheckMark] = c[ImGuiCol_SliderGrab] = c[ImGuiCol_SliderGrabActive] = accent;
    c[ImGuiCol_Button] = grey(45, 255);
    c[ImGuiCol_ButtonHovered] = grey(53, 240);
    c[ImGuiCol_ButtonActive] = grey(41, 232);
    // The header tints are see-through accent. Hovering is the faintest of the three and pressing
    // the strongest, in both palettes.
    c[ImGuiCol_Header] = WithAlpha(accent, dark ? 0.28f : 0.22f);
    c[ImGuiCol_HeaderHovered] = WithAlpha(accent, dark ? 0.20f : 0.14f);
    c[ImGuiCol_HeaderActive] = WithAlpha(accent, dark ? 0.36f : 0.30f);
    c[ImGuiCol_Separator] = grey(58, 218);
    c[ImGuiCol_SeparatorHovered] = c[ImGuiCol_SeparatorActive] = accent;
    c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ResizeGripHovered] = WithAlpha(accent, 0.6f);
    c[ImGuiCol_ResizeGripActive] = accent;
    c[ImGuiCol_InputTextCursor] = grey(255, 26);
    c[ImGuiCol_TabHovered] = grey(53, 240);
    c[ImGuiCol_Tab] = grey(32, 243);
    c[ImGuiCol_TabSelected] = grey(39, 249);
    c[ImGuiCol_TabSelectedOverline] = accent;
    c[ImGuiCol_TabDimmed] = grey(32, 243);
    c[ImGuiCol_TabDimmedSelected] = grey(39, 249);
    c[ImGuiCol_TabDimmedSelectedOverline].w = 0;
    c[ImGuiCol_TableHeaderBg] = grey(32, 243);
    c[ImGuiCol_TableBorderStrong] = c[ImGuiCol_TableBorderLight] = grey(58, 218);
    c[ImGuiCol_TableRowBg].w = 0;
    c[ImGuiCol_TableRowBgAlt] = dark ? ImVec4(1, 1, 1, 0.025f) : ImVec4(0, 0, 0, 0.02f);
    c[ImGuiCol_TextSelectedBg] = WithAlpha(accent, 0.4f);
    c[ImGuiCol_DragDropTarget] = accent;
    c[ImGuiCol_NavCursor] = accent;

    // The dock layer keeps a style of its own outside ImGuiStyle, so it needs the new accent and
    // greys here as well.
    dock::GetStyle().preview = WithAlpha(accent, 0.45f);
    dock::GetStyle().emptyBg = grey(26, 230);
}

void SetSizes(ImGuiStyle& style)
{
    style.WindowPadding = ImVec2(10, 10);
    style.WindowRounding = 8;
    style.WindowBorderSize = 1;
    style.WindowTitleAlign = ImVec2(0, 0.5f);
    style.WindowMenuButtonPosition = ImGuiDir_None;
    style.ChildRounding = 6;
    style.ChildBorderSize = 1;
    style.PopupRounding = 8;
    style.PopupBorderSize = 1;
    style.FramePadding = ImVec2(10, 5);
    style.FrameRounding = 4;
    style.FrameBorderSize = 1;
    style.ItemSpacing = ImVec2(8, 6);
    style.ItemInnerSpacing = ImVec2(6, 4);
    style.ScrollbarSize = 12;
    style.ScrollbarRounding = 6;
    style.GrabMinSize = 12;
    style.GrabRounding = 4;
    style.TabRounding = 4;
    style.TabBorderSize = 0;
    style.TabBarBorderSize = 1;
    // ApplyUiStyle multiplies this value in place. Without going back to 2 here, a second call at
    // scale 1.5 would start from 3 and grow it to 4.
    dock::GetStyle().separatorSize = 2;
}

} // namespace

ImVec4 AccentAsDrawn(uint32_t rgb, bool dark)
{
    float channel[3] = {
        static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
        static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
        static_cast<float>(rgb & 0xFF) / 255.0f,
    };
    // Dark moves each channel a quarter of the way to white, light takes a tenth off; neither can
    // leave 0 to 1. The blue 0xB8 (0.722) becomes 0.791 in dark and 0.649 in light.
    for (float& x : channel)
        x = dark ? x + (1 - x) * 0.25f : x * 0.9f;
    return ImVec4(channel[0], channel[1], channel[2], 1);
}

bool ApplyUiStyle(int theme, int accent, int defaultAccent, float dpiScale, float uiScale)
{
    // The desktop is asked only for theme 0; a value other than 0 and 2 means light.
    bool dark = theme == 2 || (theme == 0 && platform::DesktopPrefersDark());
    uiDark = dark;

    uint32_t rgb = static_cast<uint32_t>(defaultAccent) & 0xFFFFFFu;
    if (accent == 1) {
        // rgb already holds the default, so it stands when the desktop reports no accent.
        uint32_t desktop = 0;
        if (platform::DesktopAccentColour(desktop))
            rgb = desktop;
    }
    accentColour = AccentAsDrawn(rgb, dark);

    // Starts from a new style rather than the current one, whose sizes are already scaled;
    // ScaleAllSizes would multiply them again.
    ImGuiStyle style;
    if (dark)
        ImGui::StyleColorsDark(&style);
    else
        ImGui::StyleColorsLight(&style);
    SetSizes(style);
    SetColours(style, dark);

    float scale = dpiScale * uiScale;
    style.ScaleAllSizes(scale);
    // Cut to whole pixels: at DPI scale 1.5 and interface scale 1.5 the separator is 2 * 2.25 =
    // 4.5, drawn as 4.
    dock::GetStyle().separatorSize = std::trunc(dock::GetStyle().separatorSize * scale);
    style.FontSizeBase = uiFontSize;
    style._NextFrameFontSizeBase = uiFontSize; // also when replaced during a frame
    // Fonts get the two scales separately and ImGui multiplies them onto the base size, so
    // uiFontSize must stay unscaled.
    style.FontScaleMain = uiScale;
    style.FontScaleDpi = dpiScale;
    ImGui::GetStyle() = style;
    return dark;
}

int PackRgb(const ImVec4& colour)
{
    // Clamping first keeps an out-of-range channel from spilling into its neighbour's bits; 0.5
    // gives 127.5, rounded to 128. Alpha is dropped.
    auto byte = [](float x) { return static_cast<int>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    return (byte(colour.x) << 16) | (byte(colour.y) << 8) | byte(colour.z);
}

} // namespace qv
