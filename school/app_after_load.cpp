// The end of a sign-in: the teacher and the school's facts are settled, the
// first class opens with the changes kept on this computer put back, the
// main window shows and saving starts. Going back online ends here too.
#include "app/app.h"

#include <utility>

#include "school/load_steps.h"
#include "school/report_set_view.h"

namespace qv {

void App::AfterLoad()
{
    signingIn = false;
    signInProgress.clear();
    signedIn = true;
    // Online, "copy.dat" was made as the section texts arrived, with every
    // reply of this sign-in in it, and is written once at the end of this.

    if (reconnecting) {
        reconnecting = false;
        offline = false;
        dataBeforeReconnect = SchoolData();
        copyBeforeReconnect = OfflineCopy();
        // The changes made offline go back into the fresh tables' sections.
        OpenClass(view.form, view.report);
        SetStatus("Back online.");
        SaveNext();
        return;
    }

    if (const legacy::User* user = AccountUser(schoolData))
        teacher = *user;
    if (teacher.login.empty())
        teacher.login = credentials.login;
    userName = teacher.login;
    settings.last_user = teacher.login;
    SaveSettings();
    school = MakeSchoolInfo(schoolData, credentials.licence);

    if (IsAdministrator() && !webSchool) {
        if (GdprContactMissing(schoolData)) {
            OpenGdprWindow(false);
            gdpr.intro = true;
        }
        if (schoolData.reports.empty())
            OpenQuickstart();
    }

    const int32_t current = schoolData.details.report;
    int32_t form = FirstClassToOpen(schoolData, teacher, [this, current](int32_t f) { return MayOpenClass(f, current); });
    ReadPending();
    OpenClass(form, current);
    ClearUndoForClass();
    lastSaveTime = SteadySeconds();
    FinishSignIn();
    if (!offline)
        SaveNext(); // the changes kept on this computer go first
    if (webSchool && !offline)
        FetchCredits();
    if (schoolData.forms.empty() || view.pupils.empty())
        SetStatus("Signed in. This school has no classes with pupils yet: the administrator can add them under Admin.");
    if (!pendingUnreadable.empty())
        SetStatus(pendingUnreadable); // above every other word of the sign-in
    // The copy made as the section texts came, now that the settings and
    // the rest of the sign-in's small files are on disk: a large school's
    // copy takes its time to reach the disk, and a small file written while
    // it does waits behind it, and the window with it.
    if (!signInCopy.empty())
        QueueOfflineCopy(std::exchange(signInCopy, std::string()));
}

} // namespace qv
