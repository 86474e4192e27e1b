// The print preview's frame on the windowless host: the demonstration
// pupil's two-page report laid out afresh and both pages drawn into the
// window's draw list, beside laying the same report out alone. Dear ImGui's
// whole frame, with no renderer behind it. Aims: under 2 ms a frame, and
// within 1.5 times the layout alone.
#include <benchmark/benchmark.h>

#include "bench/windowless_app.h"
#include "bench/run_recorder.h"
#include "output/page_input.h"

namespace {

struct Program {
    Program()
    {
        app.outputFlags.previewOpen = true;
        for (int i = 0; i < 3; i++)
            Frame(); // placed, sized, fonts loaded
    }
    void Frame()
    {
        program.Frame([&] { app.DrawPreview(); });
    }

    qvbench::WindowlessApp program{"qv_bench_preview"};
    qv::App& app = program.app;
};

Program& TheProgram()
{
    static Program p;
    return p;
}

void BM_PreviewFrame(benchmark::State& state)
{
    Program& p = TheProgram();
    for (auto _ : state)
        p.Frame();
    state.counters["pages"] = double(qv::page::LayOutReport(p.app.PreviewInput(p.app.pupil), p.app.pageFonts).pages.size());
}

void BM_LayOutAlone(benchmark::State& state)
{
    Program& p = TheProgram();
    for (auto _ : state) {
        qv::page::Document doc = qv::page::LayOutReport(p.app.PreviewInput(p.app.pupil), p.app.pageFonts);
        benchmark::DoNotOptimize(doc.pages.data());
    }
}

} // namespace

BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutAlone)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double frame = runs.Ms("BM_PreviewFrame");
        aims.AtMost("the print preview's frame", frame, 2);
        aims.AtMost("the print preview's frame beside laying the report out alone", frame / runs.Ms("BM_LayOutAlone"), 1.5,
                    "times");
    });
}
