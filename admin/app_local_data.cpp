// Clearing what the program keeps on this computer for the signed-in
// teacher, loading recovery data from support into the local history, and
// the crash test.
#include "admin/local_data.h"
#include "admin/recovery_data.h"
#include "app/app.h"
#include "core/file_names.h"
#include "maintenance/crash.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/protect.h"

#include <chrono>

namespace qv {

void App::ClearLocalData(bool everything)
{
    // Offline, the copy on this computer is the only one there is.
    if (offline) {
        SetStatus("You're working offline: the copy on this computer is all there is, so it wasn't cleared. "
                  "Clear it once you're back online.");
        return;
    }
    WaitForOfflineCopy(); // else a write under way would put copy.dat back
    const std::filesystem::path folder = UserFolder();
    std::vector<std::string> left;
    if (everything) {
        if (!support::IsInsideSchools(folder, platform::LocalFolder() / "schools")) {
            SetStatus("Your folder on this computer isn't where this program keeps schools' data, so it wasn't "
                      "deleted.");
            return;
        }
        left = support::DeleteFolder(folder);
    } else {
        left = support::ClearCachedData(folder);
    }
    if (!left.empty()) {
        // What was in memory stays, so nothing is lost: loading again would
        // hide which files stayed, and they may be in use.
        SetStatus(std::string(everything ? "Local data" : "Cached data") + " partly cleared: "
            + support::NamesText(left) + (left.size() == 1 ? " couldn't" : " couldn't all")
            + " be deleted. Close any program using them and try again.");
        return;
    }
    if (everything) {
        // Neither read again nor written until a new step is kept.
        keptUndo.clear();
        keptUndoLoaded = true;
        keptUndoChanged = false;
        keptUndoOwner = UserFolder().string();
    }
    ClearImages();
    offlineCopy = OfflineCopy{};
    SetStatus(everything ? "Local data cleared: loading again..." : "Cached data cleared: loading again...");
    refreshTime = -1000;
    RefreshReports();
}

void App::LoadRecoveryData()
{
    const std::string path = platform::OpenFileDialog("Load support recovery data", "Recovery data", "json;txt");
    if (!path.empty())
        LoadRecoveryFile(path);
}

void App::LoadRecoveryFile(const std::string& path)
{
    std::string text;
    if (!platform::ReadFile(PathFromUtf8(path), text)) {
        SetStatus("The file couldn't be opened.");
        return;
    }
    using namespace std::chrono;
    const int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    int added = 0, notWritten = 0;
    for (support::RecoveredCopy& r : support::ReadRecoveryData(text, view.report)) {
        std::vector<history::Copy> copies = LoadSectionCopies(r.report, r.student, r.subject);
        r.copy.from = "support";
        if (r.copy.time == 0)
            r.copy.time = now;
        copies.insert(copies.begin(), std::move(r.copy));
        std::string json = history::WriteCopies(copies);
        // Counted only once it is there to restore.
        if (platform::WriteProtectedFile(SectionCopiesFile(r.report, r.student, r.subject), UserDataEntropy(), json))
            added++;
        else
            notWritten++;
        platform::WipeBytes(json);
    }
    platform::WipeBytes(text);
    SetStatus(support::RecoveryMessage(added, notWritten));
}

void App::TestCrash()
{
    crash::TestCrash();
}

} // namespace qv
