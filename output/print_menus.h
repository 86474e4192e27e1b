// The texts of the Print and PDF menus and of the "Pages to print" popup
// that depend on the settings or on how many pupils are chosen.
#pragma once
#include <string>
#include <string_view>

namespace qv::printmenu {

// The label of an item that acts on the chosen pupils: plain for fewer than
// two, else the counted text with the plain label kept as its identity.
std::string ChosenLabel(std::string_view plain, std::string_view counted, int chosen);

// What the pages popup stores: the typed text with every blank taken out.
std::string PagesSetting(std::string_view typed);
// The status line after OK.
std::string PagesStatus(const std::string& setting);
// The menu item that opens the popup.
std::string PagesMenuLabel(const std::string& setting);

} // namespace qv::printmenu
