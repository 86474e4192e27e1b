/*
 * Builds a JSON array from the command registry by appending text directly, with names, titles and
 * descriptions quoted by the JSON helper and the schema inserted as it comes.
 */
#include "mcp/commands_json.h"

#include "commands/param_schema.h"
#include "core/json.h"
#include "mcp/tools.h"

namespace qv::mcp {

std::string CommandsJson(const cmd::Registry& registry)
{
    std::string out = "[\n";
    bool first = true;
    for (const cmd::Command& c : registry.commands) {
        if (c.opensWindow)
            continue;
        // The comma goes before an entry, not after it, so skipped commands leave no stray one.
        if (!first)
            out += ",\n";
        first = false;
        out += "{\"name\":";
        json::AppendQuoted(out, ToolName(c.name));
        out += ",\"title\":";
        json::AppendQuoted(out, c.title);
        out += ",\"description\":";
        json::AppendQuoted(out, c.description);
        out += ",\"inputSchema\":";
        out += cmd::ParamSchema(c.params);
        if (c.readOnly)
            out += ",\"annotations\":{\"readOnlyHint\":true}";
        out += "}";
    }
    out += "\n]\n";
    return out;
}

} // namespace qv::mcp
