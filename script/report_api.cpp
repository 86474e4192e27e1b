// The `report` table and print: how scripts reach the program's commands,
// the read helpers, and the handlers and tasks they leave behind. Once the
// running code was stopped, each of them raises the stop again: a script
// that caught it (a pcall, a coroutine) gets nothing more done.
#include "script/engine.h"
#include "script/number_text.h"
#include "script/runtime.h"
#include <algorithm>
#include <stdexcept>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace qv::script {

namespace {

using Settings = std::map<std::string, std::string>;

// Reads argument i as a settings table; "" on success, else the problem.
std::string ReadSettings(lua_State* L, int i, Settings& out)
{
    // An absent or nil argument counts as no settings, so a command can be called without a table.
    // The index must be positive: the walk below pushes onto the stack, which would shift what a
    // negative one points at.
    if (lua_isnoneornil(L, i))
        return "";
    if (!lua_istable(L, i))
        return "settings must be a table, as in { pupil = 2 }";
    lua_pushnil(L);
    while (lua_next(L, i)) {
        // Checked before lua_tostring touches the key: that call turns a number key into a string
        // in place, and lua_next would lose its way. Leaving early pops both the value and the
        // key.
        if (lua_type(L, -2) != LUA_TSTRING) {
            lua_pop(L, 2);
            return "settings are named: { name = value }";
        }
        std::string key = lua_tostring(L, -2);
        switch (lua_type(L, -1)) {
        case LUA_TBOOLEAN: out[key] = lua_toboolean(L, -1) ? "true" : "false"; break;
        case LUA_TNUMBER: out[key] = NumberText(lua_tonumber(L, -1)); break;
        case LUA_TSTRING: {
            // Taken with its length, so text holding a zero byte is kept whole.
            size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            out[key].assign(s, n);
            break;
        }
        default: {
            std::string type = luaL_typename(L, -1);
            lua_pop(L, 2);
            return "the setting \"" + key + "\" must be a number, true/false or text, not " + type;
        }
        }
        // Only the value is popped; lua_next needs the key to find the next pair.
        lua_pop(L, 1);
    }
    return "";
}

CommandOutcome RunNamed(Engine& e, const std::string& name, const Settings& settings)
{
    // With no registry, or one without a run function, the caller gets a failed outcome like any
    // other, so run raises it and try returns it.
    if (!e.registry || !e.registry->run)
        return {false, "There's no command \"" + name + "\"."};
    // A C++ exception must not cross LuaJIT's frames: it becomes the
    // command's failure, which the script sees as an error.
    try {
        return e.registry->run(name, settings);
    } catch (const std::exception& ex) {
        return {false, name + " failed: " + ex.what()};
    }
}

// With raise set, success returns the text alone and a failure is a Lua error; otherwise both
// return a boolean and the text. A settings problem goes the same two ways before the command
// runs: trying a.b with 5 as settings gives false and "a.b: settings must be a table, as in {
// pupil = 2 }".
int RunOrTry(lua_State* L, bool raise)
{
    Engine& e = *EngineOf(L);
    e.Halt(L);
    size_t n = 0;
    const char* s = luaL_checklstring(L, 1, &n);
    std::string name(s, n);
    Settings settings;
    std::string problem = ReadSettings(L, 2, settings);
    if (!problem.empty()) {
        if (raise)
            RaiseError(L, name + ": " + problem);
        lua_pushboolean(L, 0);
        lua_pushstring(L, (name + ": " + problem).c_str());
        return 2;
    }
    CommandOutcome r = RunNamed(e, name, settings);
    if (raise) {
        if (!r.ok)
            RaiseError(L, r.text);
        lua_pushlstring(L, r.text.data(), r.text.size());
        return 1;
    }
    lua_pushboolean(L, r.ok);
    lua_pushlstring(L, r.text.data(), r.text.size());
    return 2;
}

int RunCommand(lua_State* L) { return RunOrTry(L, true); }
int TryCommand(lua_State* L) { return RunOrTry(L, false); }

// What CommandIndex hands out for a command. The full name sits in upvalue 1, so the settings are
// argument 1 here, not 2.
int CommandClosure(lua_State* L)
{
    Engine& e = *EngineOf(L);
    e.Halt(L);
    std::string name = lua_tostring(L, lua_upvalueindex(1));
    Settings settings;
    std::string problem = ReadSettings(L, 1, settings);
    if (!problem.empty())
        RaiseError(L, name + ": " + problem);
    CommandOutcome r = RunNamed(e, name, settings);
    if (!r.ok)
        RaiseError(L, r.text);
    lua_pushlstring(L, r.text.data(), r.text.size());
    return 1;
}

// Starts with a space because it is appended to a finished sentence, and is empty when ClosestName
// finds nothing near enough.
std::string Suggestion(const std::string& prefix, const std::string& word, const std::vector<std::string>& candidates)
{
    std::string closest = ClosestName(word, candidates);
    return closest.empty() ? "" : " Did you mean " + prefix + closest + "?";
}

// The __index of a group's table, with the group's name in upvalue 1. Nothing is stored in that
// table, so each lookup reads the registry again and makes a new closure.
int CommandIndex(lua_State* L)
{
    Engine& e = *EngineOf(L);
    if (lua_type(L, 2) != LUA_TSTRING)
        return 0;
    std::string group = lua_tostring(L, lua_upvalueindex(1));
    std::string key = lua_tostring(L, 2);
    std::string full = group + "." + key;
    std::vector<std::string> rest;
    if (e.registry) {
        for (const std::string& name : e.registry->Names()) {
            if (name == full) {
                lua_pushstring(L, full.c_str());
                lua_pushcclosure(L, CommandClosure, 1);
                return 1;
            }
            // The dot is part of the comparison, so group "view" takes "view.zoom" (kept as
            // "zoom", from position 5) but not "viewer.zoom".
            if (name.compare(0, group.size() + 1, group + ".") == 0)
                rest.push_back(name.substr(group.size() + 1));
        }
    }
    RaiseError(L, "There's no command " + e.apiName + "." + full + "." +
                      Suggestion(e.apiName + "." + group + ".", key, rest));
}

// Runs only for names the API table itself lacks, so a built-in function or helper hides a group
// of the same name. A key that isn't a string reads as nil.
int GroupIndex(lua_State* L)
{
    Engine& e = *EngineOf(L);
    if (lua_type(L, 2) != LUA_TSTRING)
        return 0;
    std::string key = lua_tostring(L, 2);
    std::vector<std::string> groups = e.registry ? e.registry->Groups() : std::vector<std::string>{};
    if (std::find(groups.begin(), groups.end(), key) != groups.end()) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, key.c_str());
        lua_pushcclosure(L, CommandIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        return 1;
    }
    std::vector<std::string> candidates = groups;
    for (const Helper& h : e.helpers)
        candidates.push_back(h.name);
    RaiseError(L, "There's no " + e.apiName + "." + key + "." + Suggestion(e.apiName + ".", key, candidates));
}

