// Scripting state held by the application object.
#pragma once
#include "script/command_link.h"
#include "script/engine.h"
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct ScriptsState {
    script::CommandLink link;               // the engine's way to the App's registry; outlives the engine
    std::unique_ptr<script::Engine> engine; // none until scripting has started
    std::vector<std::string> output;        // the console's lines, oldest first
    bool scrollOutputToEnd = false;
    bool consoleOpen = false;
    std::string console;
    bool pluginsOpen = false;
    int selectedPlugin = -1;
    int selectedScript = -1;

    bool HasHandlerFor(const std::string& event) const { return engine && engine->HasHandlerFor(event); }
    bool HasTimedCalls() const { return engine && !engine->tasks.empty(); }
    bool EngineBusy() const { return engine && (engine->running || engine->debugging); }
};

} // namespace qv
