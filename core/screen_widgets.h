// The widgets the sign-in screens are drawn with: the banner across the top
// of a screen, the large button, and the rows of labelled fields. Sizes are
// at 96 DPI and multiplied by the scale passed in.
#pragma once
#include "imgui.h"

namespace qv::ui {

// A strip 48 high across the window's top, shaded from black to the icon's
// banner colour, with the icon and the title (white, in bold at 1.45 times
// the font size); the drawing position then moves to 56 below the top.
void ScreenBanner(const char* icon, const char* title, ImFont* bold, float scale);

// A large button of the given size: an optional icon and the label (in
// font), centred together. True when clicked while enabled; a disabled one
// is drawn faint.
bool BigButton(const char* id, const char* icon, const char* label, ImVec2 size, ImFont* font, float scale,
    bool selected, bool enabled);

// Rows of a form: a label right-aligned in a column labelWidth wide (at 96
// DPI), then the row's field.
struct FormRows {
    float labelWidth = 86;
    float scale = 1;
    ImFont* bold = nullptr;

    // Draws the label in bold, aligned to the field's text, and moves to where
    // the field starts on the same line.
    void Label(const char* text) const;
    // A label between two fields of a row, in bold, aligned to their text;
    // the next field follows on the same line.
    void InlineLabel(const char* text) const;
    // Where the row's fields start, from the window's left edge.
    float FieldX() const;
};

} // namespace qv::ui
