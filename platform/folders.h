// Where the program keeps its data: the settings folder (roaming) and the
// local folder, or subfolders of a data folder the user chose.
#pragma once
#include <filesystem>
#include <string_view>

#include "core/product.h" // kProductName names the folders
#include "platform/process.h" // ExePath lives with the other process facts

namespace qv::platform {

// Windows' known folders. On Linux: Documents and Videos from the XDG user dirs
// (~/Documents, ~/Videos), RoamingAppData = $XDG_CONFIG_HOME (~/.config), LocalAppData
// = $XDG_DATA_HOME (~/.local/share).
enum class KnownFolder { Documents, Videos, RoamingAppData, LocalAppData };

// The known folder, created when missing; empty when it can't be found.
std::filesystem::path KnownFolderPath(KnownFolder folder);

// The system's folder for temporary files.
std::filesystem::path TempFolder();

// TempFolder() / name as a folder of this user's alone, made when missing.
// On Linux the temporary folder is shared: when that name is taken by a link,
// a file or another user's folder, name + "-" + the user's number is used
// instead. Empty when neither can be had.
std::filesystem::path PrivateTempFolder(std::string_view name);

// The data-folder override: fixed once at start-up, before other threads
// exist; empty means none.
void SetDataFolderOverride(const std::filesystem::path& folder);
const std::filesystem::path& DataFolderOverride();

// With an override: override / subName. Without: the known folder (or the
// temporary folder when it can't be found) / kProductName. Made when missing;
// failures show later, when files can't be written there.
std::filesystem::path AppFolder(KnownFolder known, std::string_view subName);

std::filesystem::path SettingsFolder(); // AppFolder(RoamingAppData, "Settings")
std::filesystem::path LocalFolder();    // AppFolder(LocalAppData, "Local")

} // namespace qv::platform
