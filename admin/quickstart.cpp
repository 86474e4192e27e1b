/*
 * Supplies the default report set name and checks the wizard's form before it is used.
 * CheckQuickstart stops at the first failure and returns its message, with an empty string meaning
 * the form passed. It also rewrites the e-mail in the form, so the caller goes on with the trimmed
 * one.
 */
#include "admin/quickstart.h"

#include <algorithm>

#include "core/text.h"

namespace qv {

std::string TrimLower(std::string_view text) { return ToLower(Trim(text)); }

std::string QuickstartDefaultName(int season, int year)
{
    std::string name = season == 1 ? "April" : season == 2 ? "December" : "July";
    name += ' ';
    name += std::to_string(year);
    return name;
}

int QuickstartSeason(int month)
{
    if (month <= 4)
        return 1;
    return month <= 7 ? 0 : 2;
}

bool QuickstartEmailOk(std::string_view email)
{
    return std::count(email.begin(), email.end(), '@') == 1 && email.find('.') != std::string_view::npos
        && email.find(' ') == std::string_view::npos;
}

std::string CheckQuickstart(QuickstartState& form, const std::vector<legacy::Report>& reports, int year)
{
    const size_t first = form.email.find_first_not_of(' ');
    form.email = first == std::string::npos ? "" : form.email.substr(first, form.email.find_last_not_of(' ') - first + 1);
    if (!QuickstartEmailOk(form.email))
        return "We need a valid e-mail address, for things like account verification and password recovery.";
    const std::string setName = TrimLower(form.setName);
    if (setName.empty())
        return "Give the report set a name, such as " + QuickstartDefaultName(form.season, year) + ".";
    // Both names are compared trimmed and lower-cased, but the message quotes the existing one as
    // stored.
    for (const legacy::Report& report : reports)
        if (TrimLower(report.name) == setName) {
            std::string message = "There's already a report set called \"";
            message += report.name;
            message += "\": the name must be new.";
            return message;
        }
    if (TrimLower(form.className).empty())
        return "Give a class name, even if you don't teach one.";
    // Either a layout id or a library index of 0 or more is choice enough.
    if (form.layoutId == 0 && form.libraryIndex < 0)
        return "Choose a layout.";
    return "";
}

} // namespace qv
