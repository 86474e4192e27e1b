// The command registry: every action the program offers, by name, in the
// order it was registered. Everything that acts for the user or a program
// goes through Run, which checks availability, binds the arguments, runs
// the command, records it for a macro and tells the observer. User-interface
// thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace qv::cmd {

class Registry {
public:
    // Macros inside macros (or scripts that play them) go this deep at most:
    // a macro that plays itself stops here instead of running out of stack.
    static constexpr int kMaxMacroDepth = 8;

    // Told of every Run: the line as the caller gave it, and the outcome.
    std::function<void(const std::string& line, const Result& result)> observer;
    std::vector<Command> commands;
    bool recording = false;
    int macroDepth = 0; // above 0 while a macro or a script runs: nothing is recorded
    std::vector<std::string> recorded;

    // A command of the same name is replaced where it stands; otherwise the
    // command goes last.
    void Add(Command command);
    bool Remove(std::string_view name);
    const Command* Find(std::string_view name) const;

    Result Run(const std::string& name, const Pairs& pairs);
    // Parses and runs one command line; a blank or comment line runs nothing.
    Result RunLine(std::string_view line);
    // Runs a macro text line by line, stopping at the first failure, which
    // names its line. Nothing it runs is recorded.
    Result RunMacro(std::string_view text);
};

} // namespace qv::cmd
