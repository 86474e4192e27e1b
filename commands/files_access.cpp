/*
 * Sorts commands by name prefix and parameter names, and turns an access level into a refusal text
 * that is empty when the command may run.
 */
#include "commands/files_access.h"

namespace qv::cmd {

bool NeedsFilesAccess(const Command& command)
{
    // Without a dot, find gives npos and substr keeps the whole name, so a command named just
    // "macro" counts too.
    std::string group = command.name.substr(0, command.name.find('.'));
    if (group == "file" || group == "macro" || group == "script" || group == "plugins" ||
        group == "plugin") // plugins' own commands run code from the plugins folder
        return true;
    for (const Param& p : command.params)
        if (p.name == "path" || p.name == "folder" || p.name == "file")
            return true;
    return false;
}

} // namespace qv::cmd

namespace qv::cmd {

std::string AiRefusal(const Command& command, int level)
{
    // Tested before the level, so such a command is refused even at level 3.
    if (command.opensWindow)
        return command.title + " opens a window for a person, so it isn't offered to AIs.";
    if (level <= 0)
        return "AI access is off.";
    if (!command.readOnly && level == 1)
        return "AI access is set to Read: questions only, nothing can be changed.";
    // The returns above leave only level 2 to be refused here.
    if (!command.readOnly && level < 3 && NeedsFilesAccess(command))
        return command.title + " uses files, macros or scripts, which needs AI access set to Files.";
    return "";
}

} // namespace qv::cmd
