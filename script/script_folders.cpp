/*
 * Builds the paths of the script, macro and unsaved folders below the settings folder, creating
 * each one on request, and lists the files of one extension in an order that doesn't depend on the
 * platform.
 */
#include "script/script_folders.h"

#include <algorithm>

#include "core/file_names.h"
#include "core/text.h"
#include "platform/folders.h"

namespace qv::script {

namespace {

std::filesystem::path Made(std::filesystem::path folder)
{
    // With an error_code a failure doesn't throw, and the path is returned either way.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// The order of Windows paths, whatever the platform: names compared by
// UTF-16 code units.
bool Utf16Before(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::u16string x = a.u16string(), y = b.u16string();
    return x < y;
}

} // namespace

std::filesystem::path ScriptsFolder() { return Made(platform::SettingsFolder() / "scripts"); }
std::filesystem::path MacrosFolder() { return Made(platform::SettingsFolder() / "macros"); }
std::filesystem::path UnsavedScriptsFolder() { return Made(ScriptsFolder() / "unsaved"); }

std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that can't be opened sets error here, so the loop is skipped and the list is empty;
    // a failing increment ends the loop with the files found so far.
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        // path::extension gives "" for a name that is only a leading dot.
        if (ToLower(Utf8FromPath(it->path().filename().extension())) == extension)
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), Utf16Before);
    return files;
}

} // namespace qv::script
