// Signing out: once every section is saved or kept, the session with the
// school server ends and everything of the school in memory is forgotten;
// the files kept on this computer stay for the next sign-in.
#include "app/app.h"

#include "platform/protect.h"
#include "school/demo_school.h"
#include "server/fields.h"

namespace qv {

void App::SignOut()
{
    RunLater([this] {
        SaveThen([this] {
            // Forgetting the school would lose changes kept nowhere but here.
            if (!KeepUnkeptChanges()) {
                SetStatus("Not signed out: unsaved changes couldn't be kept on this computer.");
                return;
            }
            EndSession();
        });
    });
}

void App::EndSession()
{
    StopEditing();
    RebuildPending(); // whatever is still unsaved goes to pending.dat
    WaitForOfflineCopy(); // the copy this teacher's next sign-in reads is whole on disk
    ForgetKeptUndo();  // the teacher's own undo.dat; the next teacher reads theirs
    if (client && webSchool && !offline)
        client->SignOut();
    if (client)
        client->Stop(); // queued requests go without their continuations

    credits = ai::SchoolCredits();
    ClearAiState();
    ClearImages();
    layoutsWindow.open = false;
    layoutEditor = LayoutEditorState();
    CloseSchoolWindows();
    attendance = AttendanceWindow(); // closed, and no save waits on a stopped request
    importRead.Stop(); // a file still being read is another teacher's no more
    webSchool = reconnecting = offline = signedIn = false;
    signingIn = false;
    signInProgress.clear();
    // A request stopped on its way never answers: nothing is saving now.
    saving = conflict = showNotSaved = copyDue = false;
    saveError.clear();
    saveRetries = {};
    offlineCopy = OfflineCopy();
    pending.clear();
    pendingUnreadable.clear();
    pendingUnkept = closeWhenKept = false;
    dataBeforeReconnect = SchoolData();
    copyBeforeReconnect = OfflineCopy();
    legacy::SetFieldKey("");
    platform::WipeBytes(credentials.password);
    ForgetEmailPassword();
    credentials = Credentials();
    schoolData = SchoolData();
    teacher = legacy::User();

    school = demoSchool;
    view = MakeDemoReportSetView();
    selectedPupils.clear();
    pupilAnchor = -1;
    ClearUndoForClass();
    section = 0;
    pupil = 0;
    RegisterCommands(); // the ranges of "pupil" and "section" follow the demonstration class

    if (host) {
        HostRect r = host->WindowRect();
        settings.window_x = r.x;
        settings.window_y = r.y;
        settings.window_w = r.w;
        settings.window_h = r.h;
        settings.window_maximised = false;
    }
    SaveSettings();
    SetSignInScreen(SignInScreen::TeacherLogin);
}

} // namespace qv
