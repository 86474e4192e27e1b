// The Spellchecker's Check over a whole class: 30 pupils of 12 sections of
// about 150 words, a dictionary of 100,000 words, and the only mistake in
// the last section of the last listed pupil, from the press of Check to the
// word selected on the page with its suggestions. Beside it in the same run,
// FindMisspellings over the same texts alone: the aim is within 1.5 times
// that and under 50 ms. Then the spelling menu of a right click on a
// misspelt word: under 16 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/app.h"
#include "bench/run_recorder.h"
#include "editor/misspellings.h"
#include "sample_class.h"
#include "sample_dictionary.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Class {
    qv::App app;
    int last = -1; // the last listed pupil
    int section = 11;

    Class()
    {
        SampleClass sample;
        app.view = sample.view;
        for (size_t p = 0; p < app.view.pupils.size(); p++)
            app.view.pupils[p].student = int32_t(100 + p);
        app.dictionary = MakeSampleDictionary({});
        const std::vector<int> order = app.PupilOrder();
        last = order.back();
        std::string& text = app.view.rows[size_t(last)].sections[size_t(section)].text;
        text += " [He/She] is tierd."; // the slip
        app.spellchecker.scope = 2;
        Reset();
    }
    void Reset()
    {
        app.StopEditing();
        app.pupil = app.PupilOrder().front();
        app.section = 0;
    }
    // FindMisspellings alone, over every text Check reads.
    size_t FindAlone() const
    {
        size_t found = 0;
        for (const qv::ReportRow& row : app.view.rows)
            for (const qv::Section& s : row.sections)
                found += qv::spelling::FindMisspellings(s.text, app.dictionary, &app.ownWords).size();
        return found;
    }
};

void BM_CheckAllListedPupils(benchmark::State& state)
{
    Class c;
    std::vector<double> check, alone;
    for (auto _ : state) {
        state.PauseTiming();
        c.Reset();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        const bool found = c.app.FindNextMisspelling(true);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(c.FindAlone());
        auto t2 = std::chrono::steady_clock::now();
        if (!found || c.app.pupil != c.last || c.app.spellchecker.word != "tierd") {
            state.SkipWithError(("Check found \"" + c.app.spellchecker.word + "\" instead of the slip").c_str());
            return;
        }
        check.push_back(Ms(t1 - t0));
        alone.push_back(Ms(t2 - t1));
    }
    std::sort(check.begin(), check.end());
    std::sort(alone.begin(), alone.end());
    if (!check.empty()) {
        const double median = check[check.size() / 2], aloneMedian = alone[alone.size() / 2];
        state.counters["check_ms"] = median;
        state.counters["find_alone_ms"] = aloneMedian;
        state.counters["ratio"] = median / aloneMedian;
    }
}
BENCHMARK(BM_CheckAllListedPupils)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PrepareSpellMenu(benchmark::State& state)
{
    Class c;
    const std::string text = "[forename] was tierd after the trip.";
    const size_t begin = text.find("tierd");
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(c.app.PrepareSpellMenu(text, begin, begin + 5));
        times.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["worst_ms"] = times.back();
        state.counters["choices"] = double(c.app.spellMenu.choices.size());
    }
}
BENCHMARK(BM_PrepareSpellMenu)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const std::string check = "BM_CheckAllListedPupils/iterations:30";
        aims.AtMost("the Spellchecker's Check over a class", runs.Counter(check, "check_ms"), 50);
        aims.AtMost("the Spellchecker's Check beside finding the mistakes alone", runs.Counter(check, "ratio"), 1.5, "times");
        aims.AtMost("the spelling menu of a right click, the median",
                    runs.Counter("BM_PrepareSpellMenu/iterations:200", "median_ms"), 16);
    });
}
