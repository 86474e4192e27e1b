// The "Fonts, colours and page settings" window's rules: opening it on the
// school's own settings, and whether it holds edits not yet saved or applied.
#pragma once
#include "layout/layout_state.h"
#include "server/records.h"

namespace qv::layout {

// The window opened afresh on the school's settings and grade scales.
StyleWindowState SchoolStyleWindow(const legacy::School& details);

// Whether the fields differ from what they held when opened or last saved:
// any setting, and in the school's mode the grade scales too.
bool StyleWindowEdited(const StyleWindowState& window);

} // namespace qv::layout
