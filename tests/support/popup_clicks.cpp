/*
 * Clicks a popup's button by feeding mouse events to Dear ImGui and running frames between them,
 * with the button's place worked out from the window's position, size and style.
 */
#include "tests/support/popup_clicks.h"

#include "imgui.h"
#include "imgui_internal.h"

namespace qv::test {

bool PopupShows(const char* title)
{
    ImGuiWindow* window = ImGui::FindWindowByName(title);
    return window && window->Active; // begun in the last frame
}

bool ClickPopupButton(const char* title, size_t index, const std::vector<float>& widths,
    const std::function<void()>& frame)
{
    for (int i = 0; i < 3; i++)
        frame(); // opened, placed and fitted to its contents
    if (!PopupShows(title) || index >= widths.size())
        return false;
    ImGuiWindow* window = ImGui::FindWindowByName(title);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Aims at the button's middle: with widths 80 and 100, index 1 lies at the left padding + 80 +
    // the spacing + 50.
    float x = window->Pos.x + style.WindowPadding.x + widths[index] / 2;
    for (size_t i = 0; i < index; i++)
        x += widths[i] + style.ItemSpacing.x;
    float y = window->Pos.y + window->Size.y - style.WindowPadding.y - 5; // inside the last row
    ImGuiIO& io = ImGui::GetIO();
    // Move, press and release each get a frame, so the button is hovered before it is pressed.
    io.AddMousePosEvent(x, y);
    frame();
    io.AddMouseButtonEvent(0, true);
    frame();
    io.AddMouseButtonEvent(0, false);
    frame();
    frame();
    return true;
}

} // namespace qv::test
