// One copy of the program per data folder: two copies on one folder would
// each read the other's unsaved changes and write over them. The first copy
// to start holds a lock on a file in the local folder for as long as it runs
// (the system lets go of it however the process ends, or the program lets
// go once it has shut down), and notes its process id there; a later start
// finds the lock held.
#pragma once
#include <cstdint>
#include <filesystem>

namespace qv::platform {

// The lock file's name in the folder.
inline constexpr const char* kDataFolderLockName = "running.lock";

// Takes the lock on the folder for the rest of the process, the folder made
// when missing. False only when another process holds it: a folder where the
// file can't be made or locked (read-only, say) is no reason not to start.
// Programs this one starts never inherit the lock.
bool HoldDataFolder(const std::filesystem::path& folder);
// Lets go of the lock HoldDataFolder took, once nothing more is written
// there: the folder can be removed, or held by the next copy.
void LetGoOfDataFolder();
// The process holding the folder's lock, as its file says; 0 when it says none.
int32_t DataFolderHolder(const std::filesystem::path& folder);

} // namespace qv::platform
