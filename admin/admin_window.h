// The frame every administration window stands on: its size rules, the
// list and form panes, labels and the row of buttons.
#pragma once
#include "core/widgets.h"
#include "imgui.h"

namespace qv::ui {

// Made at the start of each admin window's drawing.
struct AdminWindow {
    explicit AdminWindow(float scale) : scale(scale), buttonWidth(100 * scale) {}

    // Centred and sized to min(95 % of the viewport, w x scale) by
    // min(92 %, h x scale) each time it appears; never collapsed or docked.
    // False when it isn't drawn this frame (it is then ended already);
    // true: the caller draws the contents and calls End.
    bool Begin(const char* title, bool* open, float w, float h, float listWidth);
    void End();
    // n buttons of buttonWidth with one spacing between neighbours, and the
    // label's width (one more spacing) when there is a label.
    float ButtonsWidth(int n, const char* label = nullptr) const;

    float scale = 1;
    float reserve = 0; // kept free below the panes for the status line and buttons
    float buttonWidth = 100;
    SplitPanes panes;
};

// The delete popups' answer row: "Hide it", "Delete" (disabled unless
// mayDelete) and "Cancel" (or Escape), each width wide; which was chosen.
enum class DeleteAnswer { None, HideIt, Delete, Cancel };
DeleteAnswer DeletePopupButtons(bool mayDelete, float width);

// A check box's width with that label: a frame height, the inner spacing and
// the text's width rounded up.
float LabelWidth(const char* text = nullptr);
// The label aligned with framed fields; the next item starts at x on the
// same line and fills the rest of it.
void FormLabel(const char* label, float x);

} // namespace qv::ui
