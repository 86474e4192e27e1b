// Luau's math members that LuaJIT's library lacks.
#pragma once

struct lua_State;

namespace qv::script {

// Adds them to the global math table.
void OpenLuauMath(lua_State* L);

} // namespace qv::script
