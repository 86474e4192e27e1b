// Making every section of a class count as saved, as a class just loaded
// from the school server does (the demonstration class counts its sections
// as unsaved).
#pragma once
#include "school/school_data.h"

namespace qv::test {

inline void MarkAllSaved(ReportSetView& view)
{
    for (ReportRow& row : view.rows)
        for (Section& s : row.sections) {
            s.savedText = s.text;
            s.savedState = s.state;
            s.savedAssessment = s.assessment;
            s.savedResult = s.result;
            s.savedScaler = s.scaler;
            s.savedGrade = s.grade;
        }
}

} // namespace qv::test
