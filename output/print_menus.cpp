/*
 * Builds menu and status texts from the current settings; an empty pages setting stands for every
 * page.
 */
#include "output/print_menus.h"

namespace qv::printmenu {

std::string ChosenLabel(std::string_view plain, std::string_view counted, int chosen)
{
    if (chosen < 2)
        return std::string(plain);
    // What follows ### doesn't change with the count, so the item stays the same one.
    return std::string(counted) + "###" + std::string(plain);
}

std::string PagesSetting(std::string_view typed)
{
    std::string out;
    // "1 - 3, 5" becomes "1-3,5", and blanks alone become the empty setting.
    for (char c : typed)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

std::string PagesStatus(const std::string& setting)
{
    return setting.empty() ? "Every page will be printed." : "Printing pages " + setting + ".";
}

std::string PagesMenuLabel(const std::string& setting)
{
    return setting.empty() ? "Pages: all..." : "Pages: " + setting + "...";
}

} // namespace qv::printmenu
