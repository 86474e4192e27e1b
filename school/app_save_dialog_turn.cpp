// "Changed by someone else", "Not saved" and "Close the program?" open at one
// popup level, where opening one closes another: each asks here whether it
// is its turn, so one shows at a time and is answered before the next.
#include "app/app.h"

namespace qv {

bool App::SaveDialogTurn(SaveDialog dialog)
{
    // The first two belong to an open school; the close dialog to any screen.
    const bool school = signInScreen == SignInScreen::SignedIn;
    saveDialog = NextSaveDialog(saveDialog, conflict && school, showNotSaved && school, closeAskedAgain && !closeNow);
    return saveDialog == dialog;
}

} // namespace qv
