// The demonstration school's main window at 1600 x 900 on the windowless
// host: whole frames with the tour playing (the controls map on, the pointer
// moving, caption, highlight, and the camera at 1.6 so that every vertex is
// rewritten), beside the same frames with no run, in one run.
// Aim: the tutorial adds under 0.5 ms a frame at the median and under 15 %
// of the bare frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/app.h"
#include "bench/run_recorder.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tutorial/built_in_runs.h"

namespace {

struct Program {
    Program()
    {
        folder = std::filesystem::temp_directory_path() / "qv_bench_tutorial";
        qv::platform::SetDataFolderOverride(folder);
        app.Init(&host);
        app.settings.tutorial_voice = "off";
        app.userName = "demo";
        app.FinishSignIn();
        for (int i = 0; i < 60; i++)
            app.Frame(); // the dock layout made, the page laid out
    }
    ~Program()
    {
        app.StopTutorial("");
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The tour from its first highlight, held there with the camera at 1.6.
    void PlayTour()
    {
        std::string error;
        app.PlayTutorial(qv::tutorial::BuiltInRuns().front().text, error);
        app.tutorial.fixedStep = 1.0 / 60;
        for (int i = 0; i < 400 && app.tutorial.highlighted.empty(); i++)
            app.Frame();
        // Holding the highlight: the events stop moving on, the pulse and pointer don't.
        app.tutorial.pauseLeft = 1e9;
        app.tutorial.cameraShot = "follow";
        for (int i = 0; i < 120; i++)
            app.Frame();
    }

    qv::HeadlessHost host{1600, 900};
    qv::App app;
    std::filesystem::path folder;
};

Program& Shared()
{
    static Program program;
    return program;
}

void BM_FrameNoRun(benchmark::State& state)
{
    Program& p = Shared();
    p.app.StopTutorial("");
    p.app.tutorial.result.clear();
    for (auto _ : state)
        p.app.Frame();
}

void BM_FrameTourPlaying(benchmark::State& state)
{
    Program& p = Shared();
    p.PlayTour();
    if (!p.app.tutorial.playing || p.app.tutorial.camera.zoom < 1.59) {
        state.SkipWithError("the tour isn't playing with the camera at 1.6");
        return;
    }
    for (auto _ : state) {
        // The pointer wanders so that the follow shot and the ripples keep working.
        p.app.tutorial.pointerX = 400 + static_cast<float>(state.iterations() % 600);
        p.app.Frame();
    }
    p.app.StopTutorial("");
}

BENCHMARK(BM_FrameNoRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameTourPlaying)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double bare = runs.Ms("BM_FrameNoRun/repeats:5_median"), tour = runs.Ms("BM_FrameTourPlaying/repeats:5_median");
        aims.AtMost("what the playing tutorial adds to a frame", tour - bare, 0.5);
        aims.AtMost("what the playing tutorial adds beside the bare frame", 100 * (tour - bare) / bare, 15, "%");
    });
}
