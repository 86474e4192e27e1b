// Luau's pattern functions of the string library, on our own matcher.
#pragma once

struct lua_State;

namespace qv::script {

// Puts find, match, gmatch and gsub into the global string table.
void OpenPatterns(lua_State* L);

} // namespace qv::script
