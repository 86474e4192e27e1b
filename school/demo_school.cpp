#include "school/demo_school.h"

namespace qv {

// Only the school's name for now; its teachers and class come with the school data.
SchoolInfo MakeDemoSchoolInfo()
{
    SchoolInfo info;
    info.licence = "Demonstration school";
    info.schoolName = "Demonstration school";
    return info;
}

ReportSetView MakeDemoReportSetView()
{
    return ReportSetView();
}

} // namespace qv
