// The command registry as the bridge reaches it: the one file that says
// where the registry comes from. Everything in qv::mcp names it through
// cmd:: (Registry, Command, Param, Args, Result, Pairs, ParamSchema).
// Today that is a stand-in of the same shape; with the program's registry
// this file includes commands/registry.h and commands/param_schema.h and
// points cmd at qv::cmd.
#pragma once
#include "mcp/registry_stand_in.h"

namespace qv::mcp {
namespace cmd = stand_in;
} // namespace qv::mcp
