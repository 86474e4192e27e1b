// The class's pupils in display order, and moving between pupils so that
// the teacher stays on the same subject.
#include "app/app.h"

#include <algorithm>
#include <string>

#include "editor/pupil_list.h"

namespace qv {

std::string SectionUndoKey(int row, int section)
{
    return std::to_string(row) + ":" + std::to_string(section);
}

std::vector<int> App::PupilOrder() const
{
    return editor::SortPupils(view.pupils, schoolData.forms, settings.pupil_sort);
}

bool App::HasSection(int row, int sectionIndex) const
{
    if (row < 0 || row >= static_cast<int>(view.pupils.size()) || sectionIndex < 0)
        return false;
    return sectionIndex < static_cast<int>(view.LayoutForRow(row).sections.size());
}

int App::ReportSectionIndex(int row, int sectionIndex) const
{
    const ReportLayout& own = view.LayoutForRow(row);
    int count = static_cast<int>(own.sections.size());
    if (sectionIndex < 0 || sectionIndex >= count)
        return -1;
    if (&own == &view.layout)
        return sectionIndex;
    int32_t subject = own.sections[static_cast<size_t>(sectionIndex)].subject;
    for (size_t i = 0; i < view.layout.sections.size(); i++)
        if (view.layout.sections[i].subject == subject)
            return static_cast<int>(i);
    return -1;
}

void App::SelectPupil(int n)
{
    int count = static_cast<int>(view.pupils.size());
    if (count == 0)
        return;
    StopEditing(); // what was typed stays with the pupil it was typed for
    int column = ReportSectionIndex(pupil, section);
    pupilChanged = true;
    const int before = pupil;
    pupil = ((n % count) + count) % count;
    if (pupil != before)
        reportWindow.bringToFront = true; // its report tab comes to the front

    if (!selectedPupils.empty()
        && std::find(selectedPupils.begin(), selectedPupils.end(), pupil) == selectedPupils.end())
        selectedPupils.clear();

    int box = view.LayoutBoxFor(pupil, column);
    if (box < 0) {
        int boxes = static_cast<int>(view.LayoutForRow(pupil).sections.size());
        box = boxes == 0 ? 0 : std::clamp(static_cast<int>(section), 0, boxes - 1);
    }
    section = box;
    pageFlag = true;
    pageScrollReset = true;
    undo.canMerge = false;
    // Moving on sends the previous pupil's changes.
    SaveNext();
}

} // namespace qv
