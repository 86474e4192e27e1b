// Turning the school's tables into the records the rest of the program works
// on: the school facts, and the open class of one report set laid out for
// editing. The builders only read the tables.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "school/school_data.h"

namespace qv {

// One class's facts as the builders use them.
struct ClassInfo {
    std::string name;     // without a leading "!"
    std::string yearName; // YearName of the class's year
    std::vector<std::string> teachers; // full names, in teachers-table order
    std::vector<int32_t> signatures;   // image ids of those teachers that have one
    int32_t photo = 0;
    // 1-based place of the name among all class names as stored (a hidden
    // one with its "!"), both lower-cased and sorted; 0 = no such class.
    int32_t order = 0;
};

// The class facts of one build, each class worked out once.
struct ClassInfoMap {
    std::map<int32_t, ClassInfo> classes;
    std::vector<std::string> sortedNames; // every class name lower-cased, sorted; made on first use
};

SchoolInfo MakeSchoolInfo(const SchoolData& data, const std::string& schoolCode);

// "Nursery 1", "Nursery 2", "Reception", else the number itself.
std::string YearName(int32_t year);

// The first class with that id; null when none.
const legacy::Form* FindClass(const SchoolData& data, int32_t id);

// The class's facts, cached in map; an unknown id gives an empty record.
const ClassInfo& MakeClassInfo(ClassInfoMap& map, const SchoolData& data, int32_t id);

// Fills layout and one starting text per report section from the last
// layout record with that id; false, touching nothing, when there is none.
bool LoadReportLayout(const SchoolData& data, int32_t id, ReportLayout& layout, std::vector<std::string>& startingTexts);

// The view of class form (or kAllClasses, kNotInAClass, 0 every pupil) in
// report set report. allowed, when given, limits an all-classes
// view to those class ids.
ReportSetView MakeReportSetView(const SchoolData& data, int32_t form, int32_t report,
                                const std::vector<int32_t>* allowed = nullptr);

// Report (6) and Grid (12) parts are the ones a pupil's sections fill.
bool IsReportSectionKind(int32_t kind);

// Puts the unsaved sections of from into to, a fresh build of the same
// class: matched by pupil id, then by subject, grid flag and place among the
// row's sections of that subject. The teacher's starting point (paragraph
// and checksum) goes with them, so saving still detects others' changes.
// Sections to can't match, or can't change, are left out; their count is
// returned.
int KeepUnsavedSections(const ReportSetView& from, ReportSetView& to);

// The row of the last pupil with that student id; -1 when none.
int FindPupilRow(const ReportSetView& view, int32_t student);

} // namespace qv
