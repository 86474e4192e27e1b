// The square icon button of the editor's toolbars and panes.
#pragma once
#include "imgui.h"

namespace qv::ui {

// An icon button of size x size at the cursor, under its own id. Hovered or
// selected (and enabled) it shows a rounded square behind the icon; disabled
// it has none and a faded icon. The tooltip shows on hover, also disabled.
// True when clicked while enabled.
bool IconButton(const char* id, const char* icon, const char* tooltip, float size, bool enabled = true,
    bool selected = false);

} // namespace qv::ui
