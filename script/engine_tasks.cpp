// What scripts leave running: event handlers, tasks that run a little each
// frame, and the owners they belong to ("script:" + name or "plugin:" + id).
#include "script/engine.h"
#include <algorithm>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
}

namespace qv::script {

namespace {

// Splits at the first colon only, so "plugin:a:b" gives "a:b" and a bare "script:" gives an empty
// string. Text without a colon comes back whole.
std::string AfterColon(const std::string& owner)
{
    size_t colon = owner.find(':');
    return colon == std::string::npos ? owner : owner.substr(colon + 1);
}

// An empty pattern and a bare "script:" are wildcards for every script owner; they leave plugins
// alone. Anything else must equal the owner exactly, so "script:Hello" doesn't touch "script:Hello
// 2".
bool Matches(const std::string& pattern, const std::string& owner)
{
    if (pattern.empty() || pattern == "script:")
        return owner.compare(0, 7, "script:") == 0;
    return owner == pattern;
}

} // namespace

// Any owner that doesn't start with "plugin:" is labelled as a script: "plugin:marks" gives
// "Plugin: marks".
std::string Engine::OwnerLabel(const std::string& owner_) const
{
    return (owner_.compare(0, 7, "plugin:") == 0 ? "Plugin: " : "Script: ") + AfterColon(owner_);
}

int Engine::AddHandler(const std::string& event, int function)
{
    int id = nextId++;
    // Ids come from the counter that tasks also use, so a handler and a task never share one. The
    // function is a registry reference, held until the handler is removed and ReleaseRef is
    // called.
    handlers.push_back({id, owner.empty() ? "script:" : owner, event, function});
    return id;
}

// Only the owner that made a handler may remove it, so one script can't
// switch off another's (or a plugin's) handlers by guessing ids.
bool Engine::RemoveHandler(int id, const std::string& caller)
{
    for (size_t i = 0; i < handlers.size(); ++i) {
        if (handlers[i].id == id && handlers[i].owner == caller) {
            // Read before the erase, which destroys the handler that holds it.
            int ref = handlers[i].function;
            handlers.erase(handlers.begin() + long(i));
            ReleaseRef(ref);
            return true;
        }
    }
    return false;
}

bool Engine::HasHandlerFor(const std::string& event) const
{
    return std::any_of(handlers.begin(), handlers.end(), [&](const Handler& h) { return h.event == event; });
}

bool Engine::Fire(const std::string& event, const std::vector<Value>& args)
{
    // An event that arrives while a script is running or being debugged is dropped, not queued.
    if (!state || running || debugging)
        return false;
    // Handlers may add or remove handlers while they run, which would upset a loop over the live
    // list. One added during this event first hears the next.
    std::vector<Handler> copy;
    for (const Handler& h : handlers)
        if (h.event == event)
            copy.push_back(h);
    bool answer = false;
    for (const Handler& h : copy) {
        // An earlier handler may have removed this one, or failed and had its whole owner stopped.
        // If handlers 3 and 7 share an owner and 3 fails, 7 is skipped here.
        bool exists = std::any_of(handlers.begin(), handlers.end(), [&](const Handler& x) { return x.id == h.id; });
        if (!exists)
            continue;
        Value result;
        std::string error;
        if (CallFunction(h.function, args, h.owner, 0.25, OwnerLabel(h.owner), true, &result, error)) {
            // Only a real true counts, not 1 or a string. The loop goes on afterwards, so one
            // handler's answer doesn't hide the event from the rest.
            if (result.kind == Value::Boolean && result.boolean)
                answer = true;
        } else {
            StopWithMessage(h.owner, error);
        }
    }
    return answer;
}

int Engine::Spawn(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    // Counted before the new thread is pushed. For spawn(f, 5) this is 2, and the task records 1
    // argument.
    int n = lua_gettop(L);
    lua_State* thread = lua_newthread(L);
    // Pops the thread and keeps it from being collected. It must come before the move, so that the
    // function and its arguments are on top of the stack again.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_xmove(L, thread, n); // the function and its arguments
    int id = nextId++;
    tasks.push_back({id, owner.empty() ? "script:" : owner, thread, ref, n - 1, false, SteadySeconds()});
    lua_pushinteger(L, id);
    return 1;
}

int Engine::Wait(lua_State* L)
{
    double seconds = 0;
    if (!lua_isnoneornil(L, 1))
        seconds = luaL_checknumber(L, 1);
    for (Task& t : tasks) {
        // Only the task's own thread matches, so a call from a script's main body or from a
        // coroutine made inside a task ends in the error below.
        if (t.thread == L) {
            // Zero, a negative number or no argument makes the task due at once, but RunTasks has
            // already chosen this pass's tasks, so it continues on a later one.
            t.due = seconds > 0 ? SteadySeconds() + seconds : SteadySeconds();
            return lua_yield(L, 0);
        }
    }
    RaiseError(L, apiName + ".wait only works inside a task: start one with " + apiName +
                      ".spawn(function() ... end).");
}

void Engine::RunTasks()
{
    if (!state || running || debugging || tasks.empty())
        return;
    double now = SteadySeconds();
    // Ids, because a running task can spawn or stop others and so move or remove entries in the
    // list.
    std::vector<int> due;
    for (const Task& t : tasks)
        if (t.due >= 0 && t.due <= now)
            due.push_back(t.id);
    for (int id : due) {
        auto it = std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return t.id == id; });
        if (it == tasks.end())
            continue;
        // Copied before the flags change: its started is still false on the first resume, which is
        // when the arguments are passed.
        Task task = *it;
        // Marks a task in progress. Wait replaces it with a time; if it is still -1 after a yield,
        // the task yielded some other way and is made due again for the next pass.
        it->due = -1;
        it->started = true;
        owner = task.owner;
        StartClock(0.25);
        if (registry && registry->addMacroDepth)
            registry->addMacroDepth(1);
        std::string label = OwnerLabel(task.owner);
        if (beginMergedGroup)
            beginMergedGroup(label);
        int status = ResumeThread(task.thread, task.started ? 0 : task.argCount);
        if (endMergedGroup)
            endMergedGroup();
        if (registry && registry->addMacroDepth)
            registry->addMacroDepth(-1);
        // Must be cleared before FlushReleases, which does nothing while a script is running.
        running = false;
        owner.clear();
        FlushReleases();
        // Looked up again, since the resume may have moved or removed the entry.
        it = std::find_if(tasks.begin(), tasks.end(), [&](const Task& t) { return t.id == id; });
        if (status == LUA_YIELD) {
            if (it != tasks.end() && it->due == -1)
                it->due = now;
            continue;
        }
        std::string message;
        if (status != 0)
            message = lua_isstring(task.thread, -1) ? lua_tostring(task.thread, -1) : "it failed";
        if (it != tasks.end()) {
            int ref = it->threadRef;
            tasks.erase(it);
            ReleaseRef(ref);
        }
        if (status != 0) {
            std::string text;
            int line = ParseErrorLine(message, text);
            // Stops everything the owner has, so its other tasks in the due list are no longer
            // found and are skipped.
            StopWithMessage(task.owner, line ? "line " + std::to_string(line) + ": " + text : text);
        }
    }
}

