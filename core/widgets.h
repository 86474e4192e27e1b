// Small helpers over ImGui that most windows use. Sizes come from the current
// style and font, so they follow the text size and the DPI.
#pragma once
#include <string>

#include "imgui.h"

namespace qv::ui {

// A window's Begin paired with its End whatever the body does:
//   if (ui::Window w{"Attendance###attendance", &open, flags, firstSize}) { ... }
// The body runs only while the window shows; End is called once, when the
// object goes, as ImGui wants even for a collapsed or hidden window.
// firstSize (when not zero) is the size the window takes the first time.
// It goes through the dock layer (core/dock.h), so the window can dock unless
// flags hold dock::kWindowNoDocking.
class Window {
public:
    Window(const char* title, bool* open = nullptr, ImGuiWindowFlags flags = 0, ImVec2 firstSize = ImVec2(0, 0));
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    explicit operator bool() const { return shown_; }

private:
    bool shown_ = false;
};

// The icon-for-label function of menu items: an icon name for an item's
// label, or null for none. Set while colourful icons are on, else null.
using LabelIconFunction = const char* (*)(const char* label);
extern LabelIconFunction labelIcon;

// The icon registry as menu items reach it (it lives above this library):
// whether a name is registered, and its texture (0 when it has none).
struct IconRegistryAccess {
    bool (*has)(const std::string& name) = nullptr;
    ImTextureID (*texture)(const std::string& name) = nullptr;
    int (*colour)(const std::string& name) = nullptr; // the banner colour, 0xRRGGBB
    // The icon font's glyph (UTF-8) that stands in for a named icon the
    // registry has no picture of; null when there is none.
    const char* (*glyph)(const std::string& name) = nullptr;
};
extern IconRegistryAccess iconRegistry;

// A named icon in the square at min, size pixels wide: the registry's
// picture tinted by pictureTint, else its glyph in the current font in
// glyphColour. False when the name has neither.
bool DrawNamedIcon(ImDrawList* list, const std::string& name, ImVec2 min, float size, ImU32 pictureTint,
    ImU32 glyphColour);
// The named icon's banner colour, 0xRRGGBB; 0xC0C0C0 for an unknown name.
int NamedIconColour(const std::string& name);

// A tooltip over the last item, also when it is disabled; nothing for null or "".
void Tooltip(const char* text);

// A menu item. With the label-icon function set, in a vertical menu, and an
// icon registered for the label, the item draws that picture in its icon
// column; otherwise glyph (UTF-8 text of the icon font, or null) is its icon.
bool IconMenuItem(const char* glyph, const char* label, const char* shortcut = nullptr, bool selected = false,
    bool enabled = true);

// ImGui's combo boxes, known to the controls map by their labels, which
// checks that the choice shown fits inside.
bool BeginCombo(const char* label, const char* preview, ImGuiComboFlags flags = 0);
bool Combo(const char* label, int* current, const char* const items[], int count, int heightInItems = -1);

// Text centred in the room left on the line when it fits.
void CenteredText(const char* text);

// A button's width for its label (what is shown: up to "##"), at least minimum.
float ButtonWidth(const char* label, float minimum = 0);

// Carries on the line of the item before when one width wide still fits
// left of the content's right edge; otherwise the next item starts a line.
// Called where ImGui::SameLine would be; true when the line went on.
bool SameLineIfFits(float width);

// A selectable row whose words wrap to the room there, on as many lines as
// they take, where a plain one would run past the window's edge; true when
// clicked (shown chosen while selected). The controls map names it by its
// words.
bool WrappedSelectable(const char* text, bool selected = false, ImGuiSelectableFlags flags = 0);

// The width of n items side by side whose own widths add up to total.
float RowWidth(float total, unsigned n);

// Buttons sharing a line of room pixels, spacing apart, given the widths
// their words need: equal shares when every one fits its share; otherwise
// each its need and the rest of the line shared out; when even the needs
// don't fit, the needs as they are (the caller wraps).
void ShareRow(float* widths, unsigned n, float room, float spacing);

// A list and a form side by side, the form going below the list when the
// window is too narrow for both. Callers keep one per window.
struct SplitPanes {
    float listWidth = 0;
    float formWidth = 0;
    bool stacked = false;

    // The next window's minimum size: room for the wider part at least.
    void Constrain(float minimumHeight, float minimumWidth) const;
    // Decides stacked from the room left on the line; the height to leave
    // below the list for rows of controls.
    float Arrange(int rows);
    // Moves to where the form starts, right-aligned, never over the list;
    // that x (window coordinates).
    float StartForm() const;
};

} // namespace qv::ui
