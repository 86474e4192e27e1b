// Laying a whole class's reports out on pages: 30 pupils, a layout of 12
// subjects each with a title and a report of about 150 words of statement-
// bank text with names, pronouns, styles and fields, with the installed
// fonts. The editor lays the current report out again after every keystroke,
// so the aim is under 1 ms a report. No library lays reports out, so the
// figure stands alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "output/font_library.h"
#include "output/page_input.h"
#include "run_recorder.h"
#include "sample_class.h"

namespace {

const SampleClass& TheClass()
{
    static const SampleClass c;
    return c;
}

// The whole class per iteration; the time a report is the figure to read.
void LayOutClass(benchmark::State& state, bool editor)
{
    const SampleClass& c = TheClass();
    qv::render::FontLibrary fonts;
    size_t pages = 0;
    for (int row = 0; row < 30; row++) // the fonts' caches warm, as in the program
        pages += qv::page::LayOutReport(c.InputFor(row, editor), fonts).pages.size();
    for (auto _ : state) {
        for (int row = 0; row < 30; row++) {
            qv::page::Document doc = qv::page::LayOutReport(c.InputFor(row, editor), fonts);
            benchmark::DoNotOptimize(doc.pages.data());
        }
    }
    state.counters["pages_a_report"] = double(pages) / 30;
}

void BM_PrintedReports(benchmark::State& state) { LayOutClass(state, false); }
void BM_EditorReports(benchmark::State& state) { LayOutClass(state, true); }
BENCHMARK(BM_PrintedReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorReports)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        for (const std::string name : {"BM_PrintedReports", "BM_EditorReports"}) {
            // The run's unit is a class; with --benchmark_repetitions, the median.
            const double median = runs.Ms(name + "_median");
            aims.AtMost(name + ", a report", (std::isnan(median) ? runs.Ms(name) : median) / 30, 1);
        }
    });
}
