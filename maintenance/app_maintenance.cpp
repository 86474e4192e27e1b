// Updates as the frame sees them, until they are built.
#include "app/app.h"

namespace qv {

void App::PollUpdates() {}
// Asked for, the Updates window opens; the check itself isn't built yet, so
// the status bar says so rather than the window seeming to hang.
void App::CheckForUpdates(bool automatic)
{
    if (automatic)
        return;
    updatesWindow.open = true;
    updatesWindow.automatic = false;
    SetStatus("Checking for updates isn't in this version of the program yet.");
}
bool App::UpdateAvailable() const { return false; }
void App::DrawUpdatesWindow() {}

} // namespace qv
