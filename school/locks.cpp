#include "school/locks.h"

#include <algorithm>
#include <string>

#include "layout/parts.h"
#include "school/report_set_view.h"
#include "server/subjects.h"
#include "server/text_helpers.h"

namespace qv {

namespace {

// Pupils of the teacher's own class are exempt from the subject locks of a
// view of several classes.
bool InOwnForm(const ReportSetView& view, int r)
{
    return view.ownForm != 0 && r >= 0 && r < int(view.pupils.size()) && view.pupils[size_t(r)].form == view.ownForm;
}

} // namespace

int32_t ReportSetView::LockModeForRow(int r) const
{
    return InOwnForm(*this, r) ? kLockNone : lockMode;
}

bool ReportSetView::IsOthersSection(int r, int n) const
{
    if (InOwnForm(*this, r))
        return false;
    if (lockMode == kLockNone || lockedSubjects.empty() || n < 0)
        return false;
    const std::vector<page::Part>& parts = LayoutForRow(r).parts;
    std::vector<bool> marks = layout::LockedParts(parts, lockedSubjects);
    int index = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        if (!IsReportSectionKind(parts[i].kind))
            continue;
        if (index++ == n)
            return i < marks.size() && marks[i];
    }
    return false;
}

SectionLock LockOfSection(const ReportSetView& view, int row, int section)
{
    if (row < 0 || row >= int(view.pupils.size()) || section < 0
        || section >= int(view.LayoutForRow(row).sections.size()))
        return {true, ""};
    if (view.past)
        return {true, "Past report sets are read-only."};
    if (view.IsOthersSection(row, section))
        return {true, view.LockModeForRow(row) == kLockHidden
                          ? "Only the teachers of this subject can see this section."
                          : "Only the teachers of this subject can change this section."};
    // A row shorter than its layout breaks the view's invariant; it is then
    // read as readable rather than read past its end.
    const size_t r = size_t(row), n = size_t(section);
    if (r < view.rows.size() && n < view.rows[r].sections.size() && view.rows[r].sections[n].unreadable)
        return {true, "This section is stored in a form this version can't read yet, so it can't be changed here."};
    return {};
}

void SetSectionLocks(ReportSetView& view, const std::vector<legacy::Subject>& subjects, const legacy::User& teacher,
                     bool lockable, int32_t form)
{
    view.lockedSubjects.clear();
    view.lockMode = kLockNone;
    view.ownForm = 0;
    if (!lockable || form == teacher.form_id)
        return;

    std::vector<std::string> taught;
    for (const std::string& name : legacy::SplitList(teacher.subjects))
        taught.push_back(legacy::BankKey(name));
    for (const legacy::Subject& subject : subjects)
        if (std::find(taught.begin(), taught.end(), legacy::BankKey(subject.name)) == taught.end())
            view.lockedSubjects.push_back(subject.id);
    if (!taught.empty() && !view.lockedSubjects.empty())
        view.lockMode = teacher.censor != 0 ? kLockHidden : kLockReadOnly;
    if (form < 1)
        view.ownForm = teacher.form_id;
}

} // namespace qv
