// The five read helpers scripts ask what the program shows with:
// report.class_info, get_pupil, get_section, selected and read. They read
// the open class through a source the owner fills at every call, and never
// change school data. Pupils and sections are numbered from 1 in scripts.
#pragma once
#include <functional>
#include <vector>

#include "school/school_data.h"
#include "script/engine.h"

namespace qv::script {

// What the helpers read, as it is at the moment of the call.
struct ReadSource {
    const ReportSetView* view = nullptr;
    const SchoolInfo* school = nullptr;
    int pupil = 0;   // selected, from 0
    int section = 0; // selected, from 0
    bool readOnly = false; // the open report set can't be changed
    bool online = false;   // signed in to a school (also offline)
    bool surnameFirst = false;
    // Whether row's section can't be changed; shows the reason when it can't.
    std::function<bool(int row, int section)> sectionLocked;
};

// The helpers in their order, each reading the source it is handed.
std::vector<Helper> ReadHelpers(std::function<ReadSource()> source);

} // namespace qv::script
