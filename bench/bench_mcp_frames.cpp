// The program's frames while an outside assistant asks for many full-width
// report pictures (aim: at least 20 frames a second, so no frame over 50 ms),
// beside the same frames with nobody asking: the yardstick of what a frame
// costs on its own. The application object runs on the windowless host on
// the demonstration class; the client is ours: 8 connections posting 50
// "view_report" calls at 2048 pixels between them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "mcp/local_http_server.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "run_recorder.h"
#include "school/demo_school.h"
#include "tests/mcp/raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;
// The same token goes into the program's settings and into each client's header.
const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr int kCalls = 50;
constexpr int kClients = 8;
// Set by main before the benchmarks run, since benchmark functions take no arguments of ours;
// main's unique_ptr owns the object.
qv::App* app = nullptr;
int port = 0;
// Carries the longest frame out to main, because the benchmark's reported time is only the
// average.
double longestMs = 0;

void IdleFrames(benchmark::State& state)
{
    for (auto _ : state)
        app->Frame();
}

// Client threads post the calls while this thread goes on drawing frames, until every call has
// been counted as done. Only the frames are timed, not the calls.
void FramesWhileAsked(benchmark::State& state)
{
    for (auto _ : state) {
        std::atomic<int> next{0}, done{0}, failed{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; c++)
            clients.emplace_back([&] {
                const std::string body = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
                                         "\"view_report\",\"arguments\":{\"pupil\":3,\"page\":2,\"width\":2048}}}";
                // Each client takes the next number until they run out: 0 to 49 are calls, and
                // each of the 8 clients stops at its first number from 50 up, so exactly 50 are
                // posted.
                while (next++ < kCalls) {
                    int status = 0;
                    std::string answer, error;
                    bool ok = qv::platform::PostToLocalServer(port, "/mcp", {{"Authorization", "Bearer " + kToken}}, body,
                        status, answer, error);
                    // Adds 1 for a failed call. The body is searched too, because a reply with
                    // status 200 can still carry an error instead of a picture.
                    failed += !ok || status != 200 || answer.find("image/png") == std::string::npos;
                    // Counted for failed calls as well, or the frame loop below would never end.
                    done++;
                }
            });
        std::vector<double> frames;
        const Clock::time_point start = Clock::now();
        while (done < kCalls) {
            const Clock::time_point begun = Clock::now();
            app->Frame();
            // The clock is read before the rest below, so the sleep isn't part of a frame's time.
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            if (!app->mcp.pending) // the real loop sleeps until woken; a short rest stands in
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The threads use this iteration's counters by reference, so they must end before those go
        // out of scope; a thread still joinable when destroyed would end the program.
        for (std::thread& t : clients)
            t.join();
        if (failed > 0)
            state.SkipWithError("some calls weren't answered with a picture");
        double sum = 0;
        for (double f : frames)
            sum += f;
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        longestMs = sorted.back();
        // The time given is the average frame, in seconds: 100 frames taking 1200 ms in all give
        // 0.012, reported as 12 ms.
        state.SetIterationTime(sum / double(frames.size()) / 1000);
        // With 200 frames this is index 198, the second longest.
        state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
        state.counters["longest_ms"] = longestMs;
        // upper_bound finds the first frame strictly over 50 ms, so one of exactly 50 isn't
        // counted.
        state.counters["over_50ms"] = double(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 50.0));
        state.counters["calls_per_s"] = kCalls / seconds;
    }
}

BENCHMARK(IdleFrames)->Unit(benchmark::kMillisecond);
// SetIterationTime needs manual timing. These two options also make up the name's ending,
// "/iterations:1/manual_time", by which main looks the result up.
BENCHMARK(FramesWhileAsked)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Aims aims(argc, argv);
    benchmark::Initialize(&argc, argv);
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "qv_bench_mcp_frames";
    fs::remove_all(data);
    fs::create_directories(data / "Settings");
    qv::platform::SetDataFolderOverride(data);
    port = qv::test::FreePort();

    auto owned = std::make_unique<qv::App>();
    app = owned.get();
    qv::HeadlessHost host;
    app->settingsPath = data / "Settings" / "settings.ini";
    app->settings.mcp_access = 1;
    app->settings.mcp_port = port;
    app->settings.mcp_token = kToken;
    if (!app->Init(&host)) {
        aims.NotMeasured("the longest frame while an assistant asks for pictures", "the program didn't start");
        return aims.ExitCode();
    }
    // The clients ask for pupil 3, page 2 of this class, so it must be in place before the
    // benchmarks run.
    app->view = qv::MakeDemoReportSetView();
    app->signInScreen = qv::SignInScreen::SignedIn;

    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    // The program is shut down and destroyed before its data folder is removed.
    app->Shutdown();
    owned.reset();
    fs::remove_all(data);

    const double idle = recorder.Ms("IdleFrames"), asked = recorder.Ms("FramesWhileAsked/iterations:1/manual_time");
    std::printf("frames while asked: %.2f ms on average, %.2f times an idle frame\n", asked, asked / idle);
    // An average frame of 50 ms gives exactly 20 a second.
    aims.AtLeast("frames a second while an assistant asks for pictures", 1000 / asked, 20, "a second");
    // longestMs starts at 0, which would pass the limit without a measurement, so a missing
    // average marks this aim as not measured too.
    aims.AtMost("the longest frame while an assistant asks for pictures",
                std::isnan(asked) ? bench::kNotMeasured : longestMs, 50);
    benchmark::Shutdown();
    return aims.ExitCode();
}
