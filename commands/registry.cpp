/*
 * Keeps commands in a vector searched by name and turns text into runs. RunLine and RunMacro parse
 * their lines and hand each to Run, so a typed line and a macro's line meet the same checks.
 * Failures travel back as Result values. The nesting depth and the asker are shared state that
 * RunMacro changes while it plays and restores on the way out.
 */
#include "commands/registry.h"

#include <filesystem>
#include <utility>

#include "commands/command_line.h"
#include "commands/last_command.h"
#include "core/file_names.h"

namespace qv::cmd {

void Registry::Add(Command command)
{
    for (Command& existing : commands)
        if (existing.name == command.name) {
            // Assigning in place keeps the command's index and so the registration order.
            existing = std::move(command);
            return;
        }
    commands.push_back(std::move(command));
}

bool Registry::Remove(std::string_view name)
{
    for (auto it = commands.begin(); it != commands.end(); ++it)
        if (it->name == name) {
            // The erase invalidates the loop's iterator, so the function returns at once; Add
            // never stores a second command of the same name.
            commands.erase(it);
            return true;
        }
    return false;
}

// The pointer leads into the vector: an Add or Remove can leave it dangling or on another command,
// so don't keep it across either.
const Command* Registry::Find(std::string_view name) const
{
    for (const Command& command : commands)
        if (command.name == name)
            return &command;
    return nullptr;
}

Result Registry::Run(const std::string& name, const Pairs& pairs)
{
    // Kept here so that no runner (a menu, a script, an assistant) leaves a
    // crash report without the command that was running.
    crash::NoteLastCommand(name);
    Result result = Result::Ok();
    // The tests go from unknown to unavailable to refused by the gate, and only then are arguments
    // bound, so the first obstacle is the one reported.
    const Command* command = Find(name);
    if (!command) {
        std::vector<std::string> names;
        for (const Command& c : commands)
            names.push_back(c.name);
        std::string closest = ClosestName(name, names);
        result = Result::Fail("There's no command \"" + name + "\"."
            + (closest.empty() ? "" : " Did you mean \"" + closest + "\"?"));
    } else if (std::string reason = command->unavailable ? command->Unavailable() : ""; !reason.empty()) {
        result = Result::Fail(command->title + " isn't available now: " + reason);
    } else if (std::string refusal = gate ? gate(*command) : ""; !refusal.empty()) {
        result = Result::Fail(refusal);
    } else {
        Args args;
        std::string error;
        // The command may replace the registry's commands (opening a class
        // registers them again), so nothing of it is read after it ran.
        bool record = command->recordable && !command->readOnly;
        if (!BindArgs(*command, pairs, args, error)) {
            result = Result::Fail(error);
        } else {
            // A copy, because replacing the registry's commands would destroy command->run while
            // it is still executing.
            std::function<Result(const Args&)> run = command->run;
            result = run(args);
        }
        // A command that plays a macro through RunMacro is back at depth 0 here, so it can be
        // recorded itself although the lines it played were not.
        if (result.ok && recording && macroDepth == 0 && record)
            recorded.push_back(FormatLine(name, pairs));
    }
    if (observer) {
        // A copy: the observer may be replaced while it runs.
        auto tell = observer;
        // Failures are told as well, an unknown name included.
        tell(FormatLine(name, pairs), result);
    }
    return result;
}

Result Registry::RunLine(std::string_view line)
{
    std::string name, error;
    Pairs pairs;
    // A line that can't be parsed never reaches Run, so the observer doesn't hear of it.
    if (!ParseLine(line, name, pairs, error))
        return Result::Fail(error);
    if (name.empty())
        return Result::Ok();
    return Run(name, pairs);
}

Result Registry::RunMacro(std::string_view text)
{
    // Tested before the depth is raised: macros run at depths 1 to 8 and a ninth is refused.
    if (macroDepth >= kMaxMacroDepth)
        return Result::Fail("Macros can play other macros only " + std::to_string(kMaxMacroDepth)
            + " deep: this one seems to play itself, directly or through another.");
    // Lowered again however the macro ends, a command's exception included.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { depth++; }
        ~Depth() { depth--; }
    } depth(macroDepth);
    AskedBy asked(*this, Asker::Code); // a macro's lines come from a file, whoever plays it
    Result result = Result::Ok();
    int count = 0;
    int number = 0;
    for (std::string_view line : MacroLines(text)) {
        number++;
        std::string name, error;
        Pairs pairs;
        if (!ParseLine(line, name, pairs, error)) {
            result = Result::Fail("Line " + std::to_string(number) + ": " + error);
            break;
        }
        if (name.empty())
            continue;
        // Lines that ran before a failure keep their effect; nothing is rolled back.
        Result one = Run(name, pairs);
        if (!one.ok) {
            result = Result::Fail("Line " + std::to_string(number) + " (" + name + "): " + one.text);
            break;
        }
        count++;
    }
    if (result.ok)
        result.text = std::to_string(count) + " command" + (count == 1 ? "" : "s") + " run.";
    return result;
}

bool StaysInsideFolder(const std::string& name)
{
    std::filesystem::path path = PathFromUtf8(name);
    // Both tests are needed on Windows: "C:x" has a root name but no root directory, "\x" the
    // reverse.
    if (path.has_root_name() || path.has_root_directory())
        return false;
    int depth = 0;
    // Normalising first folds inner steps: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b", takes depth to -1 and fails. A trailing slash leaves an empty last part,
    // which isn't counted.
    for (const std::filesystem::path& part : path.lexically_normal()) {
        if (part == "..")
            depth--;
        else if (part != "." && !part.empty())
            depth++;
        if (depth < 0)
            return false;
    }
    return true;
}

} // namespace qv::cmd
