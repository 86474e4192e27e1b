// What the report and class pickers offer: the report sets that aren't
// hidden, and the classes the teacher may open with their pupil counts.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "school/school_data.h"

namespace qv {

// The class's name without a leading "!".
std::string ClassDisplayName(const legacy::Form& form);
// By display name, lower-cased, in byte order.
bool ClassNameLess(const legacy::Form& a, const legacy::Form& b);

// Pupils per class id in report set report: the students' own classes in
// the current set; in a past one the set's documents, each for its class
// (or its pupil's when the document names none).
std::map<int32_t, int> PupilCounts(const SchoolData& data, int32_t report);

struct OfferedClass {
    int32_t id = 0;
    int count = 0;
    std::string label; // "Owls  (24)  - yours"
};
// In the current set the classes that aren't hidden, in a past one those
// with pupils (hidden ones too); only those mayOpen allows; sorted by name.
std::vector<OfferedClass> OfferedClasses(const SchoolData& data, int32_t report, int32_t ownForm,
                                         const std::function<bool(int32_t form)>& mayOpen);

// The place of the report set among those that aren't hidden; 0 when it
// is hidden or unknown.
int32_t ReportSetIndex(const SchoolData& data, int32_t report);

} // namespace qv
