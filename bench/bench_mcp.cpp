// The bridge's answers from the real program: how long an idle program takes
// to answer one read-only call (aim: within 5 ms, since a request wakes the
// main loop at once), and how many calls a second it answers back to back
// and with 16 clients at once. The yardstick is the same loopback server and
// client answering on the connection thread, without the user-interface
// thread: the floor of the HTTP round trip. The client is ours: one
// connection per call, as the "-mcp" bridge posts. Needs an X display: run it
// under xvfb-run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/main_loop.h"
#include "mcp/local_http_server.h"
#include "platform/folders.h"
#include "platform/main_window.h"
#include "run_recorder.h"

namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
int programPort = 0;
int floorPort = 0;
std::string callBody; // the read-only request measured
std::string callWhat;

bool Post(int port, const std::string& body, std::string* answer = nullptr)
{
    int status = 0;
    std::string reply, error;
    bool ok = qv::platform::PostToLocalServer(port, "/mcp", {{"Authorization", "Bearer " + kToken}}, body, status, reply,
                  error)
        && status == 200;
    if (answer)
        *answer = reply;
    return ok;
}

// A read-only command when the program has one, else the tool list itself.
void ChooseCall()
{
    std::string tools;
    Post(programPort, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/list\"}", &tools);
    if (tools.find("\"name\":\"info_class\"") != std::string::npos) {
        callBody = "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"info_class\"}}";
        callWhat = "tools/call of info_class (read-only)";
    } else {
        callBody = "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/list\"}";
        callWhat = "tools/list (no read-only command is registered with the bridge yet)";
    }
}

// Each call after the program has gone idle: the loop sleeps after three
// quiet passes, so 700 ms of quiet puts it in its longest wait.
void IdleReadOnlyCall(benchmark::State& state)
{
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        auto start = std::chrono::steady_clock::now();
        if (!Post(programPort, callBody))
            state.SkipWithError("no answer");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void ReadOnlyCalls(benchmark::State& state)
{
    for (auto _ : state)
        if (!Post(programPort, callBody))
            state.SkipWithError("no answer");
    state.SetItemsProcessed(state.iterations());
}

void FloorRoundTrips(benchmark::State& state)
{
    for (auto _ : state)
        if (!Post(floorPort, callBody))
            state.SkipWithError("no answer");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(IdleReadOnlyCall)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOnlyCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadOnlyCalls)->Threads(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloorRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloorRoundTrips)->Threads(16)->Unit(benchmark::kMillisecond)->UseRealTime();

int FreePort(int from)
{
    for (int port = from; port < from + 1000; port++) {
        qv::platform::LocalHttpServer probe;
        std::string error;
        if (probe.Start(port, [](const qv::platform::HttpRequest&) { return qv::platform::HttpResponse{}; }, error))
            return port;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Aims aims(argc, argv);
    const char* aim = "an idle program's answer to one read-only call";
    if (!std::getenv("DISPLAY")) {
        aims.NotMeasured(aim, "no X display: run it under xvfb-run, as scripts/bench does");
        return aims.ExitCode();
    }
    benchmark::Initialize(&argc, argv);
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / "qv_bench_mcp";
    fs::remove_all(data);
    fs::create_directories(data / "Settings");
    qv::platform::SetDataFolderOverride(data);
    programPort = FreePort(28656);
    floorPort = FreePort(programPort + 1);
    std::ofstream(data / "Settings/settings.ini") << "mcp_access=1\nmcp_port=" << programPort << "\nmcp_token=" << kToken << "\n";

    // The floor: the same server answering at once on its connection thread.
    qv::platform::LocalHttpServer floor;
    std::string error;
    floor.Start(floorPort, [](const qv::platform::HttpRequest&) {
        return qv::platform::HttpResponse{200, "application/json", "{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{}}", {}};
    }, error);

    auto app = std::make_unique<qv::App>();
    std::unique_ptr<qv::MainWindow> window = qv::MakeMainWindow();
    qv::StartOptions options;
    options.demo = true;
    if (qv::StartProgram(*app, *window, options)) {
        aims.NotMeasured(aim, "the program didn't start");
        return aims.ExitCode();
    }

    RunRecorder recorder;
    // The program's loop owns this thread; the clients run beside it.
    std::thread clients([&] {
        for (int i = 0; i < 100 && !Post(programPort, "{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"ping\"}"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ChooseCall();
        std::printf("measured: %s\n", callWhat.c_str());
        benchmark::RunSpecifiedBenchmarks(&recorder);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    qv::RunMainLoop(*app, *window);
    clients.join();
    qv::EndProgram(*app, *window);
    floor.Stop();
    fs::remove_all(data);

    aims.AtMost(aim, recorder.Ms("IdleReadOnlyCall/iterations:20/manual_time"), 5);
    double ours = recorder.Time("ReadOnlyCalls/real_time"), bare = recorder.Time("FloorRoundTrips/real_time");
    if (ours > 0 && bare > 0)
        std::printf("ratio ours/floor, one client: %.2f\n", ours / bare);
    double ours16 = recorder.Time("ReadOnlyCalls/real_time/threads:16"), bare16 = recorder.Time("FloorRoundTrips/real_time/threads:16");
    if (ours16 > 0 && bare16 > 0) {
        // With 16 threads the time given is the wall time over all their calls.
        std::printf("16 clients: %.0f calls a second, %.2f ms a call\n", 1000 / ours16, 16 * ours16);
        std::printf("ratio ours/floor, 16 clients: %.2f\n", ours16 / bare16);
    }
    benchmark::Shutdown();
    return aims.ExitCode();
}
