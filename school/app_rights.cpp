// The signed-in teacher's rights and the section locks, as the application
// object asks them. Without a sign-in every right is granted; only past
// report sets and sections this version can't read are locked then.
#include "app/app.h"

#include "school/locks.h"
#include "school/rights.h"

namespace qv {

static Standing StandingOf(const App& app)
{
    return {app.signedIn, app.offline, app.IsAdministrator()};
}

bool App::IsHeadOrAdministrator() const
{
    return qv::IsHeadOrAdministrator(StandingOf(*this), teacher, schoolData.details);
}

bool App::SchoolFlag(const std::string& key) const
{
    return qv::SchoolFlag(schoolData.details, key);
}

bool App::MayEditPupils(PupilEdit kind) const
{
    return qv::MayEditPupils(StandingOf(*this), teacher, schoolData.details, kind);
}

bool App::MayOpenClass(int32_t form, int32_t report) const
{
    return qv::MayOpenClass(StandingOf(*this), teacher, schoolData, form, report);
}

bool App::SectionLocked(int row, int sectionIndex, bool show)
{
    if (!HasSection(row, sectionIndex))
        return true;
    SectionLock lock = LockOfSection(view, row, sectionIndex);
    if (!lock.locked)
        return false;
    if (show && *lock.reason != '\0')
        SetStatus(lock.reason);
    return true;
}

} // namespace qv
