// The report page's context menus: the edit menu of a right click, the
// pronoun menu of a right click on a pronoun or a name, the typed grade's
// prompt and the reset's confirmation. The pure rules are in
// editor/page_menus.h.
#pragma once
#include <string>

namespace qv {
class App;
}

namespace qv::editor {

// Once a frame, after the pages: opens what a right click asked for and
// draws whichever of the popups is open.
void DrawMenus(App& app);
// The edit menu's items (also at the foot of the pronoun menu).
void DrawEditMenu(App& app);
// The "Grade" prompt and the "Reset the section?" confirmation.
void DrawGradePopups(App& app);
// The selection without its formatting codes, left selected.
void ClearFormatting(App& app);
// The menu's range of the section written in replaced by code, as one undo
// step with that label; the caret after it, the menu closed.
void ReplaceMenuCode(App& app, const std::string& code, const char* label);

} // namespace qv::editor
