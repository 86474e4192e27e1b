#include "script/engine.h"
#include "script/number_text.h"
#include "script/runtime.h"
#include "script/translator.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
}
#if defined(__x86_64__) || defined(_M_X64)
#include <cpuid.h>
#endif

namespace qv::script {

namespace {

std::string MemoryMessage(size_t limit)
{
    return "There's not enough memory for the script (scripts may use up to " + std::to_string(limit >> 20) +
           " MB), so it was stopped.";
}

} // namespace

// Every allocation of the state goes through here, so that a script can't
// take the program's memory: past the limit an allocation fails, which LuaJIT
// turns into an error of the running code. The memory itself comes from
// LuaJIT's own allocator, which is much quicker with small blocks.
void* Engine::Allocate(void* ud, void* ptr, size_t oldSize, size_t newSize)
{
    auto* e = static_cast<Engine*>(ud);
    if (e->memoryCapped && newSize > oldSize && e->memoryUsed - oldSize + newSize > e->memoryLimit) {
        e->memoryExhausted = true;
        e->stopping = true; // a script that catches the error is stopped at its next check
        return nullptr;
    }
    void* p = e->innerAlloc_(e->innerUd_, ptr, oldSize, newSize);
    if (p || newSize == 0)
        e->memoryUsed = e->memoryUsed - oldSize + newSize;
    return p;
}

namespace {

int CheckFn(lua_State* L) { return EngineOf(L)->Check(L); }
int HaltFn(lua_State* L)
{
    EngineOf(L)->Halt(L);
    return 0;
}
int LineFn(lua_State* L) { return EngineOf(L)->Line(L, int(lua_tointeger(L, 1))); }
// Where the running C function was called from, as luaL_where(L, 1) says
// it ("name:line: ", or "" for a caller that is a C function), but past the
// library's own functions written in Lua, which are no script's line; with
// pastC, past C functions too, to the innermost line of script code.
std::string ScriptPosition(lua_State* L, bool pastC = false)
{
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "Sl", &ar);
        if (std::string_view(ar.source) == RuntimeChunkName() || (pastC && ar.currentline <= 0))
            continue;
        if (ar.currentline <= 0)
            return "";
        return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
    }
    return "";
}

// The runtime's call of script code from its own functions (a __tostring, a
// sort's comparison): nested(f, ...).
int NestedFn(lua_State* L)
{
    if (EngineOf(L)->CallNested(L, lua_gettop(L) - 1, LUA_MULTRET) != 0)
        return lua_error(L);
    return lua_gettop(L);
}

// pcall and xpcall: protect() before, false past the depth; unprotect()
// after, which raises a stop they caught again (see Halt).
int ProtectFn(lua_State* L)
{
    lua_pushboolean(L, EngineOf(L)->EnterProtected());
    return 1;
}
int UnprotectFn(lua_State* L)
{
    Engine* engine = EngineOf(L);
    engine->LeaveProtected();
    engine->Halt(L);
    return 0;
}

// coroutine.resume and wrap: resumed(resume, co, ...), with LuaJIT's own
// resume as the first argument. Past the depth it fails as Luau's does.
int ResumedFn(lua_State* L)
{
    Engine* engine = EngineOf(L);
    int resumes = engine->resumeDepth, pcalls = engine->pcallDepth;
    if (!engine->EnterResume()) {
        lua_pushboolean(L, 0);
        lua_pushliteral(L, "C stack overflow");
        return 2;
    }
    // LuaJIT's resume catches the coroutine's errors (the runtime has checked
    // its argument). The counts come back as they were: a coroutine that
    // waits inside a pcall keeps that one to itself.
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    engine->resumeDepth = resumes;
    engine->pcallDepth = pcalls;
    return lua_gettop(L);
}

const std::string kAlreadyRunning = "A script is already running.";
const std::string kYielded = "Scripts can't yield (coroutine.yield) outside a coroutine.";

} // namespace

const std::vector<std::string>& EventNames()
{
    static const std::vector<std::string> names{"frame", "key", "pupil", "section", "class", "change", "saved", "stop"};
    return names;
}

const std::vector<std::string>& ApiFunctions()
{
    static const std::vector<std::string> names{"run", "try", "on", "off", "spawn", "wait", "stop", "live"};
    return names;
}

Engine* EngineOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<Engine*>(ud);
}

