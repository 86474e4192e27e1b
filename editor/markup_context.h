// What a marked-up text is read against for one pupil and one report
// section: names, staff, school, class, attendance and the date.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct ReportPupil;
struct ReportSetView;
struct SchoolInfo;

struct Attendance {
    int32_t attended = 0;
    int32_t late = 0;
    int32_t unauthorised = 0;
    int32_t total = 0;
};

// Copies share the pupil: it points into the view the context was built
// from and is valid while that view is unchanged, so build one per reading.
struct MarkupContext {
    const ReportPupil* pupil = nullptr;
    std::string subject;
    std::string language;
    std::string country;
    std::string className;
    std::string year;
    std::string reportName;
    std::string school;
    std::string head;
    std::string deputy;
    std::vector<std::string> teachers;
    bool surnameFirst = true;
    bool sessions = false;
    std::string reportDate; // YYYY-MM-DD; empty or not a date reads today
    Attendance attendance;
};

namespace markup {

// The context of row's pupil (-1 for none) and column's report section of
// that pupil's layout (-1 for none); fields out of range keep their defaults.
MarkupContext BuildContext(const ReportSetView& view, const SchoolInfo& school, int row, int column,
    bool surnameFirst);

} // namespace markup
} // namespace qv
