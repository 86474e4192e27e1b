// Changing sign-in screen and leaving the screens for the main window: the
// steps the sign-in and the sign-out end with.
#include "app/app.h"

namespace qv {

void App::SetSignInScreen(SignInScreen screen)
{
    signInScreen = screen;
    signInMessage.clear();
    focusSchoolCode = true;
    passwordFocusKey.clear();
    if (screen == SignInScreen::SignedIn || !host)
        return;
    host->SetResizable(false);
    bool login = screen == SignInScreen::TeacherLogin;
    int w = login ? 664 : 382;
    int h = login ? (showConnectionOptions ? 693 : 606) : 432;
    host->AnimateTo(host->CenteredRect(w, h), 0, false);
}

void App::FinishSignIn()
{
    signInScreen = SignInScreen::SignedIn;
    LoadFavourites();
    LoadOwnWords();
    pageView.layoutPupil = -1; // the first page is laid out afresh
    if (!host)
        return;
    host->SetResizable(true);
    if (host->WasMaximised())
        host->AnimateTo(host->CenteredRect(100000, 100000), 0, true);
    else
        host->AnimateTo(host->RestoreRect(), 0, false);
}

} // namespace qv