int Print(lua_State* L)
{
    Engine& e = *EngineOf(L);
    e.Halt(L);
    // Counted before the loop, which pushes a text of its own on each pass.
    int n = lua_gettop(L);
    std::string line;
    for (int i = 1; i <= n; ++i) {
        PushLuauText(L, i);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (i > 1)
            line += '\t';
        // A __tostring may return something that has no text; it then adds nothing, though its tab
        // stays.
        if (s)
            line.append(s, len);
        lua_pop(L, 1);
    }
    if (e.output)
        e.output(line);
    return 0;
}

int Off(lua_State* L)
{
    Engine& e = *EngineOf(L);
    e.Halt(L);
    int id = int(luaL_checkinteger(L, 1));
    // The id is the one On returned. Code running with no owner goes by "script:", here and in
    // Stop.
    lua_pushboolean(L, e.RemoveHandler(id, e.owner.empty() ? "script:" : e.owner));
    return 1;
}

int Spawn(lua_State* L)
{
    EngineOf(L)->Halt(L);
    return EngineOf(L)->Spawn(L);
}

int Wait(lua_State* L)
{
    EngineOf(L)->Halt(L);
    return EngineOf(L)->Wait(L);
}

int Stop(lua_State* L)
{
    Engine& e = *EngineOf(L);
    e.StopOwner(e.owner.empty() ? "script:" : e.owner);
    return 0;
}

int Live(lua_State* L)
{
    Engine& e = *EngineOf(L);
    e.Halt(L);
    std::vector<std::string> live = e.LiveOwners();
    lua_pushboolean(L, std::find(live.begin(), live.end(), e.owner) != live.end());
    return 1;
}

// Upvalue 1 is the helper's zero-based place in helpers when BuildReportTable ran, so that list
// must keep its order afterwards.
int HelperClosure(lua_State* L)
{
    Engine& e = *EngineOf(L);
    e.Halt(L);
    int index = int(lua_tointeger(L, lua_upvalueindex(1)));
    std::vector<Value> args;
    // The top is read again on each pass, so this relies on ReadValue leaving the stack at the
    // height it found.
    for (int i = 1; i <= lua_gettop(L); ++i)
        args.push_back(ReadValue(L, i, 0));
    Value result;
    std::string error;
    if (!e.CallHelper(index, args, result, error))
        RaiseError(L, error);
    PushValue(L, result);
    return 1;
}

} // namespace

int On(lua_State* L)
{
    Engine& e = *EngineOf(L);
    e.Halt(L);
    std::string event = luaL_checkstring(L, 1);
    const std::vector<std::string>& names = EventNames();
    if (std::find(names.begin(), names.end(), event) == names.end())
        RaiseError(L, "There's no " + event + " event." + Suggestion("", event, names));
    // Both arguments are checked before luaL_ref: an error raised after it would leave a registry
    // reference that nobody holds.
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushinteger(L, e.AddHandler(event, ref));
    return 1;
}


// Has to run while the globals can still be written: once SealGlobals has frozen them, setting one
// is refused.
void Engine::BuildReportTable()
{
    lua_State* L = state;
    lua_pushcfunction(L, Print);
    lua_setglobal(L, "print");
    lua_newtable(L);
    // Spawn and Wait are qualified because inside a member function the bare names would find
    // Engine's own methods.
    const std::pair<const char*, lua_CFunction> functions[] = {{"run", RunCommand}, {"try", TryCommand},
        {"on", On}, {"off", Off}, {"spawn", script::Spawn}, {"wait", script::Wait}, {"stop", Stop}, {"live", Live}};
    for (const auto& [name, fn] : functions) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    // Set after the fixed functions, so a helper with one of their names replaces it.
    for (size_t i = 0; i < helpers.size(); ++i) {
        lua_pushinteger(L, lua_Integer(i));
        lua_pushcclosure(L, HelperClosure, 1);
        lua_setfield(L, -2, helpers[i].name.c_str());
    }
    lua_newtable(L);
    lua_pushcfunction(L, GroupIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, apiName.c_str());
}

} // namespace qv::script
