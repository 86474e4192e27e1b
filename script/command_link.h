// What scripts and the script checker use of the command registry, in one
// place: the commands in registration order with their parameters, running
// one by name, checking one setting's value, the closest name to a typo, and
// the macro depth. LinkRegistry (command_link.cpp) fills it from the
// program's registry; tests fill it with a small registry of their own.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/command.h"

namespace qv::cmd {
class Registry;
}

namespace qv::script {

struct CommandParamInfo {
    std::string name;
    int kind = 3; // 0 whole number, 1 number, 2 true/false, 3 text, 4 choice
    std::string description;
    bool required = false;
};

struct CommandInfo {
    std::string name; // "group.name"
    std::vector<CommandParamInfo> params;
};

struct CommandOutcome {
    bool ok = false;
    std::string text;
};

struct CommandLink {
    // Every command, in registration order.
    std::function<std::vector<CommandInfo>()> commands;
    // Their names alone, in the same order: what a script's report.group.name
    // asks for at every call, so cheaper than commands. Unset: taken from commands.
    std::function<std::vector<std::string>()> names;
    // Runs a command by name with its settings as texts.
    std::function<CommandOutcome(const std::string& name, const std::map<std::string, std::string>& settings)> run;
    // Checks one value for a command's parameter; false with the reason.
    std::function<bool(const std::string& command, const std::string& param, std::string& value, std::string& reason)> checkValue;
    // Raises (1) or lowers (-1) the depth that keeps script commands out of a recorded macro.
    std::function<void(int)> addMacroDepth;
    // Removes a command (plugin commands go with a fresh state).
    std::function<bool(const std::string& name)> remove;
    // Adds a plugin's command, replacing one of the same name.
    std::function<void(cmd::Command command)> add;

    std::vector<std::string> Names() const;
    // The group of every command (the text before the first '.'), each once, in order.
    std::vector<std::string> Groups() const;
};

// The candidate nearest to a mistyped word, or "": the registry's own rule
// (cmd::ClosestName), compared in lower case by edit distance, accepted below
// 3 for words of up to 8 bytes and below length / 3 + 1 for longer ones; the
// first of equally near ones wins.
std::string ClosestName(const std::string& word, const std::vector<std::string>& candidates);

// The link to the program's command registry, which must outlive it.
CommandLink LinkRegistry(cmd::Registry& registry);

} // namespace qv::script
