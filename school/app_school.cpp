// Sign-in, saving and the dialogs around them, as the application object
// runs them. Until the school server is reached nothing is sent: a call
// waiting for the saves runs at the next frame.
#include "app/app.h"

namespace qv {

namespace {
constexpr const char* kNoServerYet = "Signing in to a school server isn't in this version of the program yet.";
}

// The teacher list of the chosen school code: nothing can be fetched yet, so
// the login screen shows why, once, for this code.
void App::FetchUsernames()
{
    int chosen = settings.last_licence;
    if (chosen < 0 || static_cast<size_t>(chosen) >= settings.licence.size())
        return;
    userListCode = settings.licence[size_t(chosen)];
    userList.clear();
    userListMessage = kNoServerYet;
    fetchingUsers = false;
}

void App::StartServerSignIn(const std::string&)
{
    if (passwordInput[0] == '\0') {
        signInMessage = "Enter your password.";
        focusPassword = true;
        return;
    }
    // Nothing is sent: the typed password goes at once.
    passwordInput.fill('\0');
    signInMessage = kNoServerYet;
}

void App::StartOffline() { signInMessage = "Working offline isn't in this version of the program yet."; }
void App::GoOnline() { SetStatus("Going back online isn't in this version of the program yet."); }
void App::SignOut() { SetStatus("Signing out isn't in this version of the program yet."); }

void App::SaveNext() {}
// Report sets are loaded with the sign-in, which can't reach a school yet.
void App::LoadReportSet(int32_t, std::function<void()>) {}

void App::SaveThen(std::function<void()> then)
{
    RunLater(std::move(then));
}

bool App::HasUnsavedSections() const
{
    // The demonstration school and past report sets are never saved.
    if (!signedIn || view.past)
        return false;
    for (const ReportRow& row : view.rows)
        for (const Section& s : row.sections)
            if (s.IsDirty())
                return true;
    return false;
}

void App::DrawConflictDialog() {}
void App::DrawNotSavedDialog() {}
void App::DrawCloseDialog() {}

} // namespace qv