Engine::Engine(CommandLink* registry_, std::string apiName_) : registry(registry_), apiName(std::move(apiName_)) {}

Engine::~Engine()
{
    if (state)
        lua_close(state);
}

std::string LuauVersion() { return "0.742"; }

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool HasAvx()
{
#if defined(__x86_64__) || defined(_M_X64)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    return (c >> 28) & 1;
#else
    return false;
#endif
}

int ParseErrorLine(const std::string& message, std::string& text)
{
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] != ':')
            continue;
        size_t j = i + 1;
        while (j < message.size() && message[j] >= '0' && message[j] <= '9')
            ++j;
        if (j > i + 1 && j < message.size() && message[j] == ':') {
            int line = std::atoi(message.substr(i + 1, j - i - 1).c_str());
            size_t k = j + 1;
            while (k < message.size() && message[k] == ' ')
                ++k;
            text = message.substr(k);
            return line;
        }
    }
    text = message;
    return 0;
}

void RaiseError(lua_State* L, const std::string& message)
{
    // At the script's line: called from the library's own functions, the
    // calling line would be theirs.
    std::string text = ScriptPosition(L) + message.substr(0, 2047);
    lua_pushlstring(L, text.data(), text.size());
    lua_error(L);
    std::abort(); // lua_error does not return
}

void Engine::NewState()
{
    EndDebug();
    DropPlugins();
    handlers.clear();
    tasks.clear();
    pendingReleases.clear();
    if (state)
        lua_close(state);
    memoryCapped = false;
    state = luaL_newstate();
    lua_State* L = state;
    innerAlloc_ = lua_getallocf(L, &innerUd_);
    memoryUsed = size_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + size_t(lua_gc(L, LUA_GCCOUNTB, 0));
    lua_setallocf(L, Allocate, this);
    OpenRuntime(L);
    PushRuntime(L);
    lua_pushcfunction(L, CheckFn);
    lua_setfield(L, -2, "check");
    lua_pushcfunction(L, LineFn);
    lua_setfield(L, -2, "line");
    lua_pushcfunction(L, HaltFn);
    lua_setfield(L, -2, "halt");
    lua_pushcfunction(L, NestedFn);
    lua_setfield(L, -2, "nested");
    lua_pushcfunction(L, ResumedFn);
    lua_setfield(L, -2, "resumed");
    lua_pushcfunction(L, ProtectFn);
    lua_setfield(L, -2, "protect");
    lua_pushcfunction(L, UnprotectFn);
    lua_setfield(L, -2, "unprotect");
    lua_pop(L, 1);
    BuildReportTable(); // report_api.cpp; print too
    SealGlobals(L);
    BuildUiTable(); // engine_plugins.cpp
    lua_gc(L, LUA_GCCOLLECT, 0);
}

void Engine::StartClock(double limitSeconds)
{
    running = true;
    stopping = false;
    memoryExhausted = false;
    interruptCount = 0;
    limit = limitSeconds;
    deadline = SteadySeconds() + limitSeconds;
}

bool Engine::NestingFull() const { return resumeDepth + pcallDepth >= kMaxResumeDepth; }

bool Engine::EnterResume()
{
    if (NestingFull())
        return false;
    ++resumeDepth;
    return true;
}

void Engine::LeaveResume()
{
    if (resumeDepth > 0)
        --resumeDepth;
}

bool Engine::EnterProtected()
{
    if (NestingFull())
        return false;
    ++pcallDepth;
    return true;
}

void Engine::LeaveProtected()
{
    if (pcallDepth > 0)
        --pcallDepth;
}

int Engine::CallNested(lua_State* L, int nargs, int nresults)
{
    if (NestingFull()) {
        lua_pop(L, nargs + 1);
        std::string message = ScriptPosition(L, true) + "C stack overflow";
        lua_pushlstring(L, message.data(), message.size());
        return LUA_ERRRUN;
    }
    int resumes = resumeDepth, pcalls = pcallDepth;
    ++resumeDepth;
    int status = lua_pcall(L, nargs, nresults, 0);
    resumeDepth = resumes;
    pcallDepth = pcalls;
    return status;
}

