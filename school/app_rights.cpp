// Whether a pupil's section may be changed, and why not. Without a sign-in
// every right is granted; only past report sets and sections this version
// can't read are locked then.
#include "app/app.h"

#include <algorithm>

#include "layout/parts.h"

namespace qv {

// Pupils of the teacher's own class are exempt from the subject locks of a
// view of several classes.
static bool InOwnForm(const ReportSetView& view, int row)
{
    return view.ownForm != 0 && row >= 0 && row < static_cast<int>(view.pupils.size())
        && view.pupils[static_cast<size_t>(row)].form == view.ownForm;
}

static bool OthersSection(const ReportSetView& view, int row, int index)
{
    if (InOwnForm(view, row))
        return false;
    if (view.lockMode == 0 || view.lockedSubjects.empty() || index < 0)
        return false;
    const std::vector<page::Part>& parts = view.LayoutForRow(row).parts;
    std::vector<bool> locked = layout::LockedParts(parts, view.lockedSubjects);
    int n = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        if (parts[i].kind != page::kReport && parts[i].kind != page::kGrid)
            continue;
        if (n++ == index)
            return i < locked.size() && locked[i];
    }
    return false;
}

bool App::SectionLocked(int row, int sectionIndex, bool show)
{
    if (!HasSection(row, sectionIndex))
        return true;
    const char* reason = nullptr;
    if (view.past) {
        reason = "Past report sets are read-only.";
    } else if (OthersSection(view, row, sectionIndex)) {
        int mode = InOwnForm(view, row) ? 0 : view.lockMode;
        reason = mode == 2 ? "Only the teachers of this subject can see this section."
                           : "Only the teachers of this subject can change this section.";
    } else {
        const std::vector<Section>& sections = view.rows[static_cast<size_t>(row)].sections;
        size_t i = static_cast<size_t>(sectionIndex);
        if (i < sections.size() && sections[i].unreadable)
            reason = "This section is stored in a form this version can't read yet, so it can't be changed here.";
    }
    if (reason == nullptr)
        return false;
    if (show)
        SetStatus(reason);
    return true;
}

} // namespace qv
