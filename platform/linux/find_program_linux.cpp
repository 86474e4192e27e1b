/*
 * Walks PATH from left to right and returns the first match that is a regular file and executable,
 * or an empty path.
 */
#include "platform/linux/find_program.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qv::platform {

namespace fs = std::filesystem;

fs::path FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (end > start) {
            fs::path file = fs::path(folders.substr(start, end - start)) / name;
            std::error_code ec;
            // Folders can pass X_OK too, hence the file test; ec keeps a failed lookup from
            // throwing.
            if (fs::is_regular_file(file, ec) && access(file.c_str(), X_OK) == 0)
                return file;
        }
        start = end + 1;
    }
    return {};
}

} // namespace qv::platform
