// The wizard's rules that need no application object: default names by
// season, the season of a month, and the form's checks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "admin/admin_state.h"
#include "server/records.h"

namespace qv {

// Without white space at either end, lower-cased: names typed by the
// administrator are compared in this form.
std::string TrimLower(std::string_view text);
// The season's month and the year: "July 2027" for summer (0), "April" for
// spring (1), "December" for winter (2).
std::string QuickstartDefaultName(int season, int year);
// January to April spring, May to July summer, August to December winter.
int QuickstartSeason(int month);
// Exactly one "@", a "." somewhere, and no space.
bool QuickstartEmailOk(std::string_view email);
// The first check the form fails, in the wizard's order, as the words to
// show; "" when it passes. email has its spaces at both ends removed first.
std::string CheckQuickstart(QuickstartState& form, const std::vector<legacy::Report>& reports, int year);

} // namespace qv
