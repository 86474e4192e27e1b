// The folders scripts and macros are kept in, inside the settings folder.
#pragma once
#include <filesystem>

namespace qv::script {

// Each is made (with its parents) whenever it is asked for; a folder that
// can't be made shows later, when its files can't be read or written.
std::filesystem::path ScriptsFolder();
std::filesystem::path MacrosFolder();

} // namespace qv::script
