#include "script/runtime.h"
#include "script/number_text.h"
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace qv::script {

namespace {

constexpr const char* kRuntimeKey = "qv.runtime";

// Runs once per state with the unrestricted libraries; returns the runtime
// table. Real library functions it needs stay in its upvalues only.
constexpr const char* kPrelude = R"LUA(
local G, numtext = ...
local type, next, pairs0, ipairs0, rawget0, rawset0, select, error, tostring0, tonumber =
      type, next, pairs, ipairs, rawget, rawset, select, error, tostring, tonumber
local setmetatable0, getmetatable0 = setmetatable, getmetatable
local rawgetmt, rawsetmt = debug.getmetatable, debug.setmetatable
local getinfo, traceback = debug.getinfo, debug.traceback
local floor, huge = math.floor, math.huge
local unpack0, concat0, insert0, remove0, sort0 = unpack, table.concat, table.insert, table.remove, table.sort
local loadstring0 = loadstring
local collect0, strchar, strbyte, strsub, strfind, strformat, strgsub = collectgarbage, string.char, string.byte, string.sub, string.find, string.format, string.gsub
local bit = bit
local cocreate, costatus, corunning = coroutine.create, coroutine.status, coroutine.running

-- Frozen tables keep their contents in a hidden table and answer through
-- __index; writes reach __newindex, which refuses them.
local hidden = setmetatable0({}, {__mode = "k"})
local ownMeta = setmetatable0({}, {__mode = "k"})
local function readonly() error("attempt to modify a readonly table", 2) end
local function refuse() error("attempt to modify a readonly table", 3) end
local function argError(n, name, expected, got)
  error("invalid argument #" .. n .. " to '" .. name .. "' (" .. expected .. " expected, got " .. type(got) .. ")", 3)
end

local function freeze(t)
  if type(t) ~= "table" then argError(1, "freeze", "table", t) end
  if hidden[t] then refuse() end
  local h = {}
  for k, v in next, t do h[k] = v end
  for k in next, h do rawset0(t, k, nil) end
  local mt = rawgetmt(t)
  local fm = {}
  if mt then
    for k, v in next, mt do fm[k] = v end
    ownMeta[t] = mt
    setmetatable0(h, mt)
  end
  fm.__index = h
  fm.__newindex = readonly
  fm.__metatable = nil
  rawsetmt(t, fm)
  hidden[t] = h
  return t
end

local function real(t) return hidden[t] or t end

local function luautostring(v)
  local t = type(v)
  if t == "string" then return v end
  if t == "number" then
    if v == floor(v) and v > -1e14 and v < 1e14 then return tostring0(v) end
    return numtext(v)
  end
  return tostring0(v)
end

-- Luau never calls a script's __gc. Here a proxy's finalizer would run
-- whenever memory is collected, outside every run's time limit and undo
-- group, with errors nothing can catch; so a proxy's metatable keeps __gc
-- aside, readable but never called.
local newproxy0 = newproxy
local proxyGuard = setmetatable0({}, {__mode = "k"}) -- a proxy's metatable -> its guard
local function guardProxyMeta(mt)
  local kept = {}
  local guard = {__index = kept, __newindex = function(t, k, v)
    if k == "__gc" then kept.__gc = v else rawset0(t, k, v) end
  end}
  setmetatable0(mt, guard)
  proxyGuard[mt] = guard
end

local stringMeta
local function getmetatable(v)
  if type(v) == "string" then return stringMeta end
  if proxyGuard[v] then return nil end
  if hidden[v] then
    local mt = ownMeta[v]
    if mt then
      local p = rawget0(mt, "__metatable")
      if p ~= nil then return p end
    end
    return mt
  end
  return getmetatable0(v)
end

local function setmetatable(t, mt)
  if hidden[t] then refuse() end
  if proxyGuard[t] then error("a proxy's metatable can't have a metatable of its own", 2) end
  return setmetatable0(t, mt)
end

G.getmetatable = getmetatable
G.setmetatable = setmetatable
G.tostring = luautostring
G.pairs = function(t) return pairs0(hidden[t] or t) end
G.ipairs = function(t) return ipairs0(hidden[t] or t) end
G.next = function(t, k) return next(hidden[t] or t, k) end
G.rawget = function(t, k) return rawget0(hidden[t] or t, k) end
G.rawset = function(t, k, v)
  if hidden[t] then refuse() end
  if k == "__gc" and proxyGuard[t] then t[k] = v return t end
  return rawset0(t, k, v)
end
G.rawlen = function(t)
  if type(t) ~= "table" and type(t) ~= "string" then argError(1, "rawlen", "table or string", t) end
  return #(hidden[t] or t)
end
G.unpack = function(t, i, j) return unpack0(hidden[t] or t, i, j) end
G.typeof = function(v)
  if type(v) == "userdata" then
    local mt = rawgetmt(v)
    if mt and type(rawget0(mt, "__type")) == "string" then return mt.__type end
  end
  return type(v)
end
G.gcinfo = function() return floor(collect0("count")) end
G.collectgarbage = function(opt)
  opt = opt or "collect"
  if opt == "count" then return collect0("count") end
  if opt == "collect" then collect0("collect") return 0 end
  error("collectgarbage must be called with 'count' or 'collect'", 2)
end
G.newproxy = function(withMeta)
  if withMeta ~= nil and type(withMeta) ~= "boolean" then argError(1, "newproxy", "boolean", withMeta) end
  local p = newproxy0(withMeta == true)
  if withMeta then guardProxyMeta(getmetatable0(p)) end
  return p
end
G._VERSION = "Luau"
for _, name in ipairs0({"dofile", "loadfile", "load", "loadstring", "module",
                        "require", "bit", "jit", "package", "io", "ffi"}) do
  G[name] = nil
end

-- table
local T = table
T.unpack = G.unpack
T.pack = function(...) return {n = select("#", ...), ...} end
T.concat = function(t, sep, i, j) return concat0(hidden[t] or t, sep, i, j) end
T.insert = function(t, ...) if hidden[t] then refuse() end return insert0(t, ...) end
T.remove = function(t, ...) if hidden[t] then refuse() end return remove0(t, ...) end
T.sort = function(t, f) if hidden[t] then refuse() end return sort0(t, f) end
T.find = function(t, v, init)
  if type(t) ~= "table" then argError(1, "find", "table", t) end
  t = hidden[t] or t
  local i = init or 1
  while true do
    local x = t[i]
    if x == nil then return nil end
    if x == v then return i end
    i = i + 1
  end
end
T.clear = function(t)
  if type(t) ~= "table" then argError(1, "clear", "table", t) end
  if hidden[t] then refuse() end
  for k in next, t do t[k] = nil end
end
T.create = function(n, v)
  if type(n) ~= "number" then argError(1, "create", "number", n) end
  if n < 0 then error("invalid argument #1 to 'create' (size out of range)", 2) end
  local t = {}
  if v ~= nil then for i = 1, n do t[i] = v end end
  return t
end
T.freeze = freeze
T.isfrozen = function(t)
  if type(t) ~= "table" then argError(1, "isfrozen", "table", t) end
  return hidden[t] ~= nil
end
T.clone = function(t)
  if type(t) ~= "table" then argError(1, "clone", "table", t) end
  local mt = hidden[t] and ownMeta[t] or rawgetmt(t)
  if mt and rawget0(mt, "__metatable") ~= nil then error("invalid argument #1 to 'clone' (table has a protected metatable)", 2) end
  local c = {}
  for k, v in next, hidden[t] or t do c[k] = v end
  return setmetatable0(c, mt)
end
T.move = function(a1, f, e, t, a2)
  a2 = a2 or a1
  if hidden[a2] then refuse() end
  local src = hidden[a1] or a1
  if e >= f then
    if t > e or t <= f or a1 ~= a2 then
      for i = 0, e - f do a2[t + i] = src[f + i] end
    else
      for i = e - f, 0, -1 do a2[t + i] = src[f + i] end
    end
  end
  return a2
end

-- math
local M = math
M.pow = nil
M.mod = nil
M.clamp = function(x, lo, hi)
  if lo > hi then error("invalid argument #3 to 'clamp' (max must be greater than or equal to min)", 2) end
  return x < lo and lo or (x > hi and hi or x)
end
M.sign = function(x) return x > 0 and 1 or (x < 0 and -1 or 0) end
M.round = function(x) if x >= 0 then return floor(x + 0.5) end return -floor(-x + 0.5) end
local log0 = M.log
M.log = function(x, base)
  if base == nil then return log0(x) end
  if base == 2 then return log0(x) / log0(2) end
  if base == 10 then return M.log10(x) end
  return log0(x) / log0(base)
end

-- string
local S = string
S.dump = nil
S.gfind = nil
local rep0 = S.rep
S.rep = function(s, n) return rep0(s, n) end -- Luau's rep takes no separator
S.split = function(s, sep)
  if type(s) ~= "string" then argError(1, "split", "string", s) end
  sep = sep or ","
  local out = {}
  if sep == "" then
    for i = 1, #s do out[i] = strsub(s, i, i) end
    return out
  end
  local start = 1
  while true do
    local a, b = strfind(s, sep, start, true)
    if not a then out[#out + 1] = strsub(s, start) return out end
    out[#out + 1] = strsub(s, start, a - 1)
    start = b + 1
  end
end
-- %s and %* write numbers the way tostring does. Each format is read once
-- for where its %s and %* take their arguments, and gets a function of its
-- own that hands a call whose arguments there are all strings straight to
-- LuaJIT's format (which the compiler then keeps fast).
local function formatSlow(p, ...)
  local spots = p.spots
  local n = select("#", ...)
  local args = {...}
  for k = 1, #spots do
    -- level 2: every call on the way here is a tail call
    if spots[k] > n then error("missing argument #" .. (spots[k] + 1), 2) end
    local v = args[spots[k]]
    if type(v) ~= "string" then
      if p.kinds[k] == "s" and type(v) ~= "number" then
        error("invalid argument #" .. (spots[k] + 1) .. " to 'format' (string expected, got " .. type(v) .. ")", 2)
      end
      args[spots[k]] = luautostring(v)
    end
  end
  return strformat(p.fmt, unpack0(args, 1, n))
end
local formats, formatCount = {}, 0
local function readFormat(fmt)
  local spots, kinds = {}, {}
  local i, argi, len = 1, 0, #fmt
  while i <= len do
    if strbyte(fmt, i) == 37 then
      if strbyte(fmt, i + 1) == 37 then
        i = i + 2
      else
        argi = argi + 1
        local j = i + 1
        while j <= len and strfind("-+ #0123456789.", strsub(fmt, j, j), 1, true) do j = j + 1 end
        local conv = strsub(fmt, j, j)
        if conv == "*" or conv == "s" then
          spots[#spots + 1] = argi
          kinds[#kinds + 1] = conv
        end
        i = j + 1
      end
    else
      i = i + 1
    end
  end
  local p = {fmt = strgsub(fmt, "%%%*", "%%s"), spots = spots, kinds = kinds}
  local last = spots[#spots] or 0
  if #spots == 0 then
    local f2 = p.fmt
    p.call = function(...) return strformat(f2, ...) end
  elseif last <= 16 then
    local params, tests = {}, {}
    for k = 1, last do params[k] = "a" .. k end
    for k = 1, #spots do tests[k] = "type(a" .. spots[k] .. ") ~= 'string'" end
    local list = concat0(params, ", ")
    local code = "local strformat, slow, p, type = ... return function(...) local " .. list .. " = ... if " ..
      concat0(tests, " or ") .. " then return slow(p, ...) end return strformat(p.fmt, ...) end"
    p.call = loadstring0(code, "=format")(strformat, formatSlow, p, type)
  else
    p.call = function(...) return formatSlow(p, ...) end
  end
  if formatCount >= 256 then formats, formatCount = {}, 0 end
  formats[fmt] = p
  formatCount = formatCount + 1
  return p
end
S.format = function(fmt, ...)
  if type(fmt) ~= "string" then
    if type(fmt) ~= "number" then argError(1, "format", "string", fmt) end
    fmt = tostring0(fmt)
  end
  return (formats[fmt] or readFormat(fmt)).call(...)
end

-- os and debug keep what Luau has
local O = os
for _, name in ipairs0({"execute", "exit", "getenv", "remove", "rename", "setlocale", "tmpname"}) do O[name] = nil end
local D = {}
D.traceback = traceback
D.info = function(a, b, c)
  local target, opts = a, b
  if type(a) == "thread" then target, opts = b, c end
  if type(target) == "number" then target = target + 1 end
  local ok, info = pcall(getinfo, target, "Slnuf")
  if not ok or not info then
    if type(target) == "number" then return nil end
    error("invalid argument #1 to 'info' (function or level expected)", 2)
  end
  local out = {}
  for k = 1, #opts do
    local o = strsub(opts, k, k)
    if o == "s" then out[#out + 1] = info.short_src
    elseif o == "l" then out[#out + 1] = info.currentline or -1
    elseif o == "n" then out[#out + 1] = info.name
    elseif o == "a" then out[#out + 1] = info.nparams or 0; out[#out + 1] = info.isvararg or false
    elseif o == "f" then out[#out + 1] = info.func
    else error("invalid argument #2 to 'info' (invalid option)", 2) end
  end
  return unpack0(out, 1, #opts + (strfind(opts, "a", 1, true) and 1 or 0))
end
G.debug = D

-- coroutine
local C = coroutine
-- LuaJIT can't end a suspended coroutine; a closed one answers as dead.
local closed = setmetatable0({}, {__mode = "k"})
local coresume, cowrap0, isyieldable0 = coroutine.resume, coroutine.wrap, coroutine.isyieldable
C.close = function(co)
  local s = costatus(co)
  if s == "suspended" or s == "dead" then closed[co] = true return true end
  error("cannot close a " .. s .. " coroutine", 2)
end
C.status = function(co)
  if closed[co] then return "dead" end
  return costatus(co)
end
C.resume = function(co, ...)
  if closed[co] then return false, "cannot resume dead coroutine" end
  return coresume(co, ...)
end
-- The threads scripts start on are not theirs to yield.
local base = setmetatable0({}, {__mode = "k"})
C.isyieldable = function()
  local co = corunning()
  if co == nil or base[co] then return false end
  return isyieldable0()
end
C.running = function() return (corunning()) end

-- utf8
local function decode(s, i)
  local c = strbyte(s, i)
  if not c then return nil end
  if c < 0x80 then return c, i + 1 end
  local n, cp
  if c >= 0xF0 and c <= 0xF4 then n, cp = 3, c - 0xF0
  elseif c >= 0xE0 then n, cp = 2, c - 0xE0
  elseif c >= 0xC2 and c < 0xE0 then n, cp = 1, c - 0xC0
  else return nil end
  for k = 1, n do
    local b = strbyte(s, i + k)
    if not b or b < 0x80 or b > 0xBF then return nil end
    cp = cp * 64 + (b - 0x80)
  end
  if (n == 2 and cp < 0x800) or (n == 3 and (cp < 0x10000 or cp > 0x10FFFF)) or (cp >= 0xD800 and cp <= 0xDFFF) then return nil end
  return cp, i + n + 1
end
local function encode(cp)
  if type(cp) ~= "number" or cp < 0 or cp > 0x10FFFF then error("invalid argument to 'char' (value out of range)", 3) end
  cp = floor(cp)
  if cp < 0x80 then return strchar(cp) end
  if cp < 0x800 then return strchar(0xC0 + floor(cp / 64), 0x80 + cp % 64) end
  if cp < 0x10000 then return strchar(0xE0 + floor(cp / 4096), 0x80 + floor(cp / 64) % 64, 0x80 + cp % 64) end
  return strchar(0xF0 + floor(cp / 262144), 0x80 + floor(cp / 4096) % 64, 0x80 + floor(cp / 64) % 64, 0x80 + cp % 64)
end
local U = {}
U.charpattern = "[%z\x01-\x7F\xC2-\xF4][\x80-\xBF]*" -- %z: LuaJIT's patterns stop at a zero byte
U.char = function(...)
  local n = select("#", ...)
  local parts = {...}
  for k = 1, n do parts[k] = encode(parts[k]) end
  return concat0(parts)
end
local function position(i, len) if i < 0 then return len + i + 1 end return i end
U.codepoint = function(s, i, j)
  i = position(i or 1, #s)
  j = position(j or i, #s)
  if i < 1 then error("invalid argument #2 to 'codepoint' (out of range)", 2) end
  if j > #s then error("invalid argument #3 to 'codepoint' (out of range)", 2) end
  local out, p = {}, i
  while p <= j do
    local cp, nxt = decode(s, p)
    if not cp then error("invalid UTF-8 code", 2) end
    out[#out + 1] = cp
    p = nxt
  end
  return unpack0(out)
end
U.len = function(s, i, j)
  i = position(i or 1, #s)
  j = position(j or -1, #s)
  local n, p = 0, i
  while p <= j do
    local cp, nxt = decode(s, p)
    if not cp then return nil, p end
    n = n + 1
    p = nxt
  end
  return n
end
U.codes = function(s)
  if type(s) ~= "string" then argError(1, "codes", "string", s) end
  return function(str, p)
    if p > 0 then
      p = p + 1
      while p <= #str do
        local b = strbyte(str, p)
        if b < 0x80 or b > 0xBF then break end
        p = p + 1
      end
    else
      p = 1
    end
    if p > #str then return nil end
    local cp = decode(str, p)
    if not cp then error("invalid UTF-8 code", 2) end
    return p, cp
  end, s, 0
end
U.offset = function(s, n, i)
  local len = #s
  local function cont(p) local b = strbyte(s, p) return b and b >= 0x80 and b <= 0xBF end
  i = position(i or (n >= 0 and 1 or len + 1), len)
  if i < 1 or i > len + 1 then error("invalid argument #3 to 'offset' (position out of range)", 2) end
  if n == 0 then
    while i > 1 and cont(i) do i = i - 1 end
    return i
  end
  if cont(i) then error("initial position is a continuation byte", 2) end
  if n < 0 then
    while n < 0 and i > 1 do
      repeat i = i - 1 until i <= 1 or not cont(i)
      n = n + 1
    end
  else
    n = n - 1
    while n > 0 and i <= len do
      repeat i = i + 1 until not cont(i)
      n = n - 1
    end
  end
  if n == 0 then return i end
  return nil
end
G.utf8 = U

-- bit32: LuaJIT's bit answers signed; Luau's unsigned.
local tobit, band, bor, bxor, bnot, lshift, rshift, arshift, rol, ror, bswap =
  bit.tobit, bit.band, bit.bor, bit.bxor, bit.bnot, bit.lshift, bit.rshift, bit.arshift, bit.rol, bit.ror, bit.bswap
local function u(x) if x < 0 then return x + 4294967296 end return x end
local function w(x) return tobit(x % 4294967296) end
local B = {}
B.band = function(...) local r = -1 for k = 1, select("#", ...) do r = band(r, w((select(k, ...)))) end return u(r) end
B.bor = function(...) local r = 0 for k = 1, select("#", ...) do r = bor(r, w((select(k, ...)))) end return u(r) end
B.bxor = function(...) local r = 0 for k = 1, select("#", ...) do r = bxor(r, w((select(k, ...)))) end return u(r) end
B.btest = function(...) return B.band(...) ~= 0 end
B.bnot = function(x) return u(bnot(w(x))) end
B.lshift = function(x, n) if n >= 32 or n <= -32 then return 0 end if n < 0 then return u(rshift(w(x), -n)) end return u(lshift(w(x), n)) end
B.rshift = function(x, n) if n >= 32 or n <= -32 then return 0 end if n < 0 then return u(lshift(w(x), -n)) end return u(rshift(w(x), n)) end
B.arshift = function(x, n)
  if n < 0 then return B.lshift(x, -n) end
  if n >= 32 then return w(x) < 0 and 4294967295 or 0 end
  return u(arshift(w(x), n))
end
B.lrotate = function(x, n) return u(rol(w(x), n % 32)) end
B.rrotate = function(x, n) return u(ror(w(x), n % 32)) end
B.extract = function(x, field, width)
  width = width or 1
  if field < 0 or width < 1 or field + width > 32 then error("bit field out of range", 2) end
  return u(band(rshift(w(x), field), width == 32 and -1 or lshift(1, width) - 1))
end
B.replace = function(x, v, field, width)
  width = width or 1
  if field < 0 or width < 1 or field + width > 32 then error("bit field out of range", 2) end
  local mask = width == 32 and -1 or lshift(1, width) - 1
  return u(bor(band(w(x), bnot(lshift(mask, field))), lshift(band(w(v), mask), field)))
end
B.countlz = function(x) x = w(x) if x == 0 then return 32 end local n = 0 while band(x, -2147483648) == 0 do x = lshift(x, 1) n = n + 1 end return n end
B.countrz = function(x) x = w(x) if x == 0 then return 32 end local n = 0 while band(x, 1) == 0 do x = rshift(x, 1) n = n + 1 end return n end
B.byteswap = function(x) return u(bswap(w(x))) end
G.bit32 = B

-- Generalised iteration: for k, v in t do ... end
local function iter(x, ...)
  if type(x) == "table" then
    local mt = rawgetmt(x)
    local it = mt and rawget0(mt, "__iter")
    if it then return it(x) end
    return next, hidden[x] or x, nil
  end
  return x, ...
end

local R = {floor = floor, iter = iter, tostring = luautostring}

-- Freezes every global table, the string metatable's view and the globals.
R.seal = function()
  local smt = getmetatable0("")
  stringMeta = freeze({__index = S})
  for k, v in next, G do
    if type(v) == "table" and not hidden[v] and v ~= G then freeze(v) end
  end
  local strings = hidden[S]
  freeze(G)
  rawset0(smt, "__index", strings)
  R.globals = hidden[G]
end
-- __metatable keeps the shared globals out of reach through getfenv.
R.newglobals = function() return setmetatable0({}, {__index = R.globals, __metatable = false}) end
R.base = base
R.real = real
return R
)LUA";

int NumberTextFn(lua_State* L)
{
    std::string s = LuauNumberText(luaL_checknumber(L, 1));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

void Open(lua_State* L, lua_CFunction f, const char* name)
{
    lua_pushcfunction(L, f);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

} // namespace

void OpenRuntime(lua_State* L)
{
    Open(L, luaopen_base, "");
    Open(L, luaopen_table, LUA_TABLIBNAME);
    Open(L, luaopen_string, LUA_STRLIBNAME);
    Open(L, luaopen_math, LUA_MATHLIBNAME);
    Open(L, luaopen_os, LUA_OSLIBNAME);
    Open(L, luaopen_debug, LUA_DBLIBNAME);
    Open(L, luaopen_bit, LUA_BITLIBNAME);
    Open(L, luaopen_jit, LUA_JITLIBNAME); // switches the compiler on
    if (luaL_loadbuffer(L, kPrelude, std::char_traits<char>::length(kPrelude), "=runtime") != 0)
        lua_error(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushcfunction(L, NumberTextFn);
    lua_call(L, 2, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kRuntimeKey);
}

void PushRuntime(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kRuntimeKey);
}

void SealGlobals(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "seal");
    lua_call(L, 0, 0);
    lua_pop(L, 1);
}

void PushSharedGlobals(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "globals");
    lua_remove(L, -2);
}

void PushRunGlobals(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "newglobals");
    lua_call(L, 0, 1);
    lua_remove(L, -2);
}

bool LoadTranslated(lua_State* L, const std::string& lua, const std::string& name)
{
    std::string chunk = "=" + name;
    if (luaL_loadbuffer(L, lua.data(), lua.size(), chunk.c_str()) != 0) {
        lua_remove(L, -2);
        return false;
    }
    PushRuntime(L);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_remove(L, -2);
        return false;
    }
    lua_pushvalue(L, -2);
    lua_setfenv(L, -2);
    lua_remove(L, -2);
    return true;
}

void MarkScriptThread(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "base");
    lua_pushvalue(L, -3);
    lua_pushboolean(L, 1);
    lua_settable(L, -3);
    lua_pop(L, 2);
}

void PushLuauText(lua_State* L, int index)
{
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    PushRuntime(L);
    lua_getfield(L, -1, "tostring");
    lua_remove(L, -2);
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
}

} // namespace qv::script
