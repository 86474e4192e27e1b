// Completion in the script console on a 2,000-line script: the suggestions
// for "report.", "report.pupil." and a general word, beside a bare prefix
// filter and sort of the same candidates (the aim: every completion under
// 0.5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/windowless_app.h"
#include "texteditor/text_editor.h"

namespace {

std::string Script(int lines)
{
    std::string text;
    for (int i = 0; i < lines; i++) {
        text += "local total";
        text += std::to_string(i);
        text += " = report.get_pupil(";
        text += std::to_string(i % 30 + 1);
        text += ").words + count";
        text += std::to_string(i % 97);
        text += "\n";
    }
    return text;
}

struct Console {
    Console()
    {
        program.app.InitScripting();
        program.app.OpenScriptConsole();
    }
    // The console's text with word as its last line, and the state the
    // editor would hand over with the cursor after it.
    qv::texteditor::AutoCompleteState Prepare(const std::string& word, const std::string& search)
    {
        program.app.SetConsoleText(Script(2000) + word, "");
        // The identifiers come from the colouring, which drawing finishes.
        for (int i = 0; i < 3; i++)
            program.Frame([this] { program.app.DrawScriptConsole(); });
        qv::texteditor::AutoCompleteState state;
        state.position = {2000, word.size()};
        state.searchTerm = search;
        return state;
    }
    qvbench::WindowlessApp program{"qv_bench_script_completion"};
};

Console& Shared()
{
    static Console console;
    return console;
}

void Complete(benchmark::State& state, const std::string& word, const std::string& search)
{
    Console& c = Shared();
    qv::texteditor::AutoCompleteState s = c.Prepare(word, search);
    for (auto _ : state) {
        c.program.app.ScriptAutocomplete(s);
        benchmark::DoNotOptimize(s.suggestions.data());
    }
    state.counters["suggestions"] = double(s.suggestions.size());
}

void CompleteReport(benchmark::State& state) { Complete(state, "report.", ""); }
void CompleteGroup(benchmark::State& state) { Complete(state, "report.pupil.", ""); }
void CompleteGeneral(benchmark::State& state) { Complete(state, "x = tot", "tot"); }

// The yardstick: every candidate of the general list gathered once, then
// only a prefix test and a sort each time.
void BarePrefixFilter(benchmark::State& state)
{
    Console& c = Shared();
    qv::texteditor::AutoCompleteState s = c.Prepare("x = ", "");
    c.program.app.ScriptAutocomplete(s);
    std::vector<std::string> candidates = s.suggestions;
    for (auto _ : state) {
        std::vector<std::string> found;
        for (const std::string& w : candidates)
            if (w.compare(0, 3, "tot") == 0)
                found.push_back(w);
        std::sort(found.begin(), found.end());
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["candidates"] = double(candidates.size());
}

} // namespace

BENCHMARK(CompleteReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteGroup)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteGeneral)->Unit(benchmark::kMicrosecond);
BENCHMARK(BarePrefixFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
