// Random text into the Luau dialect's front end: the lexer, the parser, the
// checker and the translator. Whatever the parser accepts must translate to
// source that LuaJIT loads (a refusal there is our fault, not the script's);
// whatever it refuses must say where, inside the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/checker.h"
#include "script/parser.h"
#include "script/translator.h"
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    for (bool debug : {false, true}) {
        qv::script::Translation t = qv::script::Translate(text, {debug});
        if (!t.ok) {
            if (t.errorLine < 1 || t.error.empty())
                std::abort();
            continue;
        }
        lua_State* L = luaL_newstate();
        if (luaL_loadbuffer(L, t.lua.data(), t.lua.size(), "=fuzz") != 0) {
            // LuaJIT's own limits (locals, upvalues, nesting, a statement
            // too big to compile) are the script's; anything else is a
            // translation fault.
            std::string message = lua_tostring(L, -1);
            if (message.find("more than") == std::string::npos && message.find("too many") == std::string::npos &&
                message.find("overflow") == std::string::npos && message.find("too complex") == std::string::npos)
                std::abort();
        }
        lua_close(L);
    }
    qv::script::CheckContext context;
    context.globals = {"print", "report", "string"};
    context.members["string"] = {"format", "upper"};
    for (const qv::script::Diagnostic& d : qv::script::Check(text, context))
        if (d.line < 1 || d.column < 0 || d.endColumn < d.column || d.message.empty())
            std::abort();
    return 0;
}
