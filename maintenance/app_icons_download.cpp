// The icon set download: once a day at start-up, or from the View menu; the
// registry reloads the folder when files arrived or went.
#include "app/app.h"

#include "core/today.h"
#include "maintenance/icons.h"
#include "platform/folders.h"

namespace qv {

void App::CheckIcons(bool asked)
{
    if (iconsDownload.busy)
        return;
    if (!asked && Today() == settings.icons_checked)
        return;
    std::string base = DownloadBase(BuiltInIconsSite(), "QV_ICONS_URL");
    if (base.empty())
        return;
    icons.asked = asked;
    iconsDownload.Start(wake, base, platform::LocalFolder() / "icons", CurrentProxy(), "icons");
}

void App::PollIconsDownload()
{
    AssetDownloader::Result outcome = iconsDownload.Poll();
    if (!outcome.done)
        return;
    if (outcome.ok) {
        settings.icons_checked = Today();
        SaveSettings();
        if (outcome.files > 0)
            icons::LoadFolder(platform::LocalFolder() / "icons");
    }
    icons.message = outcome.message;
    if (icons.asked)
        SetStatus(outcome.message);
}

} // namespace qv
