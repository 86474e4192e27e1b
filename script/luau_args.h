// Argument checks of the library functions we write ourselves, in Luau's
// words: "missing argument #2 to 'lerp' (number expected)", "invalid
// argument #1 to 'find' (string expected, got table)".
#pragma once
#include <cstddef>

struct lua_State;

namespace qv::script {

[[noreturn]] void ArgumentError(lua_State* L, int arg, const char* function, const char* expected);

// A string, or a number turned into text as Luau's tostring writes it (the
// text then takes the argument's place on the stack).
const char* CheckString(lua_State* L, int arg, const char* function, size_t* length);
double CheckNumber(lua_State* L, int arg, const char* function);
int CheckInteger(lua_State* L, int arg, const char* function);
int OptInteger(lua_State* L, int arg, const char* function, int fallback);

// A number as Luau's integer arguments take it: cut towards zero and held
// to the 32-bit range (NaN is 0).
int LuauInt(double x);

} // namespace qv::script
