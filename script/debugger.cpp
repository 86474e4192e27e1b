// Running a script under the debugger: breakpoints, the pause key, stepping,
// and looking at the paused thread. The debugged script is translated with a
// line report before every statement (Engine::Line); a pause yields the
// thread from there, and resuming carries on after it. The compiler is off
// while debugging, so every report is seen.
#include "script/engine.h"
#include "script/runtime.h"
#include "script/translator.h"
#include <algorithm>
#include <string_view>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace qv::script {

namespace {

// Whether the function on top of the stack is pcall or xpcall.
bool IsProtectedCall(lua_State* L)
{
    for (const char* key : {"qv.pcall", "qv.xpcall"}) {
        lua_getfield(L, LUA_REGISTRYINDEX, key);
        bool same = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (same)
            return true;
    }
    return false;
}

// A frame of the script's own code: not a C function, nor one of the
// library's functions written in Lua (the pcall around a protected call).
bool ScriptFrame(const lua_Debug& ar)
{
    return ar.what[0] != 'C' && std::string_view(ar.source) != RuntimeChunkName();
}

bool Internal(const char* name)
{
    // Lua names its hidden locals with a bracket, as "(for index)". Of the names that start with
    // "__qv" only the "__qvu_" ones are listed: "__qvu_end" passes, and Shown cuts it to "end".
    return name[0] == '(' || (std::string_view(name).substr(0, 4) == "__qv" &&
                              std::string_view(name).substr(0, 6) != "__qvu_");
}

std::string Shown(const char* name)
{
    std::string_view n(name);
    return std::string(n.substr(0, 6) == "__qvu_" ? n.substr(6) : n);
}

// The first line at or after the given one that has a statement.
int CodeLineFrom(const std::set<int>& lines, int line)
{
    auto it = lines.lower_bound(line);
    return it == lines.end() ? 0 : *it;
}

} // namespace

int CallDepth(lua_State* L, bool& blocked)
{
    lua_Debug ar;
    int depth = 0;
    blocked = false;
    // Level 0 is the C function that is asking (the line report or the check), so counting starts
    // at its caller.
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "Sf", &ar);
        // A thread can't yield across a C function's call; LuaJIT's pcall and xpcall are
        // exceptions, so they don't block a pause.
        if (ar.what[0] == 'C' && !IsProtectedCall(L))
            blocked = true;
        lua_pop(L, 1);
        ++depth;
    }
    return depth;
}

RunResult Engine::Debug(const std::string& source, const std::string& name, double limitSeconds, bool stopAtFirstLine)
{
    RunResult r;
    if (!state)
        NewState();
    if (running || debugging) {
        r.ok = false;
        r.error = "A script is already running.";
        return r;
    }
    limit = limitSeconds;
    StopOwner("script:" + name);
    EndDebug();
    debugName = name;
    Translation t = Translate(source, {true});
    if (!t.ok) {
        r.ok = false;
        r.line = ParseErrorLine(name + ":" + t.error, r.error);
        return r;
    }
    debugThread = lua_newthread(state);
    MarkScriptThread(state);
    // The registry entry keeps the thread from being collected; debugThread is a bare pointer.
    threadRef = luaL_ref(state, LUA_REGISTRYINDEX);
    PushRunGlobals(debugThread);
    lua_pushvalue(debugThread, -1);
    globalsRef = luaL_ref(debugThread, LUA_REGISTRYINDEX);
    if (!LoadTranslated(debugThread, t.lua, name)) {
        r.ok = false;
        std::string message = lua_isstring(debugThread, -1) ? lua_tostring(debugThread, -1) : "The script couldn't be read.";
        r.line = ParseErrorLine(message, r.error);
        debugging = true; // so EndDebug clears it all
        EndDebug();
        return r;
    }
    lua_pushvalue(debugThread, -1);
    functionRef = luaL_ref(debugThread, LUA_REGISTRYINDEX);
    codeLines = t.codeLines;
    // Breakpoints set before the run were taken as given; now that the statements' lines are
    // known, each moves on to the next of them. With statements on 3 and 7, breakpoints 4 and 7
    // merge into 7, and one on 9 is dropped.
    std::set<int> used;
    for (int line : breakpoints)
        if (int at = CodeLineFrom(codeLines, line))
            used.insert(at);
    breakpoints = used;
    debugging = true;
    stepKind = int(stopAtFirstLine ? Step::Into : Step::Continue);
    // There is no earlier pause to compare with: below 0, Step::Into pauses at the very first
    // report.
    stepDepth = -1;
    started_ = false;
    return Resume();
}

