// The program's one script engine: one LuaJIT state running our Luau dialect.
// It runs script texts on sandboxed threads under a time limit, keeps the
// event handlers and tasks scripts leave behind (engine_tasks.cpp), offers the
// `report` table (report_api.cpp) and serves the debugger (debugger.cpp).
// User-interface thread only.
#pragma once
#include "script/command_link.h"
#include "script/plugin_folders.h"
#include "script/plugin_ui.h"
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct lua_State;

namespace qv::script {

struct ValueField;

// A value passed between scripts and the program.
struct Value {
    enum Kind { Nil, Boolean, Number, Text, List, Fields };
    int kind = Nil;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> list;
    std::vector<ValueField> fields; // in order
};

// One named field of a fields value.
struct ValueField {
    std::string first; // the name
    Value second;
};

struct Helper {
    std::string name;      // the member of the report table
    std::string signature; // "report.selected() -> { pupil, section }"
    std::string help;
    std::function<bool(const std::vector<Value>& args, Value& result, std::string& error)> fn;
};

struct RunResult {
    bool ok = true;
    bool paused = false;
    bool stopped = false;
    std::string error; // without its position
    int line = 0;
    std::string trace;
    double seconds = 0;
};

enum class Step { Continue = 0, Into = 1, Over = 2, Out = 3 };

struct Handler {
    int id = 0;
    std::string owner;
    std::string event;
    int function = 0; // registry reference
};

struct Task {
    int id = 0;
    std::string owner;
    lua_State* thread = nullptr;
    int threadRef = 0;
    int argCount = 0;
    bool started = false;
    double due = 0; // -1 while running
};

struct StackFrame {
    std::string name;
    int line = 0;
};

struct Variable {
    std::string name;
    std::string value;
};

struct PluginMenuItem {
    std::string label;
    std::string help;
    std::string command; // the command registered for it
};

struct PluginPanel {
    std::string title;
    int draw = 0;       // registry reference of the draw function
    bool open = true;
    std::string error;  // why it stopped; "" while it works
};

// A plugin as the engine keeps it, with everything it made, so that it can
// be unloaded cleanly.
struct Plugin {
    std::string id, name, version, author, description, main, folder;
    bool loaded = false;
    std::string error; // why it didn't load
    std::vector<PluginMenuItem> menus;
    std::vector<PluginPanel> panels;
    std::vector<std::string> commands;
    std::vector<int> refs; // its functions, released when it goes
    int threadRef = 0;     // its thread, which holds its globals
};

// The event names report.on accepts, in order.
const std::vector<std::string>& EventNames();
// The report table's own functions that are not commands, in order.
const std::vector<std::string>& ApiFunctions();

class Engine {
public:
    explicit Engine(CommandLink* registry = nullptr, std::string apiName = "report");
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::function<bool()> pauseRequested;
    std::function<void(const std::string&)> beginMergedGroup;
    std::function<void()> endMergedGroup;
    std::function<void(const std::string&)> output;
    std::function<bool()> stopRequested;
    std::function<void(const std::string&)> beginGroup;
    std::function<void()> endGroup;
    bool native = true; // scripts may be compiled to machine code
    CommandLink* registry = nullptr;
    std::string apiName;
    std::vector<Helper> helpers;
    lua_State* state = nullptr;
    bool running = false;
    double deadline = 0;
    double limit = 0;
    int interruptCount = 0;
    bool stopping = false;
    // the debug run (debugger.cpp)
    bool debugging = false, paused = false;
    lua_State* debugThread = nullptr;
    int threadRef = 0, functionRef = 0, globalsRef = 0;
    std::string debugName, pauseReason;
    int pauseLine = 0, stepKind = 0, stepDepth = -1, stepLine = 0;
    bool breakGuard = false;
    int pauseDepth = 0, breakLine = 0;
    std::set<int> codeLines; // lines with a statement in the debugged script
    std::set<int> breakpoints;
    std::vector<Handler> handlers;
    std::vector<Task> tasks;
    int nextId = 1;
    std::string owner;
    std::vector<int> pendingReleases;
    // The most memory scripts may hold; past it allocation fails and the
    // running code stops with a clear message.
    size_t memoryLimit = size_t(256) << 20;
    size_t memoryUsed = 0;
    bool memoryCapped = false;   // on while script code runs
    bool memoryExhausted = false; // an allocation was refused in this stretch

    void NewState();
    RunResult Run(const std::string& source, const std::string& name, double limitSeconds);
    // passUi: the function gets the ui table as its first argument.
    bool CallFunction(int functionRef, const std::vector<Value>& args, const std::string& owner, double limitSeconds,
                      const std::string& undoLabel, bool mergeUndo, Value* result, std::string& error,
                      bool passUi = false);
    void AddHelper(Helper helper);
    bool CallHelper(int index, const std::vector<Value>& args, Value& result, std::string& error);
    std::vector<std::string> GlobalNames();
    std::map<std::string, std::vector<std::string>> MemberNames();

