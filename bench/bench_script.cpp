// The script engine's price: a compute-heavy script (loops, tables, string
// building, function calls, a little recursion) run by the engine, with its
// time and stop checks and its sandbox, beside the same text run by plain
// LuaJIT; and the time to translate a 2,000-line script. Aims: the checks
// cost at most 15 %, and translation takes under 20 ms. (Tiny recursive
// functions pay most: each call counts, about 6 ns in LuaJIT's interpreter.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <string>

#include "run_recorder.h"
#include "script/engine.h"
#include "script/translator.h"
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

// Plain Lua, so that both run the same text.
static const char* const kWork = R"LUA(
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
local function clamp(x, lo, hi) if x < lo then return lo elseif x > hi then return hi end return x end
local function describe(n) return string.format("%d:%s", n, clamp(n % 10, 1, 8) > 5 and "hi" or "lo") end
local total = 0
for round = 1, 20 do
  local t = {}
  for i = 1, 20000 do t[i] = clamp(i * 2 % 7, 1, 5) end
  local s = 0
  for i = 1, #t do s = s + t[i] end
  local parts = {}
  for i = 1, 2000 do parts[#parts + 1] = "item" .. i end
  local text = table.concat(parts, ",")
  local words = 0
  for w in text:gmatch("[^,]+") do words = words + 1 end
  local map = {}
  for i = 1, 4000 do local k = "k" .. (i % 100) map[k] = (map[k] or 0) + 1 end
  for k, v in pairs(map) do total = total + v end
  local lines = {}
  for i = 1, 2000 do lines[i] = describe(i) end
  total = total + s + #text + words + #table.concat(lines) + fib(15)
end
result = total
)LUA";

static void ScriptEngine(benchmark::State& state)
{
    qv::script::Engine engine;
    engine.NewState();
    for (auto _ : state) {
        qv::script::RunResult r = engine.Run(kWork, "bench", 60);
        if (!r.ok)
            state.SkipWithError(r.error.c_str());
    }
}

static void PlainLuaJit(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state) {
        if (luaL_loadstring(L, kWork) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            state.SkipWithError(lua_tostring(L, -1));
        lua_gc(L, LUA_GCCOLLECT, 0); // the engine collects after every run too
    }
    lua_close(L);
}

// About 2,000 lines of the kind of Luau a teacher's script holds.
static std::string LongScript()
{
    std::string s = "type Row = { name: string, words: number }\nlocal rows: { Row } = {}\n";
    for (int i = 0; i < 250; ++i) {
        std::string n = std::to_string(i);
        s += "local function step" + n + "(p: number, label: string?): string\n";
        s += "    local r = report.get_pupil(p)\n";
        s += "    if r.sections > 0 and p % 2 == 0 then\n";
        s += "        rows[#rows + 1] = { name = `{r.name} {label or \"\"}`, words = p * " + n + " }\n";
        s += "    elseif p > 3 then continue_" + n + " = true else rows[1].words += 1 end\n";
        s += "    for i, v in rows do if v.words < 10 then continue end v.words //= 2 end\n";
        s += "    return if #rows > 10 then \"many\" else string.format(\"%d rows\", #rows)\n";
        s += "end\n";
    }
    s += "print(step1(2))\n";
    return s;
}

static void TranslateLongScript(benchmark::State& state)
{
    std::string source = LongScript();
    int lines = 0;
    for (char c : source)
        lines += c == '\n';
    for (auto _ : state) {
        qv::script::Translation t = qv::script::Translate(source);
        if (!t.ok)
            state.SkipWithError(t.error.c_str());
        benchmark::DoNotOptimize(t.lua.data());
    }
    state.counters["lines"] = lines;
}

// The machine is shared: each figure is the least of ten runs, taken in
// turns with the others, which other work can only make slower.
static double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(ScriptEngine)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("least", Least);
BENCHMARK(PlainLuaJit)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("least", Least);
BENCHMARK(TranslateLongScript)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("least", Least);

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {interleave, aggregates});
    return bench::RunWithAims(int(args.size()), args.data(), [](const RunRecorder& runs, bench::Aims& aims) {
        auto cpu = [&](const std::string& name) { return runs.CpuMs(name + "/repeats:10_least"); };
        aims.AtMost("the engine with its checks beside plain LuaJIT (processor time)",
                    cpu("ScriptEngine") / cpu("PlainLuaJit"), 1.15, "times");
        aims.AtMost("translating 2,000 lines (processor time)", cpu("TranslateLongScript"), 20);
    });
}
