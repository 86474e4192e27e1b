// string.find, match, gmatch and gsub on our own matcher (pattern.cpp), so
// that a pattern that would run for ever ends within the script's limit.
// What they answer follows Luau's string library.
#include "script/string_match.h"
#include "script/engine.h"
#include "script/luau_args.h"
#include "script/number_text.h"
#include "script/pattern.h"
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace qv::script {

namespace {

static_assert(std::is_trivially_destructible_v<PatternMatcher>, "kept in a userdata without a finaliser");

bool ShouldStop(void* context)
{
    Engine* engine = EngineOf(static_cast<lua_State*>(context));
    return engine && engine->StopDue();
}

// Luau's relative string position: negative counts back from the end.
int Position(int at, size_t length)
{
    if (at < 0)
        at += int(length) + 1;
    return at >= 0 ? at : 0;
}

void PushCapture(lua_State* L, const PatternMatcher& m, int i, const char* s, const char* e)
{
    if (i >= m.level) {
        if (i != 0)
            throw PatternError{"invalid capture index"};
        lua_pushlstring(L, s, size_t(e - s)); // no captures: the whole match
        return;
    }
    const PatternMatcher::Capture& c = m.capture[i];
    if (c.length == PatternMatcher::kUnfinished)
        throw PatternError{"unfinished capture"};
    if (c.length == PatternMatcher::kPosition)
        lua_pushinteger(L, lua_Integer(c.start - m.text + 1));
    else
        lua_pushlstring(L, c.start, size_t(c.length));
}

// s is null when only the captures themselves are wanted (find).
int PushCaptures(lua_State* L, const PatternMatcher& m, const char* s, const char* e)
{
    int n = m.level == 0 && s ? 1 : m.level;
    luaL_checkstack(L, n, "too many captures");
    for (int i = 0; i < n; ++i)
        PushCapture(L, m, i, s, e);
    return n;
}

// Raises the matcher's complaint, which the caller pushed, with the
// script's position in front, once no C++ handler is open any more.
[[noreturn]] void RaisePushed(lua_State* L)
{
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    lua_error(L);
    std::abort();
}

[[noreturn]] void RaiseStop(lua_State* L)
{
    RaiseError(L, EngineOf(L)->StopMessage());
}

int FindOrMatch(lua_State* L, bool find)
{
    const char* name = find ? "find" : "match";
    size_t ls = 0, lp = 0;
    const char* s = CheckString(L, 1, name, &ls);
    const char* p = CheckString(L, 2, name, &lp);
    int init = Position(OptInteger(L, 3, name, 1), ls);
    if (init < 1) {
        init = 1;
    } else if (size_t(init) > ls + 1) { // starts after the end: nothing to find
        lua_pushnil(L);
        return 1;
    }
    bool stopped = false;
    try {
        if (find && (lua_toboolean(L, 4) || PatternMatcher::IsPlain(p, lp))) {
            PatternMatcher m(s, ls, p, lp, ShouldStop, L);
            if (const char* at = m.FindPlain(s + init - 1)) {
                lua_pushinteger(L, lua_Integer(at - s + 1));
                lua_pushinteger(L, lua_Integer(at - s + lp));
                return 2;
            }
        } else {
            bool anchor = lp > 0 && *p == '^';
            if (anchor) {
                p++;
                lp--;
            }
            PatternMatcher m(s, ls, p, lp, ShouldStop, L);
            for (size_t at = size_t(init - 1); at <= ls; ++at) {
                m.level = 0;
                if (const char* end = m.Match(s + at, p)) {
                    if (!find)
                        return PushCaptures(L, m, s + at, end);
                    lua_pushinteger(L, lua_Integer(at + 1));
                    lua_pushinteger(L, lua_Integer(end - s));
                    return PushCaptures(L, m, nullptr, nullptr) + 2;
                }
                if (anchor)
                    break;
            }
        }
        lua_pushnil(L);
        return 1;
    } catch (const PatternError& e) {
        lua_pushlstring(L, e.message.data(), e.message.size());
    } catch (const PatternStopped&) {
        stopped = true;
    }
    if (stopped)
        RaiseStop(L);
    RaisePushed(L);
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int Match(lua_State* L) { return FindOrMatch(L, false); }

// The matcher lives in the iterator, so that the sets of its pattern are
// read once for the whole loop; the text and the pattern it points into are
// the iterator's too.
int GmatchNext(lua_State* L)
{
    auto* m = static_cast<PatternMatcher*>(lua_touserdata(L, lua_upvalueindex(3)));
    m->SetStopContext(L); // the thread it was made on may be gone
    size_t from = size_t(lua_tointeger(L, lua_upvalueindex(4)));
    size_t ls = size_t(m->textEnd - m->text);
    bool stopped = false;
    try {
        for (size_t at = from; at <= ls; ++at) {
            m->level = 0;
            if (const char* end = m->Match(m->text + at, m->pattern)) {
                size_t next = size_t(end - m->text);
                if (end == m->text + at)
                    next++; // an empty match: move on at least one
                lua_pushinteger(L, lua_Integer(next));
                lua_replace(L, lua_upvalueindex(4));
                return PushCaptures(L, *m, m->text + at, end);
            }
        }
        return 0;
    } catch (const PatternError& e) {
        lua_pushlstring(L, e.message.data(), e.message.size());
    } catch (const PatternStopped&) {
        stopped = true;
    }
    if (stopped)
        RaiseStop(L);
    RaisePushed(L);
}

int Gmatch(lua_State* L)
{
    size_t ls = 0, lp = 0;
    const char* s = CheckString(L, 1, "gmatch", &ls);
    const char* p = CheckString(L, 2, "gmatch", &lp);
    lua_settop(L, 2);
    new (lua_newuserdata(L, sizeof(PatternMatcher))) PatternMatcher(s, ls, p, lp, ShouldStop, L);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchNext, 4);
    return 1;
}

// A number added to the result reads as Luau writes it.
void AddValue(lua_State* L, luaL_Buffer* b)
{
    if (lua_type(L, -1) == LUA_TNUMBER) {
        std::string text = LuauNumberText(lua_tonumber(L, -1));
        lua_pop(L, 1);
        lua_pushlstring(L, text.data(), text.size());
    }
    luaL_addvalue(b);
}

void AddReplacementText(lua_State* L, luaL_Buffer* b, const PatternMatcher& m, const char* s, const char* e)
{
    size_t l = 0;
    const char* text = lua_tolstring(L, 3, &l);
    for (size_t i = 0; i < l; ++i) {
        if (text[i] != '%') {
            luaL_addchar(b, text[i]);
            continue;
        }
        i++;
        char c = i < l ? text[i] : '\0';
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            if (c != '%')
                throw PatternError{"invalid use of '%' in replacement string"};
            luaL_addchar(b, c);
        } else if (c == '0') {
            luaL_addlstring(b, s, size_t(e - s));
        } else {
            PushCapture(L, m, c - '1', s, e);
            AddValue(L, b);
        }
    }
}

// The replacement function failed (its error is on the stack): raised once
// no C++ handler is open any more.
struct ReplacementFailed {};

int GetTable(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

void AddReplacement(lua_State* L, luaL_Buffer* b, const PatternMatcher& m, const char* s, const char* e, int kind)
{
    // A replacement function, or a table's __index, is script code called
    // from here: a nested call.
    if (kind == LUA_TFUNCTION) {
        lua_pushvalue(L, 3);
        int n = PushCaptures(L, m, s, e);
        if (EngineOf(L)->CallNested(L, n, 1) != 0)
            throw ReplacementFailed{};
    } else if (kind == LUA_TTABLE) {
        lua_pushcfunction(L, GetTable);
        lua_pushvalue(L, 3);
        PushCapture(L, m, 0, s, e);
        if (EngineOf(L)->CallNested(L, 2, 1) != 0)
            throw ReplacementFailed{};
    } else {
        AddReplacementText(L, b, m, s, e);
        return;
    }
    if (!lua_toboolean(L, -1)) { // nil or false keeps the match as it was
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s));
    } else if (!lua_isstring(L, -1)) {
        throw PatternError{std::string("invalid replacement value (a ") + luaL_typename(L, -1) + ")"};
    }
    AddValue(L, b);
}

