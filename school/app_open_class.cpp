// Opening a class of a report set: what is unsaved in the class being left
// is kept, the new view is built with the teacher's section locks, the
// changes still waiting to be sent are put back, and the editor starts on
// the first pupil. Choosing a class from the picker saves first.
#include "app/app.h"

#include "editor/group_writer.h"
#include "school/class_picker.h"
#include "school/locks.h"
#include "school/report_set_view.h"

namespace qv {

void App::OpenClass(int32_t form, int32_t report)
{
    revealPupil = -1; // the page's regions show themselves again
    // What is being typed is stored on its own pupil before the class is built again.
    StopEditing();
    typing = TypingState();
    RebuildPending();
    SaveKeptUndo();

    bool limited = form == kAllClasses && signedIn && !IsHeadOrAdministrator();
    std::vector<int32_t> allowed;
    if (limited)
        for (const legacy::Form& f : schoolData.forms)
            if (MayOpenClass(f.id, report))
                allowed.push_back(f.id);
    view = MakeReportSetView(schoolData, form, report, limited ? &allowed : nullptr);
    selectedPupils.clear();
    pupilAnchor = -1;
    SetSectionLocks(view, schoolData.subjects, teacher, signedIn && !IsHeadOrAdministrator(), form);
    ApplyPending();
    reportChoice = ReportSetIndex(schoolData, report);

    std::vector<int> order = PupilOrder();
    pupil = order.empty() ? 0 : order.front();
    section = 0;
    pupilChanged = true;
    pageFlag = true;
    pageView.layoutPupil = -1;
    sectionPane.pupil = -1;
    editor::FollowPupils(groupWriter.chosen, groupWriter.students, view.pupils);
    FollowAiClass();
    RegisterCommands();
}

void App::ChooseClass(int32_t form)
{
    if (!signedIn || form == view.form)
        return;
    if (!MayOpenClass(form, view.report)) {
        SetStatus("You don't have access to that class: ask the administrator.");
        return;
    }
    RunLater([this, form] {
        SaveThen([this, form] {
            if (!signedIn)
                return; // signed out meanwhile
            OpenClass(form, view.report);
            ClearUndoForClass();
        });
    });
}

} // namespace qv
