#include "platform/shell.h"

#include "platform/linux/find_on_path.h"
#include "platform/process.h"

namespace qv::platform {

bool OpenWithShell(const std::string& target)
{
    // One argument to xdg-open, no shell in between: the target can't be read
    // as anything but the thing to open.
    std::filesystem::path opener = FindOnPath("xdg-open");
    if (target.empty() || opener.empty())
        return false;
    // A path starting with "-" would read as an option.
    return StartProcess(opener, {target[0] == '-' ? "./" + target : target});
}

} // namespace qv::platform
