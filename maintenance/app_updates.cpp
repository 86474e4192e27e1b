// When the updater works and how its results reach the person: the daily
// check, the person's checks, the notices, and installing a download.
#include "app/app.h"

#include <system_error>

#include "core/file_names.h"
#include "core/product.h"
#include "core/today.h"
#include "imgui.h"
#include "maintenance/install_turn.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/self_update.h"

namespace qv {

namespace {

std::string ManualInstruction(const std::filesystem::path& downloaded, const std::filesystem::path& exe)
{
    std::string text = "\nThe new release is checked and saved as ";
    text += Utf8FromPath(downloaded);
    text += ": close this program and copy it over ";
    text += Utf8FromPath(exe);
    text += " yourself.";
    return text;
}

} // namespace

void App::CheckForUpdates(bool quiet)
{
    if (!IsGuest() && !Updater::BaseUrl().empty() && !Updater::Key().empty()) {
        updateCheckQuiet = quiet;
        if (!quiet) {
            updatesOpen = updatesFocus = true;
            updateMessage.clear();
        }
        updater.StartCheck(wake, CurrentProxy());
        return;
    }
    if (!quiet)
        updatesOpen = updatesFocus = true; // the window says why nothing is checked
}

void App::PollUpdates()
{
    if (startOptions.updatedPid != 0 && !updatedNoticeShown) {
        updatedNoticeShown = true;
        std::error_code ignored;
        std::filesystem::remove_all(Updater::UpdatesFolder(), ignored);
        std::string notice = kProductDisplayName;
        notice += " is updated to release ";
        notice += kRelease;
        notice += '.';
        SetStatus(notice);
    }

    if (!updateCheckStarted && settings.check_updates && !IsGuest() && !Updater::BaseUrl().empty()
        && !Updater::Key().empty() && Today() != settings.updates_checked && ImGui::GetTime() > 10.0
        && !tutorial.playing) {
        updateCheckStarted = true;
        CheckForUpdates(true);
    }

    if (!updater.changed.exchange(false))
        return;
    Updater::Release release = updater.GetRelease();
    int state = updater.state.load();
    if (state == Updater::UpToDate || state == Updater::Available || state == Updater::Downloaded) {
        if (updateCheckQuiet || state == Updater::UpToDate) {
            settings.updates_checked = Today();
            SaveSettings();
        }
        if (state != Updater::UpToDate && updateCheckQuiet && release.version != settings.skip_update) {
            std::string notice = "Release ";
            notice += release.version;
            notice += " of ";
            notice += kProductDisplayName;
            notice += " is available: Help > Update to release ";
            notice += release.version;
            notice += '.';
            SetStatus(notice);
        }
        if (state == Updater::Downloaded && !updateCheckQuiet)
            updateMessage.clear();
    } else if (state == Updater::Failed && updateCheckQuiet) {
        settings.updates_checked = Today();
        SaveSettings();
    }
}

bool App::UpdateAvailable() const
{
    int state = updater.state.load();
    if (state != Updater::Available && state != Updater::Downloading && state != Updater::Downloaded)
        return false;
    return !(updater.GetRelease().version == settings.skip_update && !updatesOpen && updateCheckQuiet);
}

void App::InstallUpdate()
{
    std::filesystem::path downloaded = updater.DownloadedFile();
    // Chosen again while the work is saved, or while closing: nothing more.
    std::shared_ptr<void> turn = downloaded.empty() || closeNow ? nullptr : TakeInstallTurn();
    if (!turn)
        return;
    updateMessage = "Saving first...";
    SaveThen([this, downloaded, turn] {
        // Closing at once would drop what a refused or conflicting save left,
        // and changes that couldn't be kept on this computer.
        if (HasUnsavedSections() || !KeepUnkeptChanges()) {
            updateMessage = "Your work isn't all saved, so the new release wasn't installed.";
            return;
        }
        // The file waited in a folder the user can write: check it again.
        Updater::Release release = updater.GetRelease();
        if (!FileMatches(downloaded, release.size, release.sha256)) {
            std::error_code ignored;
            std::filesystem::remove(downloaded, ignored);
            {
                std::lock_guard<std::mutex> hold(updater.lock);
                updater.downloadedFile.clear();
            }
            updater.state.exchange(Updater::Available);
            updateMessage = "The download wasn't the file the signed update information lists (it may have been "
                            "changed or cut short), so it was thrown away.";
            return;
        }
        // Taken first: once the file is replaced, Linux names the running
        // program's file as deleted.
        std::filesystem::path exe = platform::ExePath();
        std::string error;
        if (!platform::SwapInExe(downloaded, error)) {
            updateMessage = error + ManualInstruction(downloaded, exe);
            return;
        }
        std::vector<std::string> arguments = startOptions.LocationArgs();
        arguments.push_back("-updated");
        arguments.push_back(std::to_string(platform::CurrentProcessId()));
        if (!platform::StartProcess(exe, arguments)) {
            updateMessage = "The new release is in place, but couldn't be started: start it yourself.";
            return;
        }
        SaveSettings(); // never as the tutorial window
        closeNow = true;
        host->RequestClose();
    });
}

} // namespace qv
