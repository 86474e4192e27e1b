// The command registry as the bridge reaches it: everything in qv::mcp names
// it through cmd:: (Registry, Command, Param, Args, Result, Pairs, ParamSchema).
#pragma once
#include "commands/param_schema.h"
#include "commands/registry.h"

namespace qv::mcp {
namespace cmd = ::qv::cmd;
} // namespace qv::mcp
