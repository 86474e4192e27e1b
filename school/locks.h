// Which of a pupil's sections may not be changed under the open view, and
// the subject locks a teacher's subjects give when a class is opened. The
// view's own questions (LockModeForRow, IsOthersSection) live in the view.
#pragma once
#include <cstdint>
#include <vector>

#include "school/school_data.h"
#include "server/records.h"

namespace qv {

struct SectionLock {
    bool locked = false;
    const char* reason = ""; // the user's words; "" when free or out of range
};

// Past report sets first, then other teachers' subjects, then sections this
// version can't read. A row or section out of range is locked, with no reason.
SectionLock LockOfSection(const ReportSetView& view, int row, int section);

// The subject locks of a teacher who is neither head nor administrator
// opening class form (-1 all classes): every subject not among the
// teacher's own is locked, and hidden as well when the teacher's hide flag
// is set. The teacher's own class, and any view when lockable is false,
// keeps no locks.
void SetSectionLocks(ReportSetView& view, const std::vector<legacy::Subject>& subjects, const legacy::User& teacher,
                     bool lockable, int32_t form);

} // namespace qv
