/*
 * Looks a program name up in the folders of PATH, in their order, and returns the first regular
 * file this process may execute.
 */
#include "platform/linux/find_on_path.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qv::platform {

std::filesystem::path FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // Empty entries, as in "/bin::/usr/bin", are skipped rather than taken as the current
        // folder.
        if (end > start) {
            std::filesystem::path file = std::filesystem::path(folders.substr(start, end - start)) / name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec) && access(file.c_str(), X_OK) == 0)
                return file;
        }
        start = end + 1;
    }
    return {};
}

} // namespace qv::platform
