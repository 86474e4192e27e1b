// Scripting state held by the application object.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qv {

namespace script {
// The running script engine: its event handlers and timed calls.
struct Engine {
    std::vector<std::string> handlerEvents; // the event name of each handler
    int timedCalls = 0;
};
} // namespace script

struct ScriptsState {
    std::unique_ptr<script::Engine> engine; // none until scripting has started
    bool consoleOpen = false;
    std::string console;
    bool pluginsOpen = false;
    int selectedPlugin = -1;
    int selectedScript = -1;

    bool HasHandlerFor(const std::string& event) const
    {
        if (!engine)
            return false;
        for (const std::string& e : engine->handlerEvents)
            if (e == event)
                return true;
        return false;
    }
    bool HasTimedCalls() const { return engine && engine->timedCalls > 0; }
};

} // namespace qv
