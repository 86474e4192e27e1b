/*
 * Works out the program's data folders, either inside the folder set as the override or in the
 * system's known folders.
 */
#include "platform/folders.h"

#include <system_error>

namespace qv::platform {

static std::filesystem::path& OverrideSlot()
{
    static std::filesystem::path folder;
    return folder;
}

void SetDataFolderOverride(const std::filesystem::path& folder) { OverrideSlot() = folder; }
const std::filesystem::path& DataFolderOverride() { return OverrideSlot(); }

std::filesystem::path AppFolder(KnownFolder known, std::string_view subName)
{
    std::filesystem::path folder;
    const std::filesystem::path& chosen = DataFolderOverride();
    // subName counts only here: with /data chosen, SettingsFolder gives /data/Settings.
    if (!chosen.empty()) {
        folder = chosen / std::filesystem::path(subName);
    } else {
        folder = KnownFolderPath(known);
        if (folder.empty()) folder = TempFolder();
        folder /= std::filesystem::path(kProductName);
    }
    // With an error code this doesn't throw, so the path is returned even when the folder couldn't
    // be made.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::filesystem::path SettingsFolder() { return AppFolder(KnownFolder::RoamingAppData, "Settings"); }
std::filesystem::path LocalFolder() { return AppFolder(KnownFolder::LocalAppData, "Local"); }

} // namespace qv::platform
