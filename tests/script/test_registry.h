// A small command registry for the tests of the engine alone (scripts on the
// program's own registry are tested in tests/script/app): a few commands with
// parameters, a log of what ran, and value checks worded as the registry
// words them.
#pragma once
#include "script/command_link.h"
#include "script/engine.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace qv::test {

// The constructor fills commands and points the callbacks of link at them. Each callback reads the
// vector when it is called, so a test that edits commands afterwards is served the edited list.
struct ScriptRegistry {
    struct Command {
        script::CommandInfo info;
        // Both run parallel to info.params, so a parameter that isn't a whole number still needs a
        // filler: section.finish has {40, 12, 0}, the last 0 standing beside "finished".
        std::vector<double> min, max; // per parameter, for whole numbers
        bool fails = false;
    };
    std::vector<Command> commands;
    // The settings come from a std::map, so keys are in alphabetical order whatever the script's
    // order: pupil.select with pupil=3 and name=Amy is logged as "pupil.select name=Amy pupil=3".
    std::vector<std::string> ran; // "name key=value ..."
    // The sum of the steps given to addMacroDepth, so balanced steps bring it back to 0.
    int macroDepth = 0;
    script::CommandLink link;

    ScriptRegistry()
    {
        using P = script::CommandParamInfo;
        // Kind 0 is a whole number, the one kind that checkValue looks at; the limits beside kinds
        // 2 and 3 are never read.
        commands = {
            {{"pupil.next", {}}, {}, {}},
            {{"pupil.select", {P{"pupil", 0, "The pupil's number, from 1.", true}, P{"name", 3, "A name.", false}}}, {1, 0}, {40, 0}},
            {{"section.select", {P{"section", 0, "The section's number, from 1.", true}}}, {1}, {12}},
            {{"section.finish", {P{"pupil", 0, "The pupil.", false}, P{"section", 0, "The section.", false},
                                 P{"finished", 2, "Finished or not.", false}}}, {1, 1, 0}, {40, 12, 0}},
            {{"section.append", {P{"text", 3, "The text to add.", true}}}, {0}, {0}},
            {{"edit.fail", {}}, {}, {}, true},
        };
        link.commands = [this] {
            std::vector<script::CommandInfo> list;
            for (const Command& c : commands)
                list.push_back(c.info);
            return list;
        };
        // Checks names only: ranges are left to checkValue, and a setting left out isn't reported
        // here.
        link.run = [this](const std::string& name, const std::map<std::string, std::string>& settings) {
            std::string line = name;
            for (const auto& [k, v] : settings)
                line += " " + k + "=" + v;
            for (Command& c : commands) {
                if (c.info.name != name)
                    continue;
                for (const auto& [k, v] : settings) {
                    bool known = false;
                    for (const auto& p : c.info.params)
                        known = known || p.name == k;
                    // Returns before the log is written, so a refused command leaves nothing in
                    // ran.
                    if (!known)
                        return script::CommandOutcome{false, "There's no setting \"" + k + "\" for " + name + "."};
                }
                // Logged before the fails flag is looked at, so edit.fail shows in ran although
                // its outcome is a failure.
                ran.push_back(line);
                if (c.fails)
                    return script::CommandOutcome{false, "That didn't work."};
                return script::CommandOutcome{true, "Ran " + line};
            }
            return script::CommandOutcome{false, "There's no command \"" + name + "\"."};
        };
        // An unknown command or parameter, or one of another kind, passes as true; run is what
        // reports unknown names.
        link.checkValue = [this](const std::string& command, const std::string& param, std::string& value,
                                 std::string& reason) {
            for (Command& c : commands) {
                if (c.info.name != command)
                    continue;
                for (size_t i = 0; i < c.info.params.size(); ++i) {
                    const auto& p = c.info.params[i];
                    if (p.name != param || p.kind != 0)
                        continue;
                    char* end = nullptr;
                    double d = std::strtod(value.c_str(), &end);
                    // strtod stops at the first character it can't use, so "3x" leaves *end at "x"
                    // and "2.5" differs from its floor. "3.0" passes as whole.
                    if (value.empty() || *end || d != std::floor(d)) {
                        reason = "\"" + param + "\" must be a whole number, not \"" + value + "\".";
                        return false;
                    }
                    // Both limits are allowed values: pupil 40 passes and 41 is refused with "from
                    // 1 to 40".
                    if (d < c.min[i] || d > c.max[i]) {
                        reason = "\"" + param + "\" must be from " + std::to_string(int(c.min[i])) + " to " +
                                 std::to_string(int(c.max[i])) + ", not " + value + ".";
                        return false;
                    }
                }
            }
            return true;
        };
        link.addMacroDepth = [this](int d) { macroDepth += d; };
        link.remove = [](const std::string&) { return false; };
    }
    // The callbacks in link hold this, so those of a copy would still act on the first registry.
    ScriptRegistry(const ScriptRegistry&) = delete;
    ScriptRegistry& operator=(const ScriptRegistry&) = delete;
};

// An engine on that registry, with its printed lines kept.
struct ScriptFixture {
    // Must stay above engine: members are built in this order, and engine is given the address of
    // registry.link.
    ScriptRegistry registry;
    script::Engine engine{&registry.link};
    std::vector<std::string> lines;
    ScriptFixture()
    {
        // Lines gather over all runs of one fixture; nothing here empties them between runs.
        engine.output = [this](const std::string& l) { lines.push_back(l); };
    }
    script::RunResult Run(const std::string& source, const std::string& name = "t", double limit = 10)
    {
        return engine.Run(source, name, limit);
    }
    // Runs a script that must succeed.
    void RunOk(const std::string& source, const std::string& name = "t")
    {
        script::RunResult r = engine.Run(source, name, 10);
        // ADD_FAILURE doesn't end the test, so the steps after a failed script still run.
        if (!r.ok)
            ADD_FAILURE() << source << ": " << r.error;
    }
};

} // namespace qv::test
