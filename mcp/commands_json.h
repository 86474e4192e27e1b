// Every command that opens no window as an MCP tool, one JSON object a line,
// for outside tools that want the list without starting the bridge.
#pragma once
#include <string>

#include "commands/registry.h"

namespace qv::mcp {

std::string CommandsJson(const cmd::Registry& registry);

} // namespace qv::mcp
