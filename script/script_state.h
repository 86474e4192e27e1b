// Scripting state held by the application object.
#pragma once
#include "script/checker.h"
#include "script/command_link.h"
#include "script/engine.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class TextEditor;
namespace texteditor {
struct AutoCompleteConfig;
struct AutoCompleteState;
struct DocPos;
} // namespace texteditor

// The console's bottom tabs.
enum : int { kTabOutput = 0, kTabProblems = 1, kTabVariables = 2, kTabCallStack = 3 };

// What the script events compare with: the state of the previous frame.
struct ScriptEventsSeen {
    bool seen = false; // a frame with an engine has been recorded
    std::string classKey;
    int pupil = 0;
    int section = 0;
    uint64_t changeCount = 0;
    bool unsaved = false;
};

struct ScriptsState {
    script::CommandLink link;               // the engine's way to the App's registry; outlives the engine
    std::unique_ptr<script::Engine> engine; // none until scripting has started
    std::vector<std::string> output;        // the console's lines, oldest first
    bool scrollOutputToEnd = false;
    bool consoleOpen = false;
    bool pluginsOpen = false;

    // Plugins (script/app_plugins*.cpp)
    std::vector<script::PluginInfo> plugins; // the latest reading of the plugins folder
    std::string selectedPluginId;
    bool newPluginOpen = false;
    bool newPluginFocus = false;
    std::string newPluginName;
    std::string pluginsNotice; // the window's footer; "" shows the hint

    // The console (script/app_script_console.cpp)
    std::shared_ptr<TextEditor> editor; // none until the console is first opened
    std::shared_ptr<texteditor::AutoCompleteConfig> completion;
    bool focusRequest = false;
    bool checkNeeded = false;
    std::string filePath;  // UTF-8; empty for an untitled script
    std::string savedText; // as last loaded or saved
    // ConsoleChanged's last answer, and the edit count and saved text it was
    // for: the title asks every frame.
    mutable uint64_t changedAtEdits = UINT64_MAX;
    mutable std::string changedAgainst;
    mutable bool changed = false;
    int requestedTab = -1;
    int currentTab = kTabOutput;
    std::vector<script::Diagnostic> problems;
    float editorHeight = 0;
    int paletteDark = -1; // the darkness whose palette the editor has; -1 none yet

    // The debugger's side of the console (script/app_script_debugger.cpp)
    std::string debuggedName;
    std::vector<script::StackFrame> callStack; // innermost first
    int selectedFrame = 0;
    std::vector<script::Variable> locals, globals;

    // Live events (script/app_script_events.cpp)
    ScriptEventsSeen seen;

    bool HasHandlerFor(const std::string& event) const { return engine && engine->HasHandlerFor(event); }
    bool HasTimedCalls() const { return engine && !engine->tasks.empty(); }
    bool EngineBusy() const { return engine && (engine->running || engine->debugging); }
    bool Paused() const { return engine && engine->debugging && engine->paused; }
};

} // namespace qv
