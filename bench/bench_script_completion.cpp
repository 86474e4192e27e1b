// Completion in the script console on a 2,000-line script: the suggestions
// for "report.", "report.pupil." and a general word, beside a bare prefix
// filter and sort of the same candidates (the aim: every completion under
// 0.5 ms); then the console's frame after a keystroke with the suggestion
// list open, beside the bare editor's keystroke frame on the same text
// (the aim: a median within 2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "imgui.h"

#include "bench/windowless_app.h"
#include "bench/run_recorder.h"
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

// Frames, in milliseconds, sorted: each after a keystroke that types "t"
// onto "x = to" at the script's end; a backspace and its frame between.
template <class Draw, class Editor>
std::vector<double> KeystrokeFrames(qvbench::WindowlessApp& program, Editor& editor, Draw draw, int& closed)
{
    std::vector<double> frames;
    for (int k = 0; k < 200; k++) {
        ImGui::GetIO().AddInputCharacter('t');
        auto start = std::chrono::steady_clock::now();
        program.Frame(draw);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        closed += editor.autoComplete.open ? 0 : 1;
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Backspace, true);
        program.Frame(draw);
        ImGui::GetIO().AddKeyEvent(ImGuiKey_Backspace, false);
        program.Frame(draw);
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

void ReportFrames(benchmark::State& state, const std::vector<double>& frames)
{
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
    state.counters["slowest_ms"] = frames.back();
}

// The console with "tot" offered: 2,001 suggestions each keystroke.
void ConsoleKeystrokeWithList(benchmark::State& state)
{
    Console& c = Shared();
    c.Prepare("x = to", "");
    qv::TextEditor& editor = *c.program.app.scripts.editor;
    editor.autoComplete.config.delayMs = 0; // the list opens on the next frame
    editor.setCursor({2000, 6});
    editor.focusRequest = true;
    auto draw = [&c] { c.program.app.DrawScriptConsole(); };
    for (int i = 0; i < 3; i++)
        c.program.Frame(draw);
    int closed = 0;
    KeystrokeFrames(c.program, editor, draw, closed); // the first keystroke opens the list
    closed = 0;
    std::vector<double> frames;
    for (auto _ : state)
        frames = KeystrokeFrames(c.program, editor, draw, closed);
    if (closed > 0)
        state.SkipWithError("the suggestion list closed");
    ReportFrames(state, frames);
    state.counters["suggestions_for_to"] = double(editor.autoComplete.state.suggestions.size()); // as the list is left
}

// The bare editor on the same text, as the editor's own benchmark draws it.
void EditorKeystroke(benchmark::State& state)
{
    Console& c = Shared();
    qv::TextEditor editor;
    editor.setText(Script(2000) + "x = to");
    editor.setCursor({2000, 6});
    editor.focusRequest = true;
    auto draw = [&editor] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("editor alone", nullptr, ImGuiWindowFlags_NoDecoration);
        editor.render("editor");
        ImGui::End();
    };
    for (int i = 0; i < 3; i++)
        c.program.Frame(draw);
    std::vector<double> frames;
    int closed = 0; // no list here
    for (auto _ : state)
        frames = KeystrokeFrames(c.program, editor, draw, closed);
    ReportFrames(state, frames);
}

} // namespace

BENCHMARK(CompleteReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteGroup)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteGeneral)->Unit(benchmark::kMicrosecond);
BENCHMARK(BarePrefixFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConsoleKeystrokeWithList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EditorKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        for (const char* run : {"CompleteReport", "CompleteGroup", "CompleteGeneral"})
            aims.AtMost(std::string("completion, ") + run, runs.Ms(run), 0.5);
        std::printf("the bare editor's keystroke frame: median %.3f ms\n",
                    runs.Counter("EditorKeystroke/iterations:1", "median_ms"));
        aims.AtMost("the console's keystroke frame with the suggestions open, the median",
                    runs.Counter("ConsoleKeystrokeWithList/iterations:1", "median_ms"), 2);
    });
}
