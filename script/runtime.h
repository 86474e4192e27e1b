// The library side of our Luau dialect on LuaJIT: LuaJIT's libraries cut down
// to Luau's (no files, no processes, no loading of code or bytecode), Luau's
// additions (typeof, string.split, table.find/clear/create/freeze/clone,
// math.clamp/sign/round, utf8, bit32, generalised iteration, the length and
// // operators with their metamethods, Luau's tostring of numbers; the rest
// of math in luau_math.cpp, patterns in string_match.cpp), and the sandbox:
// library tables and the globals become read-only, each run gets globals of
// its own that fall back to them, and no function of the sandbox's own can
// be given other globals (setfenv).
#pragma once
#include <string>

struct lua_State;

namespace qv::script {

// Opens the libraries into a fresh state. Globals stay writable until
// SealGlobals, so the engine can add its own first.
void OpenRuntime(lua_State* L);

// Pushes the runtime table that translated chunks take; the engine adds its
// "check" and "line" functions to it before sealing.
void PushRuntime(lua_State* L);

// Makes every table that is a global now, the globals table itself and the
// string metatable read-only ("attempt to modify a readonly table").
void SealGlobals(lua_State* L);

// Pushes the table that holds the shared globals (to list their names).
void PushSharedGlobals(lua_State* L);

// Pushes a new globals table for one run, and makes it the thread's: its
// reads fall through to the shared globals, its writes stay in it.
void PushRunGlobals(lua_State* L);

// Loads translated source under the chunk name "=" + name. The globals table
// for it must be on top of the stack; it is replaced by the script's main
// function, or by the message when loading fails (false).
bool LoadTranslated(lua_State* L, const std::string& lua, const std::string& name);

// Marks the thread on top of the stack as one a script starts on: it isn't
// the script's to yield (coroutine.isyieldable answers false there).
void MarkScriptThread(lua_State* L);

// Luau's tostring of the value at the index, __tostring included; pushes it.
void PushLuauText(lua_State* L, int index);

// The chunk name of the library's own functions written in Lua ("=runtime"),
// as the debug interface gives their source.
const char* RuntimeChunkName();

} // namespace qv::script
