// The folders scripts and macros are kept in, inside the settings folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qv::script {

// Each is made (with its parents) whenever it is asked for; a folder that
// can't be made shows later, when its files can't be read or written.
std::filesystem::path ScriptsFolder();
std::filesystem::path MacrosFolder();
// Where the console keeps a changed text it was asked to replace: inside the
// scripts folder, but a folder, so the Scripts menu doesn't list it.
std::filesystem::path UnsavedScriptsFolder();

// The regular files directly in the folder whose extension, lower-cased,
// is the given one (".luau"), in path order: by UTF-16 code units for
// names of one folder, so "B.luau" comes before "a.luau". An entry that
// can't be read is left out.
std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder, const std::string& extension);

} // namespace qv::script
