/*
 * Wraps ImGui calls for windows, icons, menu items, combo boxes and rows of controls, and works
 * out the layout sums they need. Nearly everything acts on ImGui's current window, so it belongs
 * between that window's begin and end; the size constraint is set before the window begins. Icons
 * are reached through a table of function pointers and a label lookup, both empty at start, and
 * each pointer is tested before it is called. The list-and-form layout remembers between calls
 * whether its parts are stacked, so that is decided before the form is placed.
 */
#include "core/widgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "core/controls_map.h"
#include "core/dock.h"
#include "imgui_internal.h"

namespace qv::ui {

Window::Window(const char* title, bool* open, ImGuiWindowFlags flags, ImVec2 firstSize)
{
    // Applies to the next window begun, so it must come before Begin. The condition leaves a
    // window alone once it has a remembered size.
    if (firstSize.x > 0 || firstSize.y > 0) ImGui::SetNextWindowSize(firstSize, ImGuiCond_FirstUseEver);
    shown_ = dock::Begin(title, open, flags);
}

Window::~Window()
{
    // Runs whatever shown_ says, since each Begin needs its End.
    dock::End();
}

LabelIconFunction labelIcon = nullptr;
IconRegistryAccess iconRegistry;

bool DrawNamedIcon(ImDrawList* list, const std::string& name, ImVec2 min, float size, ImU32 pictureTint,
    ImU32 glyphColour)
{
    // A name that is registered but has no valid texture falls through to the glyph below.
    if (iconRegistry.has && iconRegistry.texture && iconRegistry.has(name)) {
        ImTextureID texture = iconRegistry.texture(name);
        if (texture != ImTextureID_Invalid) {
            list->AddImage(ImTextureRef(texture), min, ImVec2(min.x + size, min.y + size), ImVec2(0, 0), ImVec2(1, 1),
                pictureTint);
            return true;
        }
    }
    const char* glyph = iconRegistry.glyph ? iconRegistry.glyph(name) : nullptr;
    if (!glyph)
        return false;
    // The glyph's own ink is centred in the square, whatever offset the
    // icon font was merged with.
    ImFont* font = ImGui::GetFont();
    unsigned int codePoint = 0;
    // Only the first character of glyph is measured. It is looked up without a fallback, so a font
    // lacking it makes the function return false instead of drawing a substitute sign.
    ImTextCharFromUtf8(&codePoint, glyph, nullptr);
    const ImFontGlyph* g = font->GetFontBaked(size)->FindGlyphNoFallback(static_cast<ImWchar>(codePoint));
    if (!g)
        return false;
    // With size 16 and ink from X0 1 to X1 13, the offset is (16 - 12) / 2 - 1 = 1: the ink starts
    // 2 pixels in and leaves 2 on the far side. Rounding down keeps the glyph on whole pixels.
    ImVec2 at(std::floor(min.x + (size - (g->X1 - g->X0)) * 0.5f - g->X0),
        std::floor(min.y + (size - (g->Y1 - g->Y0)) * 0.5f - g->Y0));
    list->AddText(font, size, at, glyphColour, glyph);
    return true;
}

int NamedIconColour(const std::string& name)
{
    return iconRegistry.colour ? iconRegistry.colour(name) : 0xC0C0C0;
}

void Tooltip(const char* text)
{
    if (text && text[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text);
}

bool IconMenuItem(const char* glyph, const char* label, const char* shortcut, bool selected, bool enabled)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // A menu bar lays its items out horizontally, so its entries keep the plain form without a
    // picture.
    const char* name = labelIcon && window->DC.LayoutType == ImGuiLayoutType_Vertical ? labelIcon(label) : nullptr;
    if (!name || !iconRegistry.has || !iconRegistry.has(name))
        return ImGui::MenuItemEx(label, glyph, shortcut, selected, enabled);

    // Blanks as the icon text make the menu's icon column wide enough for a
    // picture one font size square.
    float blank = std::max(1.0f, std::ceil(ImGui::CalcTextSize(" ").x));
    // At font size 16 with blanks 4 wide this gives 5 blanks, 20 pixels; the extra one makes up
    // for the fraction the cast drops.
    int blanks = static_cast<int>(ImGui::GetFontSize() / blank) + 1;
    std::string room(static_cast<size_t>(blanks), ' ');

    // Taken before the item is submitted, because that moves the cursor on.
    ImVec2 pos = window->DC.CursorPos; // where the item's text starts
    bool clicked = ImGui::MenuItemEx(label, room.c_str(), shortcut, selected, enabled);
    ImTextureID texture = iconRegistry.texture ? iconRegistry.texture(name) : ImTextureID_Invalid;
    if (texture != ImTextureID_Invalid && ImGui::IsItemVisible()) {
        float size = ImGui::GetFontSize();
        ImVec2 min(pos.x + window->DC.MenuColumns.OffsetIcon, pos.y);
        float alpha = (enabled ? 1.0f : 0.4f) * ImGui::GetStyle().Alpha;
        window->DrawList->AddImage(ImTextureRef(texture), min, ImVec2(min.x + size, min.y + size), ImVec2(0, 0),
            ImVec2(1, 1), ImGui::GetColorU32(ImVec4(1, 1, 1, alpha)));
    }
    return clicked;
}

void CenteredText(const char* text)
{
    float width = text ? ImGui::CalcTextSize(text).x : 0;
    float room = ImGui::GetContentRegionAvail().x;
    // Text wider than the room starts at the cursor, as a negative offset would push it off to the
    // left. With room 200 and width 80 it moves 60.
    if (width < room)
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (room - width) * 0.5f);
    ImGui::Text("%s", text ? text : "");
}