RunResult Engine::Continue(Step step)
{
    if (!debugging || !paused)
        return {};
    stepKind = int(step);
    stepDepth = pauseDepth;
    stepLine = pauseLine;
    // Cleared before resuming, because Resume takes a yield with paused set for the debugger's
    // own; left set, a script's coroutine.yield would pass for a pause.
    paused = false;
    return Resume();
}

RunResult Engine::Resume()
{
    RunResult r;
    if (!debugging)
        return r;
    double start = SteadySeconds();
    // The time limit starts afresh with each stretch, so time spent paused isn't counted.
    StartClock(limit);
    if (beginGroup)
        beginGroup("Script: " + debugName);
    owner = "script:" + debugName;
    if (registry && registry->addMacroDepth)
        registry->addMacroDepth(1);
    int args = 0;
    if (started_) {
        lua_pushinteger(debugThread, 0); // what the paused check or line report returns
        args = 1;
    }
    started_ = true;
    int status = ResumeThread(debugThread, args);
    if (registry && registry->addMacroDepth)
        registry->addMacroDepth(-1);
    if (endGroup)
        endGroup();
    // False during a pause too; debugging stays true then, and that is what keeps another Run or
    // Debug out.
    running = false;
    owner.clear();
    FlushReleases();
    r.seconds = SteadySeconds() - start;
    if (status == LUA_YIELD && paused) {
        r.paused = true;
        r.line = pauseLine;
        return r;
    }
    if (status == LUA_YIELD) {
        r.ok = false;
        r.error = "Scripts can't yield (coroutine.yield) outside a coroutine.";
    } else if (status != 0) {
        FinishFailure(debugThread, status, r);
    }
    // Only after FinishFailure, which reads the message and the trace from the thread dropped
    // here.
    EndDebug();
    if (!r.ok)
        StopOwner("script:" + debugName);
    return r;
}

void Engine::EndDebug()
{
    // A repeated call ends here, without the full collection below. This method leaves the
    // breakpoints alone, so they last to the next run.
    if (!debugging && !threadRef)
        return;
    if (state) {
        for (int* ref : {&functionRef, &globalsRef, &threadRef})
            if (*ref >= 1)
                luaL_unref(state, LUA_REGISTRYINDEX, *ref);
    }
    debugging = paused = false;
    debugThread = nullptr;
    threadRef = functionRef = globalsRef = 0;
    debugName.clear();
    pauseReason.clear();
    pauseLine = stepKind = stepLine = pauseDepth = breakLine = 0;
    stepDepth = -1;
    breakGuard = false;
    codeLines.clear();
    if (state)
        lua_gc(state, LUA_GCCOLLECT, 0);
}

int Engine::Line(lua_State* L, int line)
{
    // A coroutine's yield would go to whoever resumed it in the script, not to Resume, so only
    // reports from the debugged thread itself can pause.
    if (!debugging || !running || L != debugThread)
        return 0;
    bool throughC = false;
    int depth = CallDepth(L, throughC);
    // After a pause, other statements on the same line report that line again; the guard keeps its
    // breakpoint from pausing at each of them until the line or the depth changes.
    if (breakGuard && (line != breakLine || depth != pauseDepth))
        breakGuard = false; // the script has moved on from where it paused
    bool pause = false;
    const char* reason = "step";
    if (breakpoints.count(line) && !breakGuard) {
        pause = true;
        reason = "breakpoint";
    } else {
        switch (Step(stepKind)) {
        case Step::Continue: break;
        // Anything but the line and depth the step began at, so a recursive call back to the same
        // line still pauses.
        case Step::Into: pause = !(stepDepth >= 0 && line == stepLine && depth == stepDepth); break;
        case Step::Over: pause = depth < stepDepth || (depth == stepDepth && line != stepLine); break;
        case Step::Out: pause = depth < stepDepth; break;
        }
    }
    // With a C function in between, lua_yield would raise an error, so even a breakpoint is passed
    // over and the step stays as it was for the next report.
    if (!pause || throughC)
        return 0;
    paused = true;
    pauseLine = line;
    pauseReason = reason;
    breakGuard = true;
    breakLine = line;
    pauseDepth = depth;
    return lua_yield(L, 0);
}

