// Working from the copy on this computer, and going back online. The copy
// opens only with the teacher's password (it is sealed with a key made from
// it); nothing is sent to the school server until the teacher goes online.
#include "app/app.h"

#include "school/load_steps.h"
#include "server/fields.h"

namespace qv {

void App::StartOffline()
{
    if (dataFolderShared) {
        signInMessage = kSchoolInTheOtherWindow;
        return;
    }
    if (credentials.password.empty()) {
        if (passwordInput[0] == '\0') {
            signInMessage = "Enter your password to open the copy saved on this computer.";
            focusPassword = true;
            return;
        }
        bool schoolChosen = settings.last_licence >= 0 && size_t(settings.last_licence) < settings.licence.size();
        if (!schoolChosen || selectedTeacher < 0 || size_t(selectedTeacher) >= userList.size()
            || userList[size_t(selectedTeacher)].login.empty()) {
            signInMessage = "Choose your name from the list.";
            return;
        }
        credentials = {settings.licence[size_t(settings.last_licence)], userList[size_t(selectedTeacher)].login,
                       passwordInput.data(), invisible};
        passwordInput.fill('\0');
    }
    offerOffline = false;
    if (!ReadOfflineCopy()) {
        // A copy that doesn't open can't be told from a wrong password; one
        // that opens and holds no school is damaged.
        SignInFailed(copyRead == CopyRead::Damaged ? kDamagedCopyMessage
                                                   : "There's no copy of this school on this computer for that user "
                                                     "and password. Sign in online once first.",
                     false);
        return;
    }
    legacy::SetFieldKey(credentials.licence);
    FillFromCopy(offlineCopy, schoolData);
    offline = true;
    // Marked as a sign-in, so that a copy without the school's report set
    // ends on the login screen with nothing of it left behind.
    signingIn = true;
    LoadReportSet(schoolData.details.report, [this] {
        AfterLoad();
        SetStatus("Working offline from the copy saved " + offlineCopy.saved + ". Changes are kept on this computer.");
        if (!pendingUnreadable.empty())
            SetStatus(pendingUnreadable);
    });
}

void App::GoOnline()
{
    RunLater([this] {
        if (!offline || signingIn || reconnecting)
            return;
        RebuildPending(); // every change made offline is in pending.dat before anything is sent
        SetStatus("Connecting to the school server...");
        reconnecting = true;
        StartServerSignIn(credentials.login);
    });
}

} // namespace qv
