// Opening the class again after the tables changed (the administrator
// reloaded them, a layout or a pupil changed), keeping the selection.
#include "app/app.h"

#include "school/report_set_view.h"

namespace qv {

void App::RebuildClassLists()
{
    if (!signedIn)
        return;
    const int32_t student = pupil >= 0 && pupil < static_cast<int32_t>(view.pupils.size())
        ? view.pupils[static_cast<size_t>(pupil)].student
        : 0;
    const int32_t oldSection = section;
    // The unsaved sections go through pending.dat, as any class change.
    OpenClass(view.form, view.report);
    // Undo steps reach sections by row index, which the new build may change.
    undo.Clear();

    int row = FindPupilRow(view, student);
    if (row < 0)
        return;
    pupil = row;
    if (oldSection >= 0 && oldSection < static_cast<int32_t>(view.LayoutForRow(row).sections.size()))
        section = oldSection;
}

} // namespace qv
