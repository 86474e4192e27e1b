// Pupils and contexts shared by the markup tests.
#pragma once
#include <string>

#include "editor/markup_context.h"
#include "school/school_data.h"

namespace qv::test {

inline ReportPupil MakePupil(std::string forename, std::string surname, int gender, std::string knownAs = "")
{
    ReportPupil p;
    p.forename = std::move(forename);
    p.surname = std::move(surname);
    p.gender = gender;
    p.knownAs = std::move(knownAs);
    return p;
}

// The context holds the pointer only, so the pupil must outlive it. Null is allowed, for codes
// read without a pupil. The fixed date is a Saturday.
inline MarkupContext ContextFor(const ReportPupil* pupil)
{
    MarkupContext c;
    c.pupil = pupil;
    c.reportDate = "2026-03-07";
    return c;
}

} // namespace qv::test