int Engine::SetBreakpoint(int line, bool on)
{
    if (line <= 0)
        return 0;
    // Outside a debug session the statements' lines aren't known, so the line is kept as given and
    // Debug moves it.
    if (!debugging) {
        if (on)
            breakpoints.insert(line);
        else
            breakpoints.erase(line);
        return line;
    }
    int at = CodeLineFrom(codeLines, line);
    if (on) {
        if (at)
            breakpoints.insert(at);
    } else {
        breakpoints.erase(line);
        if (at)
            breakpoints.erase(at);
    }
    return at;
}

void Engine::ClearBreakpoints()
{
    breakpoints.clear();
}

std::vector<StackFrame> Engine::CallStack()
{
    std::vector<StackFrame> frames;
    if (!debugging || !paused)
        return frames;
    lua_State* L = debugThread;
    // Stays at the bottom while the frames are walked, to tell the main chunk by its function.
    lua_rawgeti(L, LUA_REGISTRYINDEX, functionRef);
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "Slnf", &ar);
        bool main = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (!ScriptFrame(ar))
            continue;
        std::string name = main ? "main chunk" : ar.name ? ar.name : "function";
        frames.push_back({name, ar.currentline});
    }
    lua_pop(L, 1);
    return frames;
}

std::vector<Variable> Engine::Variables(int frame)
{
    std::vector<Variable> vars;
    if (!debugging || !paused)
        return vars;
    lua_State* L = debugThread;
    lua_Debug ar;
    int luaLevel = 0;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "S", &ar);
        if (!ScriptFrame(ar))
            continue;
        // Counts only the frames CallStack lists, so that frame is an index into its result.
        if (luaLevel++ != frame)
            continue;
        for (int i = 1;; ++i) {
            const char* name = lua_getlocal(L, &ar, i);
            if (!name)
                break;
            if (!Internal(name))
                vars.push_back({Shown(name), ValueText(L, -1, 0)});
            lua_pop(L, 1);
        }
        break;
    }
    return vars;
}

std::vector<Variable> Engine::Globals()
{
    std::vector<Variable> vars;
    if (!debugging || !paused)
        return vars;
    lua_State* L = debugThread;
    lua_rawgeti(L, LUA_REGISTRYINDEX, globalsRef);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // The type is tested first: lua_tostring would turn a number key into a string in place,
        // which confuses lua_next.
        if (lua_type(L, -2) == LUA_TSTRING)
            vars.push_back({Shown(lua_tostring(L, -2)), ValueText(L, -1, 0)});
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(vars.begin(), vars.end(), [](const Variable& a, const Variable& b) { return a.name < b.name; });
    return vars;
}

std::string Engine::ValueOf(const std::string& name)
{
    if (!debugging || !paused)
        return "";
    lua_State* L = debugThread;
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        std::vector<std::string> found; // the last declared wins
        int index = 0;
        for (int i = 1;; ++i) {
            const char* n = lua_getlocal(L, &ar, i);
            if (!n)
                break;
            lua_pop(L, 1);
            // A later local hides an earlier one of the same name, so the search goes on and keeps
            // the last index.
            if (!Internal(n) && Shown(n) == name)
                index = i;
        }
        if (index) {
            lua_getlocal(L, &ar, index);
            std::string text = ValueText(L, -1, 0);
            lua_pop(L, 1);
            return text;
        }
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, globalsRef);
    lua_getfield(L, -1, name.c_str());
    // A global that is nil gives "", as does a name found nowhere; a local holding nil was already
    // answered above.
    std::string text = lua_isnil(L, -1) ? "" : ValueText(L, -1, 0);
    lua_pop(L, 2);
    return text;
}

} // namespace qv::script
