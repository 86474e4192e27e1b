// The statement banks download: checked at start-up once a day and whenever
// the teacher asks; a check that changed files (or was asked for) reloads
// the banks and says how it went.
#include "app/app.h"

#include "core/today.h"
#include "platform/folders.h"

namespace qv {

void App::CheckBanks(bool asked)
{
    if (banksDownload.busy)
        return;
    if (!asked && Today() == settings.banks_checked)
        return;
    banksCheck.asked = asked;
    banksDownload.Start(wake, DownloadBase(BuiltInBanksSite(), "QV_BANKS_URL"), platform::LocalFolder() / "banks",
        CurrentProxy(), "statement banks");
}

void App::PollBanksDownload()
{
    AssetDownloader::Result outcome = banksDownload.Poll();
    if (!outcome.done)
        return;
    banksCheck.message = outcome.message;
    if (outcome.ok) {
        settings.banks_checked = Today();
        if (!outcome.detail.empty())
            settings.banks_version = outcome.detail;
        SaveSettings();
    }
    if (outcome.files > 0 || banksCheck.asked) {
        LoadBanks();
        banksPane.chosenTab = banksPane.chosenItem = 0;
        SetStatus(outcome.message);
    }
}

} // namespace qv
