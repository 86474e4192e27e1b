// Values crossing between scripts and the program, and their one-line text
// for the debugger.
#include "script/engine.h"
#include "script/number_text.h"
#include "script/runtime.h"
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace qv::script {

namespace {

// Frozen tables keep their contents in a hidden table; reading them goes there.
void PushReal(lua_State* L, int index)
{
    // Leaves exactly one value on the stack, whatever the runtime's "real" function returns for
    // the table. The index must be absolute: by the time the table is copied, that function
    // already sits on top, so -1 would name the function instead of the table.
    PushRuntime(L);
    lua_getfield(L, -1, "real");
    lua_remove(L, -2);
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
}

// Needed because the functions below push values while still using the index. With three values on
// the stack, -1 becomes 3 and stays right as the stack grows.
int Absolute(lua_State* L, int index) { return index < 0 ? lua_gettop(L) + index + 1 : index; }

} // namespace

// Leaves the stack as it found it, which the recursive calls rely on. Types without a case, such
// as nil and functions, give a default Value.
Value ReadValue(lua_State* L, int index, int depth)
{
    index = Absolute(L, index);
    Value v;
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: v.kind = Value::Boolean; v.boolean = lua_toboolean(L, index); break;
    case LUA_TNUMBER: v.kind = Value::Number; v.number = lua_tonumber(L, index); break;
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        v.kind = Value::Text;
        v.text.assign(s, n);
        break;
    }
    case LUA_TTABLE: {
        // Stops a table that contains itself from recursing forever: tables at depth 5 or more
        // come back as a default Value.
        if (depth > 4)
            break;
        PushReal(L, index);
        int t = lua_gettop(L);
        Value list;
        list.kind = Value::List;
        size_t n = lua_objlen(L, t);
        for (size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, t, int(i));
            list.list.push_back(ReadValue(L, -1, depth + 1));
            lua_pop(L, 1);
        }
        Value fields;
        fields.kind = Value::Fields;
        lua_pushnil(L);
        while (lua_next(L, t)) {
            // The type check must come before lua_tostring, which would turn a number key into a
            // string in place and break lua_next.
            if (lua_type(L, -2) == LUA_TSTRING)
                fields.fields.push_back({lua_tostring(L, -2), ReadValue(L, -1, depth + 1)});
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        // One string key is enough to make the result Fields, and the list part is then dropped:
        // {10, 20, name = "x"} keeps only name. An empty table becomes an empty List.
        v = fields.fields.empty() ? std::move(list) : std::move(fields);
        break;
    }
    default: break;
    }
    return v;
}

void PushValue(lua_State* L, const Value& v)
{
    switch (v.kind) {
    case Value::Boolean: lua_pushboolean(L, v.boolean); break;
    case Value::Number: lua_pushnumber(L, v.number); break;
    case Value::Text: lua_pushlstring(L, v.text.data(), v.text.size()); break;
    case Value::List:
        lua_createtable(L, int(v.list.size()), 0);
        for (size_t i = 0; i < v.list.size(); ++i) {
            PushValue(L, v.list[i]);
            // The new element is on top, so the table is at -2; the call pops the element.
            lua_rawseti(L, -2, int(i + 1));
        }
        break;
    case Value::Fields:
        lua_createtable(L, 0, int(v.fields.size()));
        for (const auto& [name, value] : v.fields) {
            PushValue(L, value);
            lua_setfield(L, -2, name.c_str());
        }
        break;
    default: lua_pushnil(L); break;
    }
}

std::string ValueText(lua_State* L, int index, int depth)
{
    index = Absolute(L, index);
    switch (lua_type(L, index)) {
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER: return NumberText(lua_tonumber(L, index));
    case LUA_TSTRING: {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        std::string text(s, n);
        // Counted in bytes before the quotes are added: 80 stay whole, while 81 become 77 plus the
        // dots.
        if (text.size() > 80)
            text = text.substr(0, 77) + "...";
        return "\"" + text + "\"";
    }
    case LUA_TTABLE: {
        if (depth > 0)
            return "{...}";
        PushReal(L, index);
        int t = lua_gettop(L);
        std::string out = "{";
        int shown = 0, total = 0;
        lua_pushnil(L);
        while (lua_next(L, t)) {
            ++total;
            // Entries past the sixth are still counted, and the seventh adds the dots once, so
            // nine entries show six, then ", ...", then (9).
            if (shown < 6) {
                if (shown)
                    out += ", ";
                if (lua_type(L, -2) == LUA_TSTRING)
                    out += std::string(lua_tostring(L, -2)) + " = ";
                out += ValueText(L, -1, depth + 1);
                ++shown;
            } else if (total == 7) {
                out += ", ...";
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out + "} (" + std::to_string(total) + ")";
    }
    case LUA_TFUNCTION: return "function";
    case LUA_TNONE: return "no value";
    default: return lua_typename(L, lua_type(L, index));
    }
}

} // namespace qv::script