int Engine::ResumeThread(lua_State* thread, int args)
{
    // A handler a script's own call sets off resumes inside that script's
    // resume; counted with the coroutines', as both nest on the C stack.
    if (!EnterResume()) {
        lua_pushliteral(thread, "C stack overflow");
        return LUA_ERRRUN;
    }
    bool wasCapped = memoryCapped;
    // Given back as they were, whatever the thread left: one that waits
    // keeps its open pcalls to itself.
    int resumes = resumeDepth - 1, pcalls = pcallDepth;
    luaJIT_setmode(state, 0, LUAJIT_MODE_ENGINE | ((native && !debugging) ? LUAJIT_MODE_ON : LUAJIT_MODE_OFF));
    memoryCapped = true;
    int status = lua_resume(thread, args);
    memoryCapped = wasCapped;
    resumeDepth = resumes;
    pcallDepth = pcalls;
    return status;
}

void Engine::FinishFailure(lua_State* thread, int status, RunResult& r)
{
    r.ok = false;
    std::string message;
    if (status == LUA_ERRMEM) {
        message = MemoryMessage(memoryLimit);
    } else if (lua_isstring(thread, -1)) {
        message = lua_tostring(thread, -1);
    } else {
        message = "The script failed.";
    }
    r.line = ParseErrorLine(message, r.error);
    if (memoryExhausted && r.error == "not enough memory") {
        r.error = MemoryMessage(memoryLimit); // rethrown by the script itself
    }
    luaL_traceback(state, thread, nullptr, 0);
    r.trace = lua_tostring(state, -1);
    lua_pop(state, 1);
    r.stopped = stopping;
}

RunResult Engine::Run(const std::string& source, const std::string& name, double limitSeconds)
{
    RunResult r;
    if (!state)
        NewState();
    if (running || debugging) {
        r.ok = false;
        r.error = kAlreadyRunning;
        return r;
    }
    StopOwner("script:" + name);
    owner = "script:" + name;
    resumeDepth = pcallDepth = 0; // nothing runs, so nothing can still be resuming
    double start = SteadySeconds();
    StartClock(limitSeconds);
    lua_State* L = state;
    lua_State* thread = lua_newthread(L);
    MarkScriptThread(L);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    Translation t = Translate(source);
    if (!t.ok) {
        r.ok = false;
        r.line = ParseErrorLine(name + ":" + t.error, r.error);
    } else {
        PushRunGlobals(thread);
        if (!LoadTranslated(thread, t.lua, name)) {
            r.ok = false;
            std::string message = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "The script couldn't be read.";
            r.line = ParseErrorLine(message, r.error);
        } else {
            if (beginGroup)
                beginGroup("Script: " + name);
            if (registry && registry->addMacroDepth)
                registry->addMacroDepth(1);
            int status = ResumeThread(thread, 0);
            if (registry && registry->addMacroDepth)
                registry->addMacroDepth(-1);
            if (endGroup)
                endGroup();
            if (status == LUA_YIELD) {
                r.ok = false;
                r.error = kYielded;
            } else if (status != 0) {
                FinishFailure(thread, status, r);
            }
        }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    running = false;
    owner.clear();
    FlushReleases();
    if (!r.ok)
        StopOwner("script:" + name);
    r.seconds = SteadySeconds() - start;
    return r;
}

bool Engine::CallFunction(int functionRef_, const std::vector<Value>& args, const std::string& owner_,
                          double limitSeconds, const std::string& undoLabel, bool mergeUndo, Value* result,
                          std::string& error, bool passUi)
{
    if (!state)
        return false;
    bool wasRunning = running;
    std::string savedOwner = owner;
    lua_State* thread = lua_newthread(state);
    MarkScriptThread(state);
    int ref = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_rawgeti(thread, LUA_REGISTRYINDEX, functionRef_);
    lua_getfenv(thread, -1); // the globals of the script the function came from
    lua_replace(thread, LUA_GLOBALSINDEX);
    if (passUi)
        lua_rawgeti(thread, LUA_REGISTRYINDEX, uiRef);
    for (const Value& v : args)
        PushValue(thread, v);
    owner = owner_;
    if (!wasRunning) {
        StartClock(limitSeconds);
        if (registry && registry->addMacroDepth)
            registry->addMacroDepth(1);
    }
    if (!undoLabel.empty()) {
        if (mergeUndo && beginMergedGroup)
            beginMergedGroup(undoLabel);
        else if (!mergeUndo && beginGroup)
            beginGroup(undoLabel);
    }
    int status = ResumeThread(thread, int(args.size()) + (passUi ? 1 : 0));
    if (!undoLabel.empty()) {
        if (mergeUndo && endMergedGroup)
            endMergedGroup();
        else if (!mergeUndo && endGroup)
            endGroup();
    }
    if (!wasRunning) {
        if (registry && registry->addMacroDepth)
            registry->addMacroDepth(-1);
        running = false;
    }
    owner = savedOwner;
    bool ok = false;
    if (status == LUA_YIELD) {
        error = "it waited, which only works inside a task (" + apiName + ".spawn).";
    } else if (status == 0) {
        if (result)
            *result = lua_gettop(thread) > 0 ? ReadValue(thread, -1, 0) : Value{};
        ok = true;
    } else {
        std::string message = status == LUA_ERRMEM ? MemoryMessage(memoryLimit)
                              : lua_isstring(thread, -1) ? lua_tostring(thread, -1)
                                                         : "it failed";
        std::string text;
        int line = ParseErrorLine(message, text);
        error = line ? "line " + std::to_string(line) + ": " + text : text;
    }
    luaL_unref(state, LUA_REGISTRYINDEX, ref);
    if (!wasRunning)
        FlushReleases();
    return ok;
}

void Engine::AddHelper(Helper helper)
{
    for (Helper& h : helpers) {
        if (h.name == helper.name) {
            h = std::move(helper);
            return;
        }
    }
    helpers.push_back(std::move(helper));
}

bool Engine::CallHelper(int index, const std::vector<Value>& args, Value& result, std::string& error)
{
    if (index < 0 || index >= int(helpers.size()) || !helpers[size_t(index)].fn) {
        error = "That helper isn't available.";
        return false;
    }
    const Helper& h = helpers[size_t(index)];
    std::string reason;
    if (!h.fn(args, result, reason)) {
        error = apiName + "." + h.name + ": " + reason;
        return false;
    }
    return true;
}

// The string keys of the table on top of the stack, sorted byte-wise.
static std::vector<std::string> SortedStringKeys(lua_State* L)
{
    std::vector<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING)
            names.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Engine::GlobalNames()
{
    if (!state)
        NewState();
    PushSharedGlobals(state);
    std::vector<std::string> names = SortedStringKeys(state);
    lua_pop(state, 1);
    return names;
}

std::map<std::string, std::vector<std::string>> Engine::MemberNames()
{
    if (!state)
        NewState();
    std::map<std::string, std::vector<std::string>> members;
    lua_State* L = state;
    PushRuntime(L);
    lua_getfield(L, -1, "real");
    PushSharedGlobals(L);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            std::string global = lua_tostring(L, -2);
            lua_pushvalue(L, -4); // real
            lua_pushvalue(L, -2);
            lua_call(L, 1, 1);
            members[global] = SortedStringKeys(L);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 3);
    return members;
}

