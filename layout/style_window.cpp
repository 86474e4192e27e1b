/*
 * Opens the window's state with snapshots beside the editable values, and finds edits by comparing
 * the two.
 */
#include "layout/style_window.h"

#include "layout/grades.h"
#include "layout/page_settings.h"
#include "layout/page_style.h"

namespace qv::layout {

StyleWindowState SchoolStyleWindow(const legacy::School& details)
{
    StyleWindowState w;
    w.open = true;
    w.style = page::StyleFromSettings(details.variables);
    w.unchanged = w.style;
    w.opened = w.style;
    w.grades = legacy::ParseFlaggedLines(details.grades);
    w.openedGrades = w.grades;
    return w;
}

bool StyleWindowEdited(const StyleWindowState& window)
{
    if (!page::SettingsDifference(window.style, window.opened).empty())
        return true;
    // In layout mode a changed grade scale doesn't count as an edit, only the style does.
    return !window.layoutMode && window.grades != window.openedGrades;
}

} // namespace qv::layout
