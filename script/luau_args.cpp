/*
 * Checks and converts the arguments of library functions: a value of the wrong type ends in
 * ArgumentError(), which raises a Lua error and doesn't come back, so the code after a check can
 * rely on the type.
 */
#include "script/luau_args.h"
#include "script/number_text.h"
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace qv::script {

void ArgumentError(lua_State* L, int arg, const char* function, const char* expected)
{
    if (lua_type(L, arg) == LUA_TNONE)
        luaL_error(L, "missing argument #%d to '%s' (%s expected)", arg, function, expected);
    luaL_error(L, "invalid argument #%d to '%s' (%s expected, got %s)", arg, function, expected, luaL_typename(L, arg));
    std::abort(); // luaL_error does not return
}

const char* CheckString(lua_State* L, int arg, const char* function, size_t* length)
{
    int type = lua_type(L, arg);
    // lua_tolstring would convert a number with LuaJIT's own format, so its Luau text is put in
    // place first. Staying in the argument's slot also keeps that text alive for the returned
    // pointer.
    if (type == LUA_TNUMBER) {
        std::string text = LuauNumberText(lua_tonumber(L, arg));
        lua_pushlstring(L, text.data(), text.size());
        lua_replace(L, arg);
    } else if (type != LUA_TSTRING) {
        ArgumentError(L, arg, function, "string");
    }
    return lua_tolstring(L, arg, length);
}

double CheckNumber(lua_State* L, int arg, const char* function)
{
    // Numbers, and strings that read as one.
    if (lua_type(L, arg) != LUA_TNUMBER && !(lua_type(L, arg) == LUA_TSTRING && lua_isnumber(L, arg)))
        ArgumentError(L, arg, function, "number");
    return lua_tonumber(L, arg);
}

int LuauInt(double x)
{
    // The range is tested before the cast because casting NaN or a double outside int's range is
    // undefined: 1e10 gives INT_MAX and -1.9 gives -1.
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return INT_MAX;
    if (x <= -2147483648.0)
        return INT_MIN;
    return int(x);
}

int CheckInteger(lua_State* L, int arg, const char* function) { return LuauInt(CheckNumber(L, arg, function)); }

int OptInteger(lua_State* L, int arg, const char* function, int fallback)
{
    return lua_isnoneornil(L, arg) ? fallback : CheckInteger(L, arg, function);
}

} // namespace qv::script
