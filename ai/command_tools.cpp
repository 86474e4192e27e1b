/*
 * Turns the registry's commands into tools an AI can call, and the calls back into commands.
 * CommandTools lists what a level allows, under names made by ToolName; RunToolCall finds the
 * command by making the same names again, checks the level once more, turns the arguments into
 * text pairs and runs it between the caller's hooks. Both ask cmd::AiRefusal, so a tool listed and
 * a tool run follow one rule.
 */
#include "ai/command_tools.h"

#include "commands/files_access.h"
#include "commands/param_schema.h"

namespace qv::ai {

namespace {
constexpr size_t kMaxToolName = 64;

// The level is tested first, so no prefix can bring back a refused command. An empty list of
// prefixes sets no limit.
bool Offered(const cmd::Command& command, const std::vector<std::string>& prefixes, int level)
{
    if (!cmd::AiRefusal(command, level).empty())
        return false;
    if (command.readOnly || prefixes.empty())
        return true;
    for (const std::string& prefix : prefixes)
        if (command.name.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Takes the result with its id and name already filled in, so the error can still be matched to
// its call.
ToolResult Failed(ToolResult result, std::string text)
{
    result.text = std::move(text);
    result.isError = true;
    return result;
}
} // namespace

std::string ToolName(const cmd::Command& command)
{
    // Cut first, then replaced byte for byte, so the length holds: "window.ai_assistants" becomes
    // "window_ai_assistants", and a two-byte letter becomes two underscores.
    std::string name = command.name.substr(0, kMaxToolName);
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-';
        if (!plain)
            c = '_';
    }
    return name;
}

std::vector<Tool> CommandTools(const cmd::Registry& registry, const std::vector<std::string>& prefixes, int level)
{
    std::vector<Tool> tools;
    for (const cmd::Command& command : registry.commands) {
        if (!Offered(command, prefixes, level))
            continue;
        Tool tool;
        tool.name = ToolName(command);
        tool.description = command.description;
        json::Parse(cmd::ParamSchema(command.params), tool.parameters);
        tools.push_back(std::move(tool));
    }
    return tools;
}

ToolResult RunToolCall(cmd::Registry& registry, int level, const ToolCall& call, const ToolHooks& hooks)
{
    ToolResult result;
    result.id = call.id;
    result.name = call.name;
    const cmd::Command* found = nullptr;
    // The replacement can't be undone, so each command's name is converted and compared. Of two
    // commands with the same tool name the first is found.
    for (const cmd::Command& command : registry.commands)
        if (ToolName(command) == call.name) {
            found = &command;
            break;
        }
    if (!found)
        return Failed(result, "There's no tool called " + call.name + ".");
    // Asked again because the AI may name a command it wasn't offered.
    std::string refusal = cmd::AiRefusal(*found, level);
    if (!refusal.empty())
        return Failed(result, refusal);

    cmd::Pairs pairs;
    const json::Value& args = call.arguments;
    for (size_t i = 0; i < args.keys.size() && i < args.values.size(); i++) {
        const json::Value& value = args.values[i];
        const std::string& key = args.keys[i];
        switch (value.type) {
        case json::TypeNull: break; // as if not given
        case json::TypeString: pairs[key] = hooks.convertText ? hooks.convertText(value.text) : value.text; break;
        case json::TypeBool:
        case json::TypeNumber: pairs[key] = value.text; break;
        default: return Failed(result, "The setting \"" + key + "\" must be a number, true/false or text.");
        }
    }

    // A copy: the command may register commands again while it runs.
    const cmd::Command command = *found;
    // Comes after the last early return, so every call to before is followed by one to after, if
    // both hooks are set.
    if (!command.readOnly && hooks.before)
        hooks.before(command);
    // Above depth 0 a macro being recorded takes in nothing the AI does.
    registry.macroDepth++;
    cmd::Result outcome;
    {
        // Marks the assistant as the one asking; the inner block limits this to the run itself.
        cmd::AskedBy asked(registry, cmd::Asker::Assistant, level >= 3);
        try {
            outcome = registry.Run(command.name, pairs);
        } catch (...) {
            outcome = {false, ""}; // the after hook must still close what before opened
        }
    }
    registry.macroDepth--;
    if (!command.readOnly && hooks.after)
        hooks.after(command, outcome);
    result.isError = !outcome.ok;
    // The AI gets some text in any case: a command that succeeds silently says "Done.", and one
    // that threw, with its empty text, says "It failed."
    result.text = !outcome.text.empty() ? outcome.text : outcome.ok ? "Done." : "It failed.";
    return result;
}

} // namespace qv::ai
