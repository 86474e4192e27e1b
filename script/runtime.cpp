/*
 * Opens LuaJIT's libraries and runs an embedded Lua chunk, kPrelude, that reworks the globals to
 * behave as Luau's and returns a runtime table. That table stays in the registry, and the
 * functions at the end fetch their helpers from it by name. OpenRuntime comes first; the engine
 * then adds what the chunk calls but doesn't define, such as R.check, R.nested and R.protect.
 * SealGlobals then freezes the globals, and only after it can PushRunGlobals give a run an
 * environment that reads through to them. LoadTranslated passes the same table to each translated
 * chunk.
 */
#include "script/runtime.h"
#include "script/luau_math.h"
#include "script/number_text.h"
#include "script/string_match.h"
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace qv::script {

namespace {

// The runtime table's place in the registry. A string key can't collide with the integer
// references luaL_ref hands out there, such as those On takes for handlers.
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
local getfenv0, setfenv0, pcall0, rawequal0 = getfenv, setfenv, pcall, rawequal
local R = {} -- the runtime table translated chunks take; the engine adds to it

-- Luau's argument errors, for the functions written here.
local function badArg(n, name, expected, count, got)
  if n > count then return "missing argument #" .. n .. " to '" .. name .. "' (" .. expected .. " expected)" end
  return "invalid argument #" .. n .. " to '" .. name .. "' (" .. expected .. " expected, got " .. type(got) .. ")"
end
-- Luau's integer arguments: cut towards zero and held to 32 bits; nil when
-- the value isn't a number.
local function toInt(v)
  local x = v
  if type(x) ~= "number" then x = type(x) == "string" and tonumber(x) or nil end
  if x == nil then return nil end
  if x ~= x then return 0 end
  if x >= 2147483647 then return 2147483647 end
  if x <= -2147483648 then return -2147483648 end
  if x < 0 then return -floor(-x) end
  return floor(x)
end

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
  if t == "table" or t == "userdata" then
    -- A __tostring is script code the library calls: counted as nested.
    local mt = rawgetmt(v)
    if mt and rawget0(mt, "__tostring") ~= nil then return R.nested(tostring0, v) end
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
-- A script's userdata are all proxies, whose __type Luau leaves unread.
G.typeof = function(...)
  if select("#", ...) == 0 then error("missing argument #1", 2) end
  return type((...))
end

-- The sandbox's own functions (the libraries written here, and every C
-- function) keep their environment: changed, their globals would be the
-- script's to choose. Asked for theirs, a script gets its own globals.
local function own(f)
  return getinfo(f, "S").what == "C" or getfenv0(f) == G
end
local function envFunction(name, f, fallback, count)
  if f == nil and fallback then f = 1 end
  if type(f) == "function" then return f end
  local level = toInt(f)
  if level == nil then error(badArg(1, name, "number", count, f), 3) end
  if level < 0 then error("invalid argument #1 to '" .. name .. "' (level must be non-negative)", 3) end
  if level == 0 then return 0 end
  local info = getinfo(level + 2, "f") -- past this function and its caller
  if not info then error("invalid argument #1 to '" .. name .. "' (invalid level)", 3) end
  return info.func
end
G.getfenv = function(...)
  local f = envFunction("getfenv", (...), true, select("#", ...))
  if f == 0 or own(f) then return getfenv0(0) end
  return getfenv0(f)
end
G.setfenv = function(...)
  local f, t = ...
  if type(t) ~= "table" then error(badArg(2, "setfenv", "table", select("#", ...), t), 2) end
  f = envFunction("setfenv", f, false, select("#", ...))
  if f == 0 then setfenv0(0, t) return end
  if own(f) then error("'setfenv' cannot change environment of given object", 2) end
  return setfenv0(f, t)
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
-- The comparison (or the elements' __lt) is script code the sort calls:
-- counted as nested.
T.sort = function(t, f)
  if type(t) ~= "table" then argError(1, "sort", "table", t) end
  if f ~= nil and type(f) ~= "function" then argError(2, "sort", "function", f) end
  if hidden[t] then refuse() end
  return R.nested(sort0, t, f)
end
-- Luau reads the table raw: an __index can't keep the search going.
T.find = function(...)
  local count = select("#", ...)
  local t, v, init = ...
  if type(t) ~= "table" then error(badArg(1, "find", "table", count, t), 2) end
  if count < 2 then error("missing argument #2", 2) end
  local i = 1
  if init ~= nil then
    i = toInt(init)
    if i == nil then error(badArg(3, "find", "number", count, init), 2) end
  end
  if i < 1 then error("invalid argument #3 to 'find' (index out of range)", 2) end
  t = hidden[t] or t
  local check, steps = R.check, 0
  while true do
    local x = rawget0(t, i)
    if x == nil then return nil end
    if x == v then return i end
    i = i + 1
    steps = steps + 1
    if steps == 1024 then steps = 0 check() end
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
-- As Luau's: raw reads and writes, its limits on the counts, and room made
-- in the destination's array first, which holds 2^26 elements at most.
T.move = function(...)
  local count = select("#", ...)
  local a1, f, e, t, a2 = ...
  if type(a1) ~= "table" then error(badArg(1, "move", "table", count, a1), 2) end
  local fi, ei, ti = toInt(f), toInt(e), toInt(t)
  if fi == nil then error(badArg(2, "move", "number", count, f), 2) end
  if ei == nil then error(badArg(3, "move", "number", count, e), 2) end
  if ti == nil then error(badArg(4, "move", "number", count, t), 2) end
  local dst = a1
  if a2 ~= nil then
    if type(a2) ~= "table" then error(badArg(5, "move", "table", count, a2), 2) end
    dst = a2
  end
  if ei >= fi then
    if not (fi > 0 or ei < 2147483647 + fi) then error("invalid argument #3 to 'move' (too many elements to move)", 2) end
    local n = ei - fi + 1
    if ti > 2147483647 - n + 1 then error("invalid argument #4 to 'move' (destination wrap around)", 2) end
    if hidden[dst] then refuse() end
    if ti > 0 and ti - 1 <= #dst and ti - 1 + n > 67108864 then error("table overflow", 0) end
    local src = hidden[a1] or a1
    local check = R.check
    if ti > ei or ti <= fi or not rawequal0(a1, dst) then
      for i = 0, n - 1 do
        rawset0(dst, ti + i, rawget0(src, fi + i))
        if i % 1024 == 1023 then check() end
      end
    else
      for i = n - 1, 0, -1 do
        rawset0(dst, ti + i, rawget0(src, fi + i))
        if i % 1024 == 0 then check() end
      end
    end
  end
  return dst
end

-- math
local M = math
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
-- %s and %* write numbers the way tostring does, %q quotes as Luau does.
-- Each format is read once for where its %s, %* and %q take their
-- arguments, and gets a function of its own that hands a call whose
-- arguments there are all strings straight to LuaJIT's format (which the
-- compiler then keeps fast).
local quoteMap = {['"'] = '\\"', ['\\'] = '\\\\', ['\n'] = '\\\n', ['\r'] = '\\r', ['\0'] = '\\000'}
local function quoted(v) return '"' .. strgsub(v, '[%z"\\\n\r]', quoteMap) .. '"' end
local function formatSlow(p, ...)
  local spots = p.spots
  local n = select("#", ...)
  local args = {...}
  for k = 1, #spots do
    -- level 2: every call on the way here is a tail call
    if spots[k] > n then error("missing argument #" .. (spots[k] + 1), 2) end
    local v = args[spots[k]]
    local kind = p.kinds[k]
    if type(v) ~= "string" then
      if kind ~= "*" and type(v) ~= "number" then
        error("invalid argument #" .. (spots[k] + 1) .. " to 'format' (string expected, got " .. type(v) .. ")", 2)
      end
      v = luautostring(v)
    end
    args[spots[k]] = kind == "q" and quoted(v) or v
  end
  return strformat(p.fmt, unpack0(args, 1, n))
end
local formats, formatCount = {}, 0
local function readFormat(fmt)
  local spots, kinds, pieces = {}, {}, {}
  local i, argi, len, from, quotes = 1, 0, #fmt, 1, false
  while i <= len do
    if strbyte(fmt, i) == 37 then
      if strbyte(fmt, i + 1) == 37 then
        i = i + 2
      else
        argi = argi + 1
        local j = i + 1
        while j <= len and strfind("-+ #0123456789.", strsub(fmt, j, j), 1, true) do j = j + 1 end
        local conv = strsub(fmt, j, j)
        if conv == "*" or conv == "s" or conv == "q" then
          spots[#spots + 1] = argi
          kinds[#kinds + 1] = conv
          if conv ~= "s" then
            -- written by LuaJIT's %s once turned into text here
            pieces[#pieces + 1] = strsub(fmt, from, j - 1) .. "s"
            from = j + 1
            quotes = quotes or conv == "q"
          end
        end
        i = j + 1
      end
    else
      i = i + 1
    end
  end
  pieces[#pieces + 1] = strsub(fmt, from)
  local p = {fmt = concat0(pieces), spots = spots, kinds = kinds}
  local last = spots[#spots] or 0
  if #spots == 0 then
    local f2 = p.fmt
    p.call = function(...) return strformat(f2, ...) end
  elseif last <= 16 and not quotes then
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
  local ok, info
  if type(a) == "thread" then
    ok, info = pcall0(getinfo, a, target, "Slnuf")
  elseif target == 0 then -- debug.info itself, which in Luau is a C function
    ok, info = true, {short_src = "[C]", currentline = -1, name = "info", nparams = 0, isvararg = true, func = D.info}
  else
    -- Levels count from the caller: past getinfo, pcall and this function.
    ok, info = pcall0(getinfo, type(target) == "number" and target + 2 or target, "Slnuf")
  end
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
-- A stop inside the coroutine ends its caller as well.
local function halted(...) R.halt() return ... end
-- Every resume nests on the C stack, so a script resuming ever deeper would
-- overflow it and end the program: the engine counts them (its own resumes
-- and the library's calls of script code too), and past Luau's depth a
-- resume fails as Luau's does.
local function resume(co, ...)
  if type(co) ~= "thread" then argError(1, "resume", "thread", co) end
  if closed[co] then return false, "cannot resume dead coroutine" end
  return halted(R.resumed(coresume, co, ...))
end
C.resume = resume
-- Protected calls count with the resumes, as Luau's do, so they nest no
-- deeper than Luau lets them (an xpcall's handler runs within its count). A
-- stop one caught is raised again as it returns: a script that catches it
-- goes no further.
local xpcall0 = xpcall
local function unprotected(...) R.unprotect() return ... end
G.pcall = function(...)
  if not R.protect() then return false, "C stack overflow" end
  return unprotected(pcall0(...))
end
G.xpcall = function(f, handler, ...)
  if type(handler) ~= "function" then argError(2, "xpcall", "function", handler) end
  if not R.protect() then return false, "C stack overflow" end
  -- An error the library raises again from inside the handler (one that its
  -- call of script code caught) comes to the handler once more: it goes
  -- through as it is, and the xpcall returns it, as with an error in error
  -- handling. Run again, the handler would meet it again without end.
  local handling = false
  return unprotected(xpcall0(f, function(e)
    if handling then return e end
    handling = true
    local out = handler(e)
    handling = false
    return out
  end, ...))
end
-- LuaJIT's own wrap resumes inside the VM, past the count, so it is built
-- on the resume above. A failure is raised again with the caller's position
-- in front, as Luau's wrap does.
local function unwrapped(ok, ...)
  if ok then return ... end
  local e = ...
  if type(e) == "string" then error(e, 2) end
  error(e, 0)
end
C.wrap = function(f)
  if type(f) ~= "function" then argError(1, "wrap", "function", f) end
  local co = cocreate(f)
  return function(...) return unwrapped(resume(co, ...)) end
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
U.charpattern = "[\0-\x7F\xC2-\xF4][\x80-\xBF]*"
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

-- Generalised iteration, for k, v in t do ... end: an __iter metamethod,
-- else a table or userdata with __call is called as the iterator, else a
-- table is walked with next.
local function iter(x, ...)
  local tx = type(x)
  if tx == "function" then return x, ... end
  if tx == "table" or tx == "userdata" then
    local mt = rawgetmt(x)
    local it = mt and rawget0(mt, "__iter")
    if it then return it(x) end
    if mt and rawget0(mt, "__call") ~= nil then return x, ... end
    if tx == "table" then return next, hidden[x] or x, nil end
  end
  error("attempt to iterate over a " .. tx .. " value", 2)
end

-- The length operator: a table's __len (Luau keeps it, LuaJIT doesn't), and
-- a frozen table's own contents.
local function lenSlow(v)
  local tv = type(v)
  if tv == "table" or tv == "userdata" then
    local mt = rawgetmt(v)
    local f = mt and rawget0(mt, "__len")
    if f then return f(v) end
    if tv == "table" then return #(hidden[v] or v) end
  end
  error("attempt to get length of a " .. tv .. " value", 3)
end
local function len(v)
  if type(v) == "string" then return #v end
  if type(v) == "table" and getmetatable0(v) == nil then return #v end
  return (lenSlow(v)) -- not a tail call: the error names the script's line
end

-- a // b: the floor of the quotient, else the operands' __idiv.
local function idivSlow(a, b)
  local ta, tb = type(a), type(b)
  local x = (ta == "number" or ta == "string") and tonumber(a)
  local y = (tb == "number" or tb == "string") and tonumber(b)
  if x and y then return floor(x / y) end
  local mt = rawgetmt(a)
  local f = mt and rawget0(mt, "__idiv")
  if f == nil then
    mt = rawgetmt(b)
    f = mt and rawget0(mt, "__idiv")
  end
  if f then return (f(a, b)) end
  error("attempt to perform arithmetic (idiv) on " .. ta .. " and " .. tb, 3)
end
local function idiv(a, b)
  if type(a) == "number" and type(b) == "number" then return floor(a / b) end
  return (idivSlow(a, b)) -- not a tail call: the error names the script's line
end

R.floor, R.iter, R.tostring, R.len, R.idiv = floor, iter, luautostring, len, idiv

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

// The numtext argument of kPrelude. Its tostring calls this for numbers that aren't whole or lie
// outside -1e14 to 1e14; the rest go to LuaJIT's own tostring, which writes 14 significant digits.
// So 99999999999999 comes out in full there, while 100000000000000 would turn into 1e+14 and is
// sent here instead. Infinities and NaN fail that range test or the whole-number test and arrive
// here too.
int NumberTextFn(lua_State* L)
{
    // The argument is checked before the string exists, so an error raised by luaL_checknumber has
    // no C++ object to skip over. Lua copies the bytes on the next line, and the local string can
    // go.
    std::string s = LuauNumberText(luaL_checknumber(L, 1));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

// Opens one library the way luaL_openlibs does, by calling its open function with the library's
// name as the argument. The open functions register their tables themselves, so no result is kept.
// The call is unprotected: an error goes up to whoever called OpenRuntime.
void Open(lua_State* L, lua_CFunction f, const char* name)
{
    lua_pushcfunction(L, f);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

} // namespace

// Meant to run once on a new state, before any script. The order matters: the libraries must be
// there for kPrelude to take the original functions into locals, and it then overwrites or removes
// the globals it took them from. On a second run it would pick up its own replacements as the
// originals. The io, package and ffi libraries aren't opened, and kPrelude clears those names as
// well.
void OpenRuntime(lua_State* L)
{
    // LuaJIT registers the coroutine table along with the base functions, which is why kPrelude
    // can use coroutine.create although no line here opens that library.
    Open(L, luaopen_base, "");
    // kPrelude changes this table in place. Its wrappers look in hidden[t] first, because a frozen
    // table is empty when read raw: concat on a frozen {1, 2} gives "12" from the hidden contents,
    // where the original function alone would find no elements.
    Open(L, luaopen_table, LUA_TABLIBNAME);
    // Also gives strings their metatable, whose __index is this table; s:upper() depends on it.
    // Sealing points that __index at the frozen table's contents and leaves getmetatable("") with
    // a frozen view, not the real metatable.
    Open(L, luaopen_string, LUA_STRLIBNAME);
    // kPrelude removes mod and adds clamp, sign and round. Its round takes halves away from zero:
    // -2.5 becomes -floor(2.5 + 0.5), which is -3.
    Open(L, luaopen_math, LUA_MATHLIBNAME);
    // kPrelude strips this table of what touches files, processes and the environment, which
    // leaves clock, date, difftime and time.
    Open(L, luaopen_os, LUA_OSLIBNAME);
    // Needed by kPrelude itself, which keeps getinfo, traceback and the raw metatable functions in
    // locals. Scripts get a new debug table with only traceback and info, so a function added to
    // LuaJIT's own table doesn't reach them.
    Open(L, luaopen_debug, LUA_DBLIBNAME);
    // The base for bit32; the global bit is removed afterwards. LuaJIT answers with signed numbers
    // and bit32 with unsigned ones, so negative results have 4294967296 added: bnot(0) is -1 here
    // and 4294967295 in bit32.
    Open(L, luaopen_bit, LUA_BITLIBNAME);
    Open(L, luaopen_jit, LUA_JITLIBNAME); // switches the compiler on
    // Kept for the debugger, which may pause inside them (LuaJIT yields
    // across them).
    for (const char* name : {"pcall", "xpcall"}) {
        // Must come before kPrelude runs, as that puts its own pcall and xpcall in the globals.
        // Those ask R.protect first and return false with "C stack overflow" when it refuses; the
        // two saved here, as qv.pcall and qv.xpcall, don't count.
        lua_getglobal(L, name);
        lua_setfield(L, LUA_REGISTRYINDEX, (std::string("qv.") + name).c_str());
    }
    // This only compiles the chunk. kPrelude is a raw literal, so an escape such as \0 is still a
    // backslash and a digit for Lua to read, and the measured length runs to the literal's end. If
    // compiling fails, the message is on top of the stack, where lua_error takes it from.
    if (luaL_loadbuffer(L, kPrelude, std::char_traits<char>::length(kPrelude), RuntimeChunkName()) != 0)
        lua_error(L);
    // The chunk's first argument, G: the globals table itself, not a copy, so what the chunk sets
    // or removes there is set or removed for the whole state. It also recognises the sandbox's own
    // Lua functions by their having G as environment.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushcfunction(L, NumberTextFn);
    // Two arguments in, the runtime table out. Nothing in the chunk calls the engine's additions
    // while it loads; R.check, R.nested and the others are looked up when a library function runs,
    // so they may be added after this.
    lua_call(L, 2, 1);
    // Keeps the table from being collected. Until this line has run, PushRuntime pushes nil.
    lua_setfield(L, LUA_REGISTRYINDEX, kRuntimeKey);
    // This and OpenPatterns follow kPrelude, which by now has LuaJIT's string.find, gsub and
    // format in locals: whatever is put in the string table later, its own split and format go on
    // using those. Both also have to come before SealGlobals, which moves each library's contents
    // into a hidden table and refuses later writes.
    OpenLuauMath(L);
    OpenPatterns(L);
}

// The leading = makes Lua show the rest as it stands, so messages from kPrelude's code begin with
// "runtime:" and the line within the chunk.
const char* RuntimeChunkName() { return "=runtime"; }

// Adds one value to the stack. The callers here take a field from the table and then remove it
// from underneath, or pop it, so that it doesn't pile up.
void PushRuntime(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kRuntimeKey);
}

// Runs the chunk's seal. Freezing moves a table's fields into a hidden one: {a = 1} becomes empty,
// a is read through __index, and setting b reaches __newindex, which raises "attempt to modify a
// readonly table". Each table among the globals is frozen first, then the globals; the loop passes
// over _G, which is the globals table itself. Call it once, after the last global is set: a second
// call raises that same error, as the globals are frozen already.
void SealGlobals(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "seal");
    // No arguments are needed: seal holds the globals and the string table as upvalues. An error
    // in it isn't caught here.
    lua_call(L, 0, 0);
    lua_pop(L, 1);
}

// Pushes the hidden table that holds the globals' real contents, not the emptied table in front of
// it, so a raw walk finds the entries. Before SealGlobals it pushes nil. Nothing refuses a write
// to this table, and one would show in every environment that reads through it.
void PushSharedGlobals(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "globals");
    lua_remove(L, -2);
}

// Gives a run an empty table of its own whose __index is the shared globals, and leaves it on the
// stack, where LoadTranslated expects its environment. With x = 1 a script writes to its own
// table, so the next run doesn't see x; print isn't found there and comes from the shared one.
// Assigning to print hides the shared function for that run alone. SealGlobals must have run, or
// there is nothing to read through to.
void PushRunGlobals(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "newglobals");
    lua_call(L, 0, 1);
    lua_remove(L, -2);
    // The thread's own too: what getfenv(0) answers, and what coroutines
    // and tasks started from it inherit.
    lua_pushvalue(L, -1);
    // Takes the copy, so the table itself stays on the stack for the caller. The globals index
    // belongs to one thread, so pass the thread the script will run on: from here on,
    // lua_getglobal on it sees the run's table.
    lua_replace(L, LUA_GLOBALSINDEX);
}

// Expects the environment table on top of the stack and uses it up: in its place is the script's
// function on true, or the error message on false. The translated text is a wrapper that takes the
// runtime table and returns the script's function, so it is compiled, called once for that
// function, and only then is the environment set. The script itself doesn't run here.
bool LoadTranslated(lua_State* L, const std::string& lua, const std::string& name)
{
    // With = in front, a script named demo has its errors start with "demo:3:" and not with a
    // quoted piece of its source.
    std::string chunk = "=" + name;
    if (luaL_loadbuffer(L, lua.data(), lua.size(), chunk.c_str()) != 0) {
        // The message lies above the environment; removing what is under it leaves just the
        // message, as the failure after the call below does too.
        lua_remove(L, -2);
        return false;
    }
    PushRuntime(L);
    // Protected, so a failure in the wrapper becomes a false return like a compile error. The
    // runtime table is its one argument, which is how translated code reaches helpers such as
    // R.iter, R.len and R.idiv without a global a script could replace.
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_remove(L, -2);
        return false;
    }
    // The stack is now environment, function. A copy of the environment goes on top for
    // lua_setfenv to pop, and the original is then removed from below the function. This has to
    // happen before the function first runs, because the closures it creates take over the
    // environment it has at that moment.
    lua_pushvalue(L, -2);
    lua_setfenv(L, -2);
    lua_remove(L, -2);
    return true;
}

// Expects the thread on top of the stack and leaves it there. The mark goes into the runtime's
// base table, which coroutine.isyieldable reads: on a marked thread it answers false. Coroutines a
// script creates aren't marked and get LuaJIT's own answer. The table's keys are weak, so a mark
// doesn't keep a finished thread alive.
void MarkScriptThread(lua_State* L)
{
    PushRuntime(L);
    lua_getfield(L, -1, "base");
    lua_pushvalue(L, -3);
    lua_pushboolean(L, 1);
    // The thread was third from the top, below the runtime and base tables, when it was copied as
    // the key. This takes key and value, and the last pop removes the two tables.
    lua_settable(L, -3);
    lua_pop(L, 2);
}

// Pushes the text Luau's tostring would give for the value at index, using the same function
// scripts have as tostring, so print and tostring agree. A table or userdata with __tostring runs
// script code here, called through R.nested so that it counts as nested. That code can raise an
// error, which passes through this call, so call it only where a Lua error may be raised.
void PushLuauText(lua_State* L, int index)
{
    // A negative index is made absolute before anything is pushed: with three values on the stack,
    // -1 becomes 3 + -1 + 1 = 3 and still means the same value two pushes later. It must be a real
    // stack position; the registry and globals indices would be turned into wrong ones.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    PushRuntime(L);
    lua_getfield(L, -1, "tostring");
    lua_remove(L, -2);
    lua_pushvalue(L, index);
    // One value is left for the caller to pop. It need not be a string, as a __tostring's result
    // is passed on unchecked; Print allows for that by testing the pointer it reads.
    lua_call(L, 1, 1);
}

} // namespace qv::script
