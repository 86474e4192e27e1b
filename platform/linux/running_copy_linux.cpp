/*
 * Searches /proc for another process of the same user that runs this same executable without an
 * MCP argument, and takes one as proof that a window exists. Number, owner and executable are
 * tested before the arguments are read, and the first match ends the search.
 */
#include "platform/running_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/text.h"
#include "platform/process.h"

namespace qv::platform {

// "-mcp" or "--mcp" among the arguments of a /proc/<pid>/cmdline.
static bool IsBridge(const std::string& cmdline)
{
    size_t pos = cmdline.find('\0'); // past the program's name
    // Zero bytes end the arguments, and the bound stops at the last: for "a\0-x\0" pos goes from 1
    // to 4, and 4 + 1 is the size.
    while (pos != std::string::npos && pos + 1 < cmdline.size()) {
        size_t end = cmdline.find('\0', pos + 1);
        std::string arg = ToLower(cmdline.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1));
        if (arg == "-mcp" || arg == "--mcp")
            return true;
        pos = end;
    }
    return false;
}

bool ProgramWindowExists()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path self = ExePath();
    if (self.empty())
        return false;
    std::string ownId = std::to_string(getpid());
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
        std::string id = entry.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id == ownId)
            continue;
        struct stat info;
        // A process can end after it was listed; stat then fails and it is skipped.
        if (stat(entry.path().c_str(), &info) != 0 || info.st_uid != getuid())
            continue;
        fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
        if (ec || exe != self)
            continue;
        // Read as a stream: the kernel gives its files no size.
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string cmdline((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A failed open sets failbit alone, so an unreadable command line doesn't count as a
        // window.
        if (file.good() || file.eof())
            if (!IsBridge(cmdline))
                return true;
    }
    return false;
}

} // namespace qv::platform
