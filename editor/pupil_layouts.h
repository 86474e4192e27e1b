// The rules of giving pupils a layout of their own: the words the menu and
// the confirmation use, the school's layouts as the menus list them, and the
// server ids a change goes to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "school/school_data.h"
#include "server/records.h"

namespace qv::editor {

// "this pupil" for one pupil, else "3 pupils".
std::string WhoText(size_t pupils);
// The confirmation's question: for the open past set "Set the report of
// this pupil in Summer 2024 to the "Infants" layout?", otherwise "Set 3
// pupils to "Infants" layout?"; description is "their class's" or a quoted name.
std::string LayoutQuestion(size_t pupils, bool past, const std::string& reportName, const std::string& description);
// The "Set layout to" submenu's hover text: "The layout this pupil uses from
// now on, instead of the class's." (use for several).
std::string SetLayoutTip(size_t pupils);

// A layout's name as shown, whether it is hidden (as the school's tables
// are read: the name without its "!", the hidden flag set), and its menu
// label: the name, "  (hidden)" for a hidden one, and its id after "##" so
// that two of one name stay apart.
std::string LayoutName(const legacy::Profile& profile);
bool LayoutHidden(const legacy::Profile& profile);
std::string LayoutMenuLabel(const legacy::Profile& profile);
// The layout as the confirmation names it: its name in double quotes.
std::string LayoutDescription(const legacy::Profile& profile);

// The student ids of the given rows of the class, in that order, leaving
// out rows out of range and pupils not yet on the school server.
std::vector<int32_t> StudentItems(const ReportSetView& view, const std::vector<int>& rows);
// The report document ids of the rows in the open set, leaving out rows
// without a report there.
std::vector<int32_t> DocumentItems(const ReportSetView& view, const std::vector<int>& rows);

} // namespace qv::editor
