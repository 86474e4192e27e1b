/*
 * Looks up named commands, binds text arguments to their declared parameters and runs them, and
 * writes the same parameters out as a JSON Schema. A run goes through the lookup, the command's
 * own availability check, a check for undeclared names and the binding, and ends in the command's
 * function; the first step that fails returns a sentence saying why. Kinds, bounds and choices
 * shape the schema but don't affect a run.
 */
#include "mcp/registry_stand_in.h"

#include <algorithm>
#include <cstdio>

#include "core/json.h"

namespace qv::mcp::stand_in {

bool Args::Has(std::string_view name) const
{
    // Looks in given, not values: a parameter filled from its default isn't found here, though Get
    // returns its text.
    return std::find(given.begin(), given.end(), name) != given.end();
}

const std::string& Args::Get(std::string_view name) const
{
    // Static because a reference is returned: the text for a missing name must outlive the call.
    static const std::string empty;
    auto it = values.find(std::string(name));
    return it == values.end() ? empty : it->second;
}

void Registry::Add(Command command)
{
    for (Command& c : commands)
        if (c.name == command.name) {
            // Replaced in place, so the command keeps its position. Adding a new name may move the
            // vector's storage, so a pointer from Find mustn't be kept across Add.
            c = std::move(command);
            return;
        }
    commands.push_back(std::move(command));
}

const Command* Registry::Find(std::string_view name) const
{
    for (const Command& c : commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

Result Registry::Run(const std::string& name, const Pairs& pairs)
{
    const Command* command = Find(name);
    if (!command)
        return {false, "There's no command \"" + name + "\"."};
    if (command->unavailable) {
        std::string reason = command->unavailable();
        if (!reason.empty())
            return {false, command->title + " isn't available now: " + reason};
    }
    Args args;
    // Checked before anything is bound, so a misspelt name is reported instead of its parameter
    // silently taking the default.
    for (const auto& pair : pairs) {
        auto declared = [&](const Param& p) { return p.name == pair.first; };
        if (std::none_of(command->params.begin(), command->params.end(), declared))
            return {false, "There's no setting \"" + pair.first + "\" for " + name + "."};
    }
    // Walks the declared parameters, so each ends up with an entry in values. An empty text still
    // counts as given, even for a required one.
    for (const Param& p : command->params) {
        auto given = pairs.find(p.name);
        if (given != pairs.end()) {
            args.values[p.name] = given->second;
            args.given.push_back(p.name);
        } else if (p.required) {
            return {false, name + " needs \"" + p.name + "\": " + p.description};
        } else {
            args.values[p.name] = p.defaultText;
        }
    }
    return command->run(args);
}

static std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string ParamSchema(const std::vector<Param>& params)
{
    // Indexed by ParamKind's number, so the order must follow the enum; Choice, the last, is a
    // string narrowed by "enum" below.
    static const char* const kTypes[] = {"integer", "number", "boolean", "string", "string"};
    std::string properties;
    std::string required;
    for (const Param& p : params) {
        bool numeric = p.kind == ParamKind::WholeNumber || p.kind == ParamKind::Number;
        std::string members = "\"type\":\"" + std::string(kTypes[int(p.kind)]) + "\",\"description\":"
            + json::Quote(p.description);
        // Param's initial bounds of -1e9 and 1e9 mean no bound: min 1 with max left alone writes
        // "minimum":1 and no "maximum".
        if (numeric && p.min > -1e9)
            members += ",\"minimum\":" + Number(p.min);
        if (numeric && p.max < 1e9)
            members += ",\"maximum\":" + Number(p.max);
        if (p.kind == ParamKind::Choice) {
            std::string choices;
            for (const std::string& c : p.choices)
                choices += (choices.empty() ? "" : ",") + json::Quote(c);
            members += ",\"enum\":[" + choices + "]";
        }
        if (!p.defaultText.empty())
            members += ",\"default\":" + json::Quote(p.defaultText);
        properties += (properties.empty() ? "" : ",") + json::Quote(p.name) + ":{" + members + "}";
        if (p.required)
            required += (required.empty() ? "" : ",") + json::Quote(p.name);
    }
    return "{\"type\":\"object\",\"properties\":{" + properties + "},\"required\":[" + required
        + "],\"additionalProperties\":false}";
}

} // namespace qv::mcp::stand_in