int Gsub(lua_State* L)
{
    size_t ls = 0, lp = 0;
    const char* s = CheckString(L, 1, "gsub", &ls);
    const char* p = CheckString(L, 2, "gsub", &lp);
    int kind = lua_type(L, 3);
    int most = OptInteger(L, 4, "gsub", int(ls) + 1);
    if (kind != LUA_TNUMBER && kind != LUA_TSTRING && kind != LUA_TFUNCTION && kind != LUA_TTABLE)
        ArgumentError(L, 3, "gsub", "string/function/table");
    if (kind == LUA_TNUMBER)
        CheckString(L, 3, "gsub", nullptr); // as Luau writes the number
    bool anchor = lp > 0 && *p == '^';
    if (anchor) {
        p++;
        lp--;
    }
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    int n = 0;
    const char* src = s;
    bool stopped = false, failed = false;
    try {
        PatternMatcher m(s, ls, p, lp, ShouldStop, L);
        // A text with no special characters (nor ')', which is an error) can
        // only match itself: searched for directly.
        if (!anchor && lp > 0 && PatternMatcher::IsPlain(p, lp) && !std::memchr(p, ')', lp)) {
            while (n < most) {
                const char* at = m.FindPlain(src);
                if (!at)
                    break;
                n++;
                luaL_addlstring(&b, src, size_t(at - src));
                m.level = 0;
                AddReplacement(L, &b, m, at, at + lp, kind);
                src = at + lp;
            }
        } else {
            while (n < most) {
                m.level = 0;
                const char* end = m.Match(src, p);
                if (end) {
                    n++;
                    AddReplacement(L, &b, m, src, end, kind);
                }
                if (end && end > src)
                    src = end;
                else if (src < m.textEnd)
                    luaL_addchar(&b, *src++);
                else
                    break;
                if (anchor)
                    break;
            }
        }
        luaL_addlstring(&b, src, size_t(s + ls - src));
        luaL_pushresult(&b);
        lua_pushinteger(L, n);
        return 2;
    } catch (const PatternError& e) {
        lua_pushlstring(L, e.message.data(), e.message.size());
    } catch (const PatternStopped&) {
        stopped = true;
    } catch (const ReplacementFailed&) {
        failed = true;
    }
    if (stopped)
        RaiseStop(L);
    if (failed)
        lua_error(L); // as it came: it names its own line
    RaisePushed(L);
}

} // namespace

void OpenPatterns(lua_State* L)
{
    lua_getglobal(L, "string");
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"find", Find}, {"match", Match}, {"gmatch", Gmatch}, {"gsub", Gsub}};
    for (const auto& [name, fn] : functions) {
        lua_pushcfunction(L, fn);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

} // namespace qv::script
