// Clearing what the program keeps on this computer for one teacher at one
// school: the cached data alone, or the teacher's whole folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qv::support {

// Deletes copy.dat, the ".img" files directly in the folder and the
// "images" folder, keeping the unsent changes, the undo steps and the
// history. Gives the names, relative to folder, of what couldn't be deleted.
std::vector<std::string> ClearCachedData(const std::filesystem::path& folder);

// True when folder, links resolved, lies inside schools (also resolved) and
// is not schools itself: only such a folder is the program's to delete whole.
bool IsInsideSchools(const std::filesystem::path& folder, const std::filesystem::path& schools);

// Deletes folder with everything in it; gives the names, relative to
// folder, of what couldn't be deleted ("" for the folder itself).
std::vector<std::string> DeleteFolder(const std::filesystem::path& folder);

// "copy.dat, images/3.dat and 2 more" for the status line.
std::string NamesText(const std::vector<std::string>& names);

} // namespace qv::support
