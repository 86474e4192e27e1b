// The command registry: every action the program offers, by name, in the
// order it was registered. Everything that acts for the user or a program
// goes through Run, which checks availability, binds the arguments, runs
// the command, records it for a macro and tells the observer. User-interface
// thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace qv::cmd {

// Who asked for the command running now. Commands that reach a file by any
// name ask it, so that code read from somewhere (a script, a macro, a
// tutorial run, a plugin) can't reach files the person never chose.
enum class Asker : uint8_t {
    Person,    // at the keyboard: a menu, a dialog, the palette, a shortcut
    Assistant, // an outside assistant through the bridge
    Code,      // a script, a macro, a tutorial run or a plugin
};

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
    Asker asker = Asker::Person;
    // Asked before any command runs, whoever asks: a non-empty answer
    // refuses it with that text.
    std::function<std::string(const Command&)> gate;
    bool assistantFiles = false; // the asking assistant holds the bridge's Files level

    // The person at the keyboard, or an assistant allowed files, may name
    // any file; code only what lies inside its own folders.
    bool MayNameAnyFile() const { return asker == Asker::Person || (asker == Asker::Assistant && assistantFiles); }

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

// Sets who is asking for as long as it lives, then puts back who asked
// before. It only narrows: what code asks for stays code's, whoever it names.
class AskedBy {
public:
    AskedBy(Registry& registry, Asker asker, bool files = false)
        : registry_(registry), asker_(registry.asker), files_(registry.assistantFiles)
    {
        if (registry.asker == Asker::Code || (registry.asker == Asker::Assistant && asker == Asker::Person))
            return;
        registry.asker = asker;
        registry.assistantFiles = files && asker == Asker::Assistant;
    }
    ~AskedBy()
    {
        registry_.asker = asker_;
        registry_.assistantFiles = files_;
    }
    AskedBy(const AskedBy&) = delete;
    AskedBy& operator=(const AskedBy&) = delete;

private:
    Registry& registry_;
    Asker asker_;
    bool files_;
};

// Whether a file name given to a command stays inside its folder: relative,
// with no root, and never climbing out with "..".
bool StaysInsideFolder(const std::string& name);

} // namespace qv::cmd
