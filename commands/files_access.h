// Which commands reach files, scripts, macros or plugins. The bridge asks it
// of outside assistants (they need the Files level) and the tutorial player
// of runs read from disk (they may not), so both keep one rule.
#pragma once
#include "commands/command.h"

namespace qv::cmd {

// Its group is file, macro, script or plugins, or it has a parameter named
// path, folder or file.
bool NeedsFilesAccess(const Command& command);

} // namespace qv::cmd
