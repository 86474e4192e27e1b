/*
 * Paints the banner and the button by hand through Dear ImGui's draw list, while the form labels
 * are ordinary ImGui text placed by moving the cursor. ScreenBanner and BigButton measure their
 * text with the font they draw it in, so that it can be centred. FormRows keeps its columns in
 * step by deriving both from the window padding, labelWidth and scale. The calls belong inside an
 * open ImGui window and act on the current one.
 */
#include "core/screen_widgets.h"

#include <algorithm>
#include <cmath>

#include "core/widgets.h"
#include "imgui_internal.h"

namespace qv::ui {

namespace {

ImU32 Opaque(int rgb)
{
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
}

} // namespace

void ScreenBanner(const char* icon, const char* title, ImFont* bold, float scale)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* list = window->DrawList;
    // The window's corner, not the cursor: padding and scrolling don't shift the banner.
    ImVec2 top = window->Pos;
    float height = 48 * scale;
    ImVec2 end(top.x + window->Size.x, top.y + height);
    ImU32 black = IM_COL32(0, 0, 0, 255);
    ImU32 colour = Opaque(NamedIconColour(icon));
    // The corners run clockwise from the upper left, so black is on the left and the colour on the
    // right.
    list->AddRectFilledMultiColor(top, end, black, colour, colour, black);

    float iconSize = 40 * scale;
    DrawNamedIcon(list, icon, ImVec2(top.x + 4 * scale, top.y + 4 * scale), iconSize, IM_COL32_WHITE, IM_COL32_WHITE);

    ImFont* font = bold ? bold : ImGui::GetFont();
    float size = ImGui::GetFontSize() * 1.45f;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, title);
    list->AddText(font, size, ImVec2(top.x + 52 * scale, std::floor(top.y + (height - extent.y) * 0.5f)),
        IM_COL32_WHITE, title);

    // Drawing through the list doesn't move ImGui's cursor, so without this the next item would be
    // laid out over the banner.
    ImGui::SetCursorScreenPos(ImVec2(top.x + ImGui::GetStyle().WindowPadding.x, top.y + 56 * scale));
}

bool BigButton(const char* id, const char* icon, const char* label, ImVec2 size, ImFont* font, float scale,
    bool selected, bool enabled)
{
    // The pushed id lets all buttons share the name "##b". The item queries must directly follow
    // the button, since they refer to the last item submitted.
    ImGui::PushID(id);
    bool pressed = ImGui::InvisibleButton("##b", size);
    bool hovered = ImGui::IsItemHovered();
    bool held = ImGui::IsItemActive();
    ImGui::PopID();

    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Selection outranks holding and hovering; a disabled button shows no reaction to the mouse.
    ImGuiCol fill = selected            ? ImGuiCol_HeaderActive
        : held && enabled               ? ImGuiCol_ButtonActive
        : hovered && enabled            ? ImGuiCol_ButtonHovered
                                        : ImGuiCol_Button;
    float rounding = 4 * scale;
    list->AddRectFilled(min, max, ImGui::GetColorU32(fill), rounding);
    list->AddRect(min, max, ImGui::GetColorU32(selected ? ImGuiCol_CheckMark : ImGuiCol_Border), rounding);

    ImFont* labelFont = font ? font : ImGui::GetFont();
    float fontSize = ImGui::GetFontSize();
    bool hasLabel = label && label[0];
    bool hasIcon = icon && icon[0];
    float iconSize = std::min(18 * scale, size.y - 8 * scale);
    ImVec2 text = hasLabel ? labelFont->CalcTextSizeA(fontSize, FLT_MAX, 0, label) : ImVec2(0, 0);
    float gap = hasIcon && hasLabel ? 6 * scale : 0;
    float group = (hasIcon ? iconSize : 0) + gap + text.x;
    // Centres icon, gap and text as one group: 18 + 6 + 76 in a button 200 wide starts 50 from its
    // left. Rounding down keeps the text on whole pixels.
    float x = std::floor(min.x + (size.x - group) * 0.5f);
    float alpha = enabled ? 1.0f : 0.4f;
    ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text, alpha);
    if (hasIcon) {
        ImVec2 at(x, std::floor(min.y + (size.y - iconSize) * 0.5f));
        DrawNamedIcon(list, icon, at, iconSize, IM_COL32(255, 255, 255, int(255 * alpha)), ink);
        x += iconSize + gap;
    }
    if (hasLabel)
        list->AddText(labelFont, fontSize, ImVec2(x, std::floor(min.y + (size.y - text.y) * 0.5f)), ink, label);
    // A disabled button still takes the click, but doesn't report it.
    return pressed && enabled;
}

void FormRows::Label(const char* text) const
{
    ImFont* font = bold ? bold : ImGui::GetFont();
    float width = std::ceil(font->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0, text).x);
    float padding = ImGui::GetStyle().WindowPadding.x;
    // Sets the left edge so that the text ends at the column's right edge: with padding 8, scale 1
    // and a text 50 wide it runs from 44 to 94, and the field starts at 100. A wider text extends
    // to the left.
    ImGui::SetCursorPosX(padding + labelWidth * scale - width);
    ImGui::AlignTextToFramePadding();
    ImGui::PushFont(font, 0);
    ImGui::TextUnformatted(text);
    ImGui::PopFont();
    ImGui::SameLine(FieldX());
}

void FormRows::InlineLabel(const char* text) const
{
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::PushFont(bold, 0);
    ImGui::TextUnformatted(text);
    ImGui::PopFont();
    ImGui::SameLine();
}

float FormRows::FieldX() const
{
    return ImGui::GetStyle().WindowPadding.x + (labelWidth + 6) * scale;
}

} // namespace qv::ui
