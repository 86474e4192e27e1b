// The demonstration school, open whenever no real school is signed in.
#pragma once
#include "school/school_data.h"

namespace qv {

SchoolInfo MakeDemoSchoolInfo();
ReportSetView MakeDemoReportSetView();

} // namespace qv