bool BeginCombo(const char* label, const char* preview, ImGuiComboFlags flags)
{
    // The note is set just before the combo and cleared right after it, so it can't be taken for a
    // later one. The result is held meanwhile; when it is true the caller still owes
    // ImGui::EndCombo.
    tutorial::NoteNextCombo(label, preview, flags);
    const bool open = ImGui::BeginCombo(label, preview, flags);
    tutorial::NoteNextCombo(nullptr, nullptr, 0);
    return open;
}

bool Combo(const char* label, int* current, const char* const items[], int count, int heightInItems)
{
    // An index outside the list, such as -1 for no choice, must not be used to read items.
    const char* shown = *current >= 0 && *current < count ? items[*current] : nullptr;
    tutorial::NoteNextCombo(label, shown, 0);
    const bool changed = ImGui::Combo(label, current, items, count, heightInItems);
    tutorial::NoteNextCombo(nullptr, nullptr, 0);
    return changed;
}

float ButtonWidth(const char* label, float minimum)
{
    // The true argument leaves out what follows "##". A label 41.3 wide with padding 4 gives 42 +
    // 8 = 50.
    float width = std::ceil(ImGui::CalcTextSize(label, nullptr, true).x) + ImGui::GetStyle().FramePadding.x * 2;
    return std::max(width, minimum);
}

bool SameLineIfFits(float width)
{
    // The cursor is at the start of the next line: the content's right edge
    // is as far from it as the room left. A row shared out to the pixel fits.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    // With the edge at 300, the last item ending at 200 and spacing 8, a width of 92 fits and 93
    // doesn't. The half pixel absorbs rounding.
    if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width > right + 0.5f)
        return false;
    ImGui::SameLine();
    return true;
}

bool WrappedSelectable(const char* text, bool selected, ImGuiSelectableFlags flags)
{
    // ImGui's own selectable keeps its label on one line, cut at the edge.
    const float room = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 size = ImGui::CalcTextSize(text, nullptr, false, room);
    // Kept for the text drawn later, since the selectable moves the cursor. Drawing after it puts
    // the words on top of its highlight.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Its words as the label's hidden part: the row draws none of its own.
    const bool clicked = ImGui::Selectable((std::string("##") + text).c_str(), selected, flags, ImVec2(room, size.y));
    if (ImGui::IsItemVisible())
        ImGui::GetWindowDrawList()->AddText(
            ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text), text, nullptr, room);
    if (GImGui->LogEnabled)
        ImGui::LogRenderedText(&at, text); // as a selectable's own label is
    return clicked;
}

float RowWidth(float total, unsigned n)
{
    // Also keeps n - 1 from wrapping round when n is 0.
    if (n < 2)
        return total;
    return total + static_cast<float>(n - 1) * ImGui::GetStyle().ItemSpacing.x;
}

void ShareRow(float* widths, unsigned n, float room, float spacing)
{
    if (n == 0)
        return;
    // What is left for the items once the gaps are taken out: room 320 with three items 10 apart
    // leaves 300, a share of 100 each.
    const float free = room - static_cast<float>(n - 1) * spacing;
    const float share = free / static_cast<float>(n);
    float need = 0;
    bool fit = true;
    for (unsigned i = 0; i < n; i++) {
        need += widths[i];
        fit = fit && widths[i] <= share;
    }
    // Widths 60, 80 and 100 each fit a share of 100, so all become 100. Widths 40, 60 and 140
    // don't, but need only 240 of the 300, so each gains 20.
    if (fit) {
        for (unsigned i = 0; i < n; i++)
            widths[i] = share;
    } else if (need <= free) {
        for (unsigned i = 0; i < n; i++)
            widths[i] += (free - need) / static_cast<float>(n);
    }
}

void SplitPanes::Constrain(float minimumHeight, float minimumWidth) const
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // The wider part alone sets the minimum, because the two can go one below the other. Like any
    // next-window setting, this must be called before the window begins.
    float width = std::max(minimumWidth, style.WindowPadding.x * 2 + style.ScrollbarSize + std::max(listWidth, formWidth));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, minimumHeight), ImVec2(FLT_MAX, FLT_MAX));
}

float SplitPanes::Arrange(int rows)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // Set both ways, so a window made wider again puts the parts side by side.
    stacked = listWidth + formWidth + 3 * style.ItemSpacing.x > ImGui::GetContentRegionAvail().x;
    float frameHeight = ImGui::GetFontSize() + style.FramePadding.y * 2;
    // One line more than the caller's rows, and another when stacked. With a frame height of 19,
    // spacing 4 and 2 rows, the height is 23 * 3 + 8 = 77 side by side and 100 stacked.
    float lines = static_cast<float>(rows + 1 + (stacked ? 1 : 0));
    return (frameHeight + style.ItemSpacing.y) * lines + style.ItemSpacing.y + 4;
}

float SplitPanes::StartForm() const
{
    // Relies on stacked as Arrange last set it, and on the list being the item just drawn.
    if (!stacked)
        ImGui::SameLine();
    float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    // With the right edge at 600 and a form 200 wide, x is 400; if the cursor is already at 450,
    // it stays there.
    float x = std::max(right - formWidth, ImGui::GetCursorPosX());
    ImGui::SetCursorPosX(x);
    return x;
}

} // namespace qv::ui
