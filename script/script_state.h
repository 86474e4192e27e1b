// Scripting state held by the application object.
#pragma once
#include "script/engine.h"
#include <memory>
#include <string>

namespace qv {

struct ScriptsState {
    std::unique_ptr<script::Engine> engine; // none until scripting has started
    bool consoleOpen = false;
    std::string console;
    bool pluginsOpen = false;
    int selectedPlugin = -1;
    int selectedScript = -1;

    bool HasHandlerFor(const std::string& event) const { return engine && engine->HasHandlerFor(event); }
    bool HasTimedCalls() const { return engine && !engine->tasks.empty(); }
};

} // namespace qv
