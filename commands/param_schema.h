// A command's parameters as a JSON Schema object, for callers that drive
// commands through structured calls: the bridge's tools, the AI assistant's
// tools and the generated list of all commands. It describes exactly what
// binding accepts: named properties, no others, the required ones listed.
#pragma once
#include <string>
#include <vector>

#include "commands/command.h"

namespace qv::cmd {

// Compact JSON, no white space between tokens.
std::string ParamSchema(const std::vector<Param>& params);

} // namespace qv::cmd
