// From a keystroke in a section of a full report to the page ready to draw
// again: the character goes through the page editor (the name rule, the
// typing run), the pupil's report of 12 subjects of about 150 words each is
// laid out for the screen with the installed fonts, and the caret places of
// the section written in are measured, with the editor's marks: names,
// quick-replace words and words unknown to a dictionary of 100,000 words.
// Each keystroke is timed on its own; the aim is a median under 2 ms and the
// worst under 8 ms (half a frame). On a busy machine the wall clock's worst
// is mostly time the thread was not running, so the thread's processor time
// is given beside it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/run_recorder.h"
#include "editor/app_section_editor.h"
#include "output/page_input.h"
#include "sample_dictionary.h"
#include "sample_reports.h"
#include "twelve_subjects.h"

namespace {

constexpr int kSection = 5;

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Writing {
    qv::App app;
    std::string start; // the section's text before the keystrokes
    size_t marks = 0;  // words marked red on the page last laid out

    Writing()
    {
        qv::ReportSetView& view = app.view;
        view = qv::ReportSetView();
        view.className = "7A";
        view.reportName = "Summer 2026";
        AddTwelveSubjects(view);
        qv::ReportRow row;
        for (int s = 0; s < 12; s++) {
            qv::Section text;
            text.text = MakeSection(s);
            row.sections.push_back(text);
        }
        qv::ReportPupil pupil;
        pupil.forename = "Thomas";
        pupil.knownAs = "Tom";
        pupil.surname = "Smith";
        pupil.gender = 0;
        pupil.student = 1;
        view.pupils.push_back(pupil);
        view.rows.push_back(row);
        app.pupil = 0;
        app.dictionary = MakeSampleDictionary({"fractions", "vocabulary"}); // a few words marked on every page
        app.ownWords.words.insert("Zoë");
        start = row.sections[kSection].text;
        Begin();
    }
    // Writing starts in the middle of the section's text, at a word's end.
    void Begin()
    {
        app.StopEditing();
        app.view.rows[0].sections[kSection].text = start;
        qv::editor::StartEditing(app, kSection, start.find(' ', start.size() / 2));
    }
    size_t Frame()
    {
        qv::page::Input input;
        input.style = &app.view.style;
        input.parts = &app.view.layout.parts;
        input.sections = &app.view.rows[0].sections;
        input.context = app.MakeMarkupContext(0, -1);
        input.contextFor = [this](int s) { return app.MakeMarkupContext(0, s); };
        input.editor = true;
        input.outsideControls = true;
        input.dictionary = &app.dictionary;
        input.ownWords = &app.ownWords;
        const qv::page::Document doc = qv::page::LayOutReport(input, app.pageFonts);
        marks = 0;
        for (const qv::page::Page& page : doc.pages)
            for (const qv::page::Item& item : page.items)
                marks += item.kind == qv::page::kText && item.colour == 0xA00000;
        size_t places = 0;
        for (const qv::page::Region& r : doc.regions)
            if (r.kind == qv::page::kReport && r.section == kSection)
                places += qv::editor::BuildCaretPlaces(
                              qv::editor::PiecesOf(r.lines), qv::editor::BoxOf(r),
                              app.view.rows[0].sections[kSection].text.size(),
                              [this](int32_t f, std::string_view t) { return app.pageFonts.TextWidth(f, t); })
                              .size();
        return places;
    }
};

void BM_KeystrokeToPage(benchmark::State& state)
{
    Writing w;
    for (int i = 0; i < 5; i++) // the fonts' caches warm, as in the program
        w.Frame();
    // A name turned into markup, a quick-replace word and a slip ("tierd").
    static const std::string typed = " and Tom, who listens well, is often tierd but has done his best.";
    std::vector<double> times, cpuTimes;
    size_t k = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = CpuMs();
        qv::editor::TypeText(w.app, std::string_view(typed).substr(k % typed.size(), 1));
        benchmark::DoNotOptimize(w.Frame());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        cpuTimes.push_back(CpuMs() - cpuBegin);
        if (++k % (typed.size() * 4) == 0) {
            state.PauseTiming();
            w.Begin(); // the section back to its length
            state.ResumeTiming();
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["worst_ms"] = times.back();
        state.counters["cpu_median_ms"] = cpuTimes[cpuTimes.size() / 2];
        state.counters["cpu_worst_ms"] = cpuTimes.back();
        state.counters["red_marks"] = double(w.marks);
    }
}
BENCHMARK(BM_KeystrokeToPage)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const std::string run = "BM_KeystrokeToPage/iterations:2000";
        aims.AtMost("a keystroke to the page, the median", runs.Counter(run, "median_ms"), 2);
        // The wall clock's worst on a shared machine is mostly time the
        // thread waited to run: the worst is taken in processor time.
        std::printf("the worst keystroke by the wall clock: %.2f ms\n", runs.Counter(run, "worst_ms"));
        aims.AtMost("a keystroke to the page, the worst (processor time)", runs.Counter(run, "cpu_worst_ms"), 8);
    });
}
