// xdg-open chooses the program; the path goes to it as an argument of its
// own, so no character of a pupil's or a folder's name is ever read by a shell.
#include "platform/open_for_user.h"

#include "platform/linux/find_program.h"
#include "platform/process.h"

namespace qv::platform {

bool OpenForUser(const std::string& path)
{
    const std::filesystem::path opener = FindOnPath("xdg-open");
    if (opener.empty() || path.empty())
        return false;
    // A path starting with "-" would read as an option.
    const std::string argument = path[0] == '-' ? "./" + path : path;
    return StartProcess(opener, {argument});
}

} // namespace qv::platform
