/*
 * Finds the running program's file for SwapInExeAt and for the kept copy's name.
 */
#include "platform/self_update.h"

#include "platform/process.h"

namespace qv::platform {

std::filesystem::path OldExePath()
{
    std::filesystem::path old = ExePath();
    // An unknown path stays empty instead of becoming a bare ".old".
    if (old.empty())
        return old;
    old += ".old";
    return old;
}

bool SwapInExe(const std::filesystem::path& newFile, std::string& error)
{
    return SwapInExeAt(ExePath(), newFile, error);
}

} // namespace qv::platform
