// A small button that goes on the line of the item before it while it fits,
// so that a row of them wraps onto as many lines as the width needs.
#pragma once

namespace qv::ui {

// first: set by the caller for the row's first button (which starts a line),
// cleared here. Shows the tooltip (when not empty) on hover, also disabled.
// True when clicked.
bool FlowButton(bool& first, const char* label, const char* tooltip);

} // namespace qv::ui
