// The thin upright line between groups of toolbar buttons.
#pragma once

namespace qv::ui {

// One item of the current line, 6 pixels wide and height tall; the next
// button follows on the same line.
void ToolbarDivider(float height);

} // namespace qv::ui
