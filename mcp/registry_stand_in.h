// Until the program's command registry arrives: the least of it the bridge's
// tools use, under the same names and with the same fields, so that the
// bridge and its tests build against it unchanged. Only
// mcp/command_registry.h includes this file; the registry's own headers take
// its place there, and this file and its .cpp go.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv::mcp::stand_in {

using Pairs = std::map<std::string, std::string>;

enum class ParamKind : uint8_t { WholeNumber = 0, Number = 1, Bool = 2, Text = 3, Choice = 4 };

struct Param {
    std::string name;
    ParamKind kind = ParamKind::Text;
    std::string description;
    std::string defaultText;
    bool required = false;
    double min = -1e9;
    double max = 1e9;
    std::vector<std::string> choices;
};

class Args {
public:
    std::map<std::string, std::string> values;
    std::vector<std::string> given;

    bool Has(std::string_view name) const;
    const std::string& Get(std::string_view name) const;
};

struct Result {
    bool ok = false;
    std::string text;
};

struct Command {
    std::string name;
    std::string title;
    std::string description;
    std::vector<Param> params;
    std::function<Result(const Args&)> run;
    std::function<std::string()> unavailable;
    bool readOnly = false;
    std::string shortcut;
    bool recordable = false;
    bool opensWindow = false;
};

class Registry {
public:
    std::vector<Command> commands;
    int macroDepth = 0;

    void Add(Command command);
    const Command* Find(std::string_view name) const;
    // Finds the command, asks whether it can run, binds the pairs (names it
    // doesn't have and missing required ones fail; values are taken as they
    // are) and runs it.
    Result Run(const std::string& name, const Pairs& pairs);
};

// The parameters as a JSON Schema object, compact.
std::string ParamSchema(const std::vector<Param>& params);

} // namespace qv::mcp::stand_in
