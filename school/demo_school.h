// The demonstration school, open whenever no real school is signed in. It is
// built in memory, never read from or written to a file and never saved.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "school/school_data.h"

namespace qv {

SchoolInfo MakeDemoSchoolInfo();

// Its one class, Year 4 Oak, in the report set Summer 2027.
ReportSetView MakeDemoReportSetView();

// Bank name and bank text (one line per entry: kind letter, tab, entry), for
// when no bank files are found.
std::vector<std::pair<std::string, std::string>> MakeDemoBanks();

} // namespace qv
