#include "commands/files_access.h"

namespace qv::cmd {

bool NeedsFilesAccess(const Command& command)
{
    std::string group = command.name.substr(0, command.name.find('.'));
    if (group == "file" || group == "macro" || group == "script" || group == "plugins")
        return true;
    for (const Param& p : command.params)
        if (p.name == "path" || p.name == "folder" || p.name == "file")
            return true;
    return false;
}

} // namespace qv::cmd