    // handlers, tasks and owners (engine_tasks.cpp)
    int AddHandler(const std::string& event, int function);
    bool RemoveHandler(int id, const std::string& caller);
    bool Fire(const std::string& event, const std::vector<Value>& args);
    void RunTasks();
    int Spawn(lua_State* L); // the body of report.spawn
    int Wait(lua_State* L);  // the body of report.wait
    void StopOwner(const std::string& pattern);
    void StopWithMessage(const std::string& owner, const std::string& message);
    std::vector<std::string> LiveOwners() const;
    void ReleaseRef(int ref);
    void FlushReleases();
    bool HasHandlerFor(const std::string& event) const;

    // plugins (engine_plugins.cpp)
    std::vector<Plugin> plugins; // in load order
    int loadingPlugin = -1;      // the plugin whose main.luau runs now
    PluginUi* currentUi = nullptr;
    int uiRef = 0; // the ui table, made with the state
    bool LoadPlugin(const PluginInfo& info, const std::string& text);
    void UnloadPlugin(const std::string& id);
    Plugin* FindPlugin(const std::string& id);
    void AddPluginCommand(cmd::Command command);
    bool CallPlugin(const std::string& id, int panel, PluginUi& ui);
    bool FailPlugin(int n, const std::string& message);
    // Records and commands go, no stop handlers run: before a new state, and
    // before the engine goes while its registry stays.
    void DropPlugins();

    // the debugger (debugger.cpp)
    RunResult Debug(const std::string& source, const std::string& name, double limitSeconds, bool stopAtFirstLine);
    RunResult Resume();
    RunResult Continue(Step step);
    void EndDebug();
    int SetBreakpoint(int line, bool on);
    void ClearBreakpoints();
    std::vector<StackFrame> CallStack();
    std::vector<Variable> Variables(int frame);
    std::vector<Variable> Globals();
    std::string ValueOf(const std::string& name);

    // Called by the translated code's checks and line reports.
    int Check(lua_State* L);
    int Line(lua_State* L, int line);

    // True when the running code must stop now: its time is up, the stop
    // key is down, or it was stopped already (and is being carried on by a
    // pcall or a coroutine's resume). Library code that can run long asks it.
    bool StopDue();
    const std::string& StopMessage() const { return stopMessage_; }
    // Raises the stop again once code was stopped, so that nothing the
    // script runs afterwards (having caught it) takes effect.
    void Halt(lua_State* L);
    // Counts the calls nested on the C stack now (coroutine.resume and wrap,
    // the engine's own resumes, and the library's calls of script code, see
    // CallNested); false past the most Luau allows. Luau counts its
    // protected calls there too: pcallDepth, the pcalls and xpcalls open
    // now, whose frames LuaJIT keeps off the C stack (so a miscount of them
    // can't overflow it); a resume gives back the counts it started with.
    static constexpr int kMaxResumeDepth = 200;
    int resumeDepth = 0;
    int pcallDepth = 0;
    bool NestingFull() const;
    bool EnterResume();
    void LeaveResume();
    bool EnterProtected();
    void LeaveProtected();
    // Library code calling script code (a gsub replacement, a sort's
    // comparison, a __tostring, the __index of a table a plugin hands over)
    // nests on the C stack as a resume does, so it counts with the resumes:
    // the function below the nargs arguments is called as lua_pcall calls
    // it, and past the depth the call fails with "C stack overflow" (at the
    // script's line) instead of overflowing the program's stack. The counts
    // are given back here whatever happens (LuaJIT's errors skip the
    // destructors of C++ frames on Windows); the caller raises a failure
    // again, which inside an xpcall's handler reaches the handler once more
    // (the runtime's xpcall lets it through).
    int CallNested(lua_State* L, int nargs, int nresults);

private:
    void StartClock(double limitSeconds);
    int ResumeThread(lua_State* thread, int args);
    void FinishFailure(lua_State* thread, int status, RunResult& result);
    void BuildReportTable();
    void BuildUiTable();
    std::string OwnerLabel(const std::string& owner) const;

    static void* Allocate(void* ud, void* ptr, size_t oldSize, size_t newSize);
    void* (*innerAlloc_)(void*, void*, size_t, size_t) = nullptr; // LuaJIT's own
    void* innerUd_ = nullptr;
    std::string stopMessage_; // why the running code was stopped
    bool started_ = false;    // the debugged thread has been resumed once
};

// report.on, which plugin.on is too.
int On(lua_State* L);

// The engine a state belongs to.
Engine* EngineOf(lua_State* L);

// Splits "name:12: text" into 12 and "text"; 0 and the whole message when
// there is no position.
int ParseErrorLine(const std::string& message, std::string& text);

Value ReadValue(lua_State* L, int index, int depth);
void PushValue(lua_State* L, const Value& value);

// Raises a script error with the calling line's position in front.
[[noreturn]] void RaiseError(lua_State* L, const std::string& message);

// The number of calls of the thread above the C function running now, for
// the debugger; blocked when one of them is a C function that a pause can't
// yield across (LuaJIT yields across pcall and xpcall, not across a C
// function that called back into Lua, as table.sort's comparison is).
int CallDepth(lua_State* L, bool& blocked);

// A one-line text of a value, for the debugger.
std::string ValueText(lua_State* L, int index, int depth);

// The steady clock in seconds, for deadlines and task times.
double SteadySeconds();

std::string LuauVersion();
bool HasAvx();

} // namespace qv::script
