// The small class the AI tests work on: two sections (English, subject 10,
// and Maths, 20) and three pupils, Anna Smith, Ben Price and Cara Jones,
// their sections empty.
#pragma once
#include "app/app.h"

namespace qv::test {

inline void UseSmallClass(App& app)
{
    auto section = [](int32_t subject, const char* title) {
        ReportSection s;
        s.subject = subject;
        s.title = title;
        return s;
    };
    auto part = [](int32_t kind, int32_t subject) {
        page::Part p;
        p.kind = kind;
        p.subject = subject;
        return p;
    };
    app.view.layout.parts = {part(page::kReport, 10), part(page::kReport, 20)};
    app.view.layout.sections = {section(10, "English"), section(20, "Maths")};
    const char* names[][2] = {{"Anna", "Smith"}, {"Ben", "Price"}, {"Cara", "Jones"}};
    for (auto& name : names) {
        ReportPupil p;
        p.forename = name[0];
        p.surname = name[1];
        app.view.pupils.push_back(p);
        ReportRow row;
        row.sections.resize(2);
        app.view.rows.push_back(row);
    }
}

} // namespace qv::test
