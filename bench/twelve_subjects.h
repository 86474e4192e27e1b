// The layout of the class benchmarks: a header, 12 subjects each with a
// title and a report box, and a footer.
#pragma once
#include <string>

#include "layout/parts.h"
#include "school/school_data.h"

inline void AddTwelveSubjects(qv::ReportSetView& view)
{
    view.AddPart(qv::page::kHeader, 0, "");
    for (int s = 0; s < 12; s++) {
        qv::ReportSection section;
        section.title = "Subject " + std::to_string(s + 1);
        view.layout.sections.push_back(section);
        view.AddPart(qv::page::kSubjectStart, 2, "");
        view.AddPart(qv::page::kTitle, 2, section.title);
        view.AddPart(qv::page::kReport, 2, "");
        view.layout.parts.back().minHeight = -3;
        view.AddPart(qv::page::kSubjectEnd, 2, "");
    }
    view.AddPart(qv::page::kFooter, 0, "");
}
