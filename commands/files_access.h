// Which commands reach files, scripts, macros or plugins. The bridge asks it
// of outside assistants (they need the Files level) and the tutorial player
// of runs read from disk (they may not), so both keep one rule.
#pragma once
#include <string>

#include "commands/command.h"

namespace qv::cmd {

// Its group is file, macro, script, plugins or plugin (plugins' own
// commands are third-party code), or it has a parameter named
// path, folder or file.
bool NeedsFilesAccess(const Command& command);

// Why an AI at access level (0 off, 1 Read, 2 Edit, 3 Files) may not run
// the command, "" when it may. The bridge and the assistant refuse alike.
std::string AiRefusal(const Command& command, int level);

} // namespace qv::cmd
