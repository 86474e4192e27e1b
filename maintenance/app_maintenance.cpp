// Asset downloads, updates, crash reports and help as the frame sees them.
#include "app/app.h"

namespace qv {

// Until the banks are downloaded, a check asked for reloads the banks
// folders, so that a teacher's own bank files show.
void App::CheckBanks(bool asked)
{
    if (!asked)
        return;
    LoadBanks();
    banksPane.chosenTab = banksPane.chosenItem = 0;
}
void App::CheckIcons(bool) {}
void App::PollBanksDownload() {}
void App::PollIconsDownload() {}
void App::PollUpdates() {}
void App::ShowContextHelp() {}
void App::ShowHelp(const std::string&) { SetStatus("Help isn't in this version of the program yet."); }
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
void App::DrawCrashReportsMenu() {}
void App::DrawUpdatesWindow() {}
void App::DrawCrashReportPopup() {}
void App::DrawHelpWindow() {}
void App::DrawHelpButtons() {}

} // namespace qv
