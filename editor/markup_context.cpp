/*
 * Gathers from the class's view, the pupil and the school's details what a text's field codes are
 * read against. Row and column are checked against each list before use, so a -1 or too large
 * index leaves that part at its defaults. Language, country, sessions and the report date aren't
 * set here.
 */
#include "editor/markup_context.h"

#include "school/school_data.h"

namespace qv::markup {

MarkupContext BuildContext(const ReportSetView& view, const SchoolInfo& school, int row, int column,
    bool surnameFirst)
{
    MarkupContext c;
    if (row >= 0 && static_cast<size_t>(row) < view.pupils.size())
        c.pupil = &view.pupils[static_cast<size_t>(row)];

    // LayoutForRow gives the main layout for a row outside the class; a
    // reading for no pupil has no subject either.
    const bool rowInClass = row >= 0 && static_cast<size_t>(row) < view.rows.size();
    const ReportLayout& layout = view.LayoutForRow(row);
    if (rowInClass && column >= 0 && static_cast<size_t>(column) < layout.sections.size())
        c.subject = layout.sections[static_cast<size_t>(column)].title;

    // A pupil with ownClass takes all three values from there, blank ones too; they are never
    // mixed with the view's.
    if (c.pupil && c.pupil->ownClass) {
        c.className = c.pupil->className;
        c.year = c.pupil->yearName;
        c.teachers = c.pupil->teachers;
    } else {
        c.className = view.className;
        c.year = view.yearName;
        c.teachers = view.teachers;
    }
    c.reportName = view.reportName;
    c.school = school.schoolName;
    c.head = school.headName;
    c.deputy = school.deputyName;
    c.surnameFirst = surnameFirst;

    if (rowInClass) {
        const ReportRow& r = view.rows[static_cast<size_t>(row)];
        c.attendance = {r.attended, r.late, r.unauthorised, r.total};
    }
    return c;
}

} // namespace qv::markup