void Engine::StopOwner(const std::string& pattern)
{
    std::vector<Handler> stops;
    std::vector<int> refs;
    for (const Handler& h : handlers)
        if (Matches(pattern, h.owner) && h.event == "stop")
            stops.push_back(h);
    for (size_t i = 0; i < handlers.size();) {
        if (Matches(pattern, handlers[i].owner)) {
            // The reference is kept until the end, because the stop handlers still have to be
            // called. Taking handlers off the list first means a nested stop can't find and run
            // them again.
            refs.push_back(handlers[i].function);
            handlers.erase(handlers.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (const Handler& h : stops) {
        std::string error;
        // Errors are dropped: reporting them through StopWithMessage would come back here.
        CallFunction(h.function, {}, h.owner, 0.25, AfterColon(h.owner), true, nullptr, error);
    }
    // Tasks go after the stop handlers have run, so one spawned there under a matching owner goes
    // too.
    for (size_t i = 0; i < tasks.size();) {
        if (Matches(pattern, tasks[i].owner)) {
            refs.push_back(tasks[i].threadRef);
            tasks.erase(tasks.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (int ref : refs)
        ReleaseRef(ref);
}

void Engine::StopWithMessage(const std::string& owner_, const std::string& message)
{
    // Sent before the stop handlers run, so whatever they print follows it.
    if (output)
        output(AfterColon(owner_) + " stopped: " + message);
    StopOwner(owner_);
}

// Each owner appears once, in order of first sight, handlers before tasks.
std::vector<std::string> Engine::LiveOwners() const
{
    std::vector<std::string> owners;
    auto add = [&](const std::string& o) {
        if (std::find(owners.begin(), owners.end(), o) == owners.end())
            owners.push_back(o);
    };
    for (const Handler& h : handlers)
        add(h.owner);
    for (const Task& t : tasks)
        add(t.owner);
    return owners;
}

void Engine::ReleaseRef(int ref)
{
    if (!state)
        return;
    // While a script runs, the reference waits in pendingReleases for FlushReleases.
    if (running) {
        pendingReleases.push_back(ref);
        return;
    }
    // Lua's special references, LUA_NOREF and LUA_REFNIL, are negative and have nothing to
    // release.
    if (ref >= 1)
        luaL_unref(state, LUA_REGISTRYINDEX, ref);
}

void Engine::FlushReleases()
{
    if (!state || running)
        return;
    for (int ref : pendingReleases)
        if (ref >= 1)
            luaL_unref(state, LUA_REGISTRYINDEX, ref);
    // Without this the next flush would release the same references again, perhaps after Lua had
    // given their numbers to something else.
    pendingReleases.clear();
}

} // namespace qv::script
