// The AI access window drawing a full log of 500 lines (aim: under 1 ms a
// frame beyond what the frame costs on its own), beside the same frames with
// the window closed: the yardstick. The application object runs on the
// windowless host on the demonstration class, AI access off.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "run_recorder.h"
#include "school/demo_school.h"

namespace {

qv::App* app = nullptr;

void EmptyFrames(benchmark::State& state)
{
    app->mcp.accessOpen = false;
    for (auto _ : state)
        app->Frame();
}

void FramesWithTheWindowAndAFullLog(benchmark::State& state)
{
    app->OpenAiAccess();
    app->Frame(); // the window's first frame sizes it
    for (auto _ : state)
        app->Frame();
    app->mcp.accessOpen = false;
}

BENCHMARK(EmptyFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(FramesWithTheWindowAndAFullLog)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Aims aims(argc, argv);
    benchmark::Initialize(&argc, argv);
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "qv_bench_ai_access";
    fs::remove_all(data);
    fs::create_directories(data / "Settings");
    qv::platform::SetDataFolderOverride(data);

    auto owned = std::make_unique<qv::App>();
    app = owned.get();
    qv::HeadlessHost host(1280, 900);
    app->settingsPath = data / "Settings" / "settings.ini";
    if (!app->Init(&host)) {
        std::printf("The program didn't start.\n");
        return 1;
    }
    app->view = qv::MakeDemoReportSetView();
    app->signInScreen = qv::SignInScreen::SignedIn;
    for (int i = 0; i < 600; i++) {
        qv::mcp::LogEntry entry;
        entry.program = i % 7 ? "claude-ai" : "";
        entry.call = i % 2 ? "section_set_text" : "info_class";
        entry.result = "Pupil " + std::to_string(i % 24 + 1) + "'s section 2 now reads as the AI wrote it.";
        entry.ok = i % 5 != 0;
        app->LogMcp(entry);
    }

    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const size_t lines = app->mcp.log.size();
    app->Shutdown();
    owned.reset();
    fs::remove_all(data);

    const double empty = recorder.Ms("EmptyFrames"), window = recorder.Ms("FramesWithTheWindowAndAFullLog");
    std::printf("the window with %zu log lines: %.3f ms a frame, an empty frame %.3f ms\n", lines, window, empty);
    if (lines != 500)
        aims.NotMeasured("the AI access window with a full log", "the log didn't keep its 500 lines");
    else
        aims.AtMost("the AI access window with 500 log lines, beyond an empty frame", window - empty, 1);
    benchmark::Shutdown();
    return aims.ExitCode();
}
