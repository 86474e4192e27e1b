// Building the open class again after the tables changed (the administrator
// reloaded them, a layout or a pupil changed), keeping the selection.
#include "app/app.h"

#include "school/locks.h"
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
    if (typing.open) {
        CommitTyping();
        typing = TypingState();
    }

    // The same class in the same report set, as opening it builds it: only
    // the classes the teacher may open, the teacher's subject locks, and
    // the sections not saved yet carried over so that nothing typed is lost.
    std::vector<int32_t> allowed;
    for (const legacy::Form& f : schoolData.forms)
        if (MayOpenClass(f.id, view.report))
            allowed.push_back(f.id);
    ReportSetView rebuilt = MakeReportSetView(schoolData, view.form, view.report, &allowed);
    SetSectionLocks(rebuilt, schoolData.subjects, teacher, !IsHeadOrAdministrator(), view.form);
    KeepUnsavedSections(view, rebuilt);
    view = std::move(rebuilt);
    // Undo steps reach sections by row index, which the new build may change.
    undo.Clear();
    pupil = 0;
    section = 0;
    pupilChanged = true;
    pageFlag = true;

    int row = FindPupilRow(view, student);
    if (row < 0)
        return;
    pupil = row;
    if (oldSection >= 0 && oldSection < static_cast<int32_t>(view.LayoutForRow(row).sections.size()))
        section = oldSection;
}

} // namespace qv
