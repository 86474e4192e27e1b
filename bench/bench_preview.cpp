// The print preview's frame on the windowless host: the demonstration
// pupil's two-page report laid out afresh and both pages drawn into the
// window's draw list, beside laying the same report out alone. Dear ImGui's
// whole frame, with no renderer behind it. Aims: under 2 ms a frame, and
// within 1.5 times the layout alone.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/app.h"
#include "app/main_loop.h"
#include "output/page_input.h"
#include "platform/folders.h"
#include "platform/headless_host.h"

namespace {

struct Program {
    Program()
    {
        folder = std::filesystem::temp_directory_path() / "qv_bench_preview";
        qv::platform::SetDataFolderOverride(folder);
        std::filesystem::create_directories(folder / "Settings");
        app.settingsPath = folder / "Settings" / "settings.ini";
        qv::ConnectWindow(app, host);
        app.signInScreen = qv::SignInScreen::SignedIn;
        app.Init(&host);
        app.outputFlags.previewOpen = true;
        for (int i = 0; i < 3; i++)
            Frame(); // placed, sized, fonts loaded
    }
    ~Program()
    {
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Frame()
    {
        host.BeginFrame();
        ImGui::NewFrame();
        app.DrawPreview();
        ImGui::Render();
    }

    std::filesystem::path folder;
    qv::HeadlessHost host{1600, 1000};
    qv::App app;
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
BENCHMARK_MAIN();