int Engine::Check(lua_State* L)
{
    interruptCount += 1024;
    if (!running) {
        lua_pushinteger(L, 0);
        return 1;
    }
    if (debugging && !stopping && L == debugThread && pauseRequested && pauseRequested()) {
        bool blocked = false;
        int depth = CallDepth(L, blocked);
        lua_Debug ar;
        if (!blocked && lua_getstack(L, 1, &ar)) {
            lua_getinfo(L, "l", &ar);
            paused = true;
            pauseLine = ar.currentline;
            pauseReason = "paused";
            breakGuard = true;
            pauseDepth = depth;
            breakLine = pauseLine;
            return lua_yield(L, 0);
        }
    }
    if (!StopDue()) {
        lua_pushinteger(L, 0);
        return 1;
    }
    RaiseError(L, stopMessage_);
}

bool Engine::StopDue()
{
    if (!running)
        return false;
    if (stopping) {
        if (memoryExhausted)
            stopMessage_ = MemoryMessage(memoryLimit);
        return true;
    }
    if (limit > 0 && SteadySeconds() > deadline)
        stopMessage_ = "The script took longer than " + NumberText(limit) + " seconds, so it was stopped.";
    else if (stopRequested && stopRequested())
        stopMessage_ = "The script was stopped.";
    else
        return false;
    stopping = true;
    return true;
}

void Engine::Halt(lua_State* L)
{
    if (running && stopping) {
        StopDue(); // the message, for a stop that came from running out of memory
        RaiseError(L, stopMessage_);
    }
}

} // namespace qv::script
