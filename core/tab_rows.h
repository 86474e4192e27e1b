// A bar of tabs that goes onto more rows when its tabs don't fit (while
// wrapTabRows is on), so that every name shows in full; off, the tabs shrink,
// then scroll. The caller keeps which tab is selected, and the bar is drawn
// once all its tabs are known:
//   ui::BeginTabRows("##tabs");
//   for (...) ui::TabRowsItem(name, i == selected, &open);
//   ui::TabRowsResult r = ui::EndTabRows(); // r.clicked ...
// The cursor is left below the bar.
#pragma once
#include <vector>

#include "imgui.h"

namespace qv::ui {

// The configuration flag: tab bars that don't fit wrap onto more rows. The
// frame sets it from the "tab_rows" setting each frame.
extern bool wrapTabRows;

// Where each tab goes, for tabs of these widths in a bar room wide. Wrapping,
// a tab starts a new row when it would pass the right edge (a tab wider than
// the bar is cut to it); otherwise the widest tabs shrink, none below
// minWidth, and overflow says the row still doesn't fit and scrolls.
struct TabPlace {
    int row = 0;
    float x = 0;
    float width = 0;
};
struct TabRowsLayout {
    std::vector<TabPlace> tabs;
    int rows = 1;
    float width = 0; // of the widest row
    bool overflow = false;
};
TabRowsLayout LayOutTabRows(const std::vector<float>& widths, float room, bool wrap, float minWidth, float spacing);

enum TabRowsFlags_ {
    TabRowsFlags_None = 0,
    TabRowsFlags_Overline = 1 << 0, // a line over the selected tab, in the selected-overline colour
    TabRowsFlags_Dimmed = 1 << 1,   // the dimmed colours: what the tabs belong to hasn't the focus
};
using TabRowsFlags = int;

// What the user did to the bar this frame, by the tabs' places in the order
// they were given (-1 none).
struct TabRowsResult {
    int clicked = -1;
    int moveFrom = -1;  // a tab dragged along the bar...
    int moveTo = -1;    // ...onto this one's place
    int pulledOut = -1; // a tab held and dragged off the bar
    float height = 0;   // the bar's
};

// width 0: to the right edge of the content region.
void BeginTabRows(const char* id, TabRowsFlags flags = 0, float width = 0);
// open, when given, gives the tab a close button, which clears it.
void TabRowsItem(const char* label, bool selected, bool* open = nullptr);
TabRowsResult EndTabRows();

} // namespace qv::ui
