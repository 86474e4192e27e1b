// The program's commands as tools an AI may call: which are offered at an
// access level (0 off, 1 Read, 2 Edit, 3 Files), and one call run as its
// command. User-interface thread only, like the registry.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ai/conversation.h"
#include "commands/registry.h"

namespace qv::ai {

// Bytes other than ASCII letters, digits, '_' and '-' become '_'; at most
// 64 bytes, as the services take them.
std::string ToolName(const cmd::Command& command);

// In the registry's order. With prefixes, a changing command is offered
// only when its name starts with one of them; questions always are.
std::vector<Tool> CommandTools(const cmd::Registry& registry, const std::vector<std::string>& prefixes, int level);

struct ToolHooks {
    std::function<std::string(const std::string&)> convertText; // each text argument
    std::function<void(const cmd::Command&)> before;            // changing commands only
    std::function<void(const cmd::Command&, const cmd::Result&)> after;
};

// Never throws: a refusal or failure comes back as an error result.
ToolResult RunToolCall(cmd::Registry& registry, int level, const ToolCall& call, const ToolHooks& hooks);

} // namespace qv::ai
