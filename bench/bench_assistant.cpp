// The assistant's first streamed word: from Ask pressed to the end of the
// first frame that draws it in the assistant window, on the windowless host
// on the demonstration class, beside a bare client reading the same
// stand-in's stream (tests/ai_service, started here on loopback) to its
// first delta in the same run. Aim: on screen within one frame (17 ms) of
// the bare client.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ai/conversation.h"
#include "app/app.h"
#include "core/json.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "platform/http.h"
#include "run_recorder.h"
#include "school/demo_school.h"

namespace {

using Clock = std::chrono::steady_clock;
const char* kAnswer = R"([{"text":"Alpha beta gamma delta epsilon zeta eta theta iota kappa.","inputTokens":20,"outputTokens":12}])";
std::string url; // the stand-in's
qv::App* app = nullptr;
double oursMs = bench::kNotMeasured, bareMs = bench::kNotMeasured;

bool StartStandIn(const std::filesystem::path& file)
{
    std::string command = "python3 '" QV_SOURCE_DIR "/tests/ai_service/server.py' --port 0 --daemon --lifetime 900 "
                          "--address-file '" + file.string() + "'";
    std::string text;
    qv::json::Value v;
    if (std::system(command.c_str()) != 0 || !qv::platform::ReadFile(file, text) || !qv::json::Parse(text, v))
        return false;
    url = v.GetString("http");
    return qv::platform::HttpPost(url + "/test/answers?prefix=/first", kAnswer, "application/json", 10000, {}).status
        == 200;
}

// Ask, then frames until one that began with the first word already in
// the job: that frame's window draws it.
double OurFirstWord()
{
    app->assistant.conversation.reset();
    app->assistant.lines.clear();
    const Clock::time_point start = Clock::now();
    app->StartAssistantRequest("How is Tom doing?");
    while (app->assistant.job) {
        const bool there = !app->assistant.job->TextSoFar().empty();
        app->Frame();
        if (there)
            break;
    }
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    app->StopAssistant();
    return took;
}

// The same request on this thread, read to the first delta's word.
double BareFirstWord()
{
    qv::ai::Conversation c(app->OwnAiAccounts().at(0), {}, "Write briefly.");
    c.AddUser("How is Tom doing?", "");
    const qv::ai::HttpCall call = c.MakeRequest(true);
    const Clock::time_point start = Clock::now();
    Clock::time_point first = start;
    std::string bytes;
    qv::platform::HttpClientRequest request;
    request.url = call.url;
    request.headers = call.headers;
    request.body = call.body;
    request.onData = [&](const char* data, size_t count) {
        bytes.append(data, count);
        if (bytes.find("Alpha") == std::string::npos)
            return true;
        first = Clock::now();
        return false;
    };
    qv::platform::HttpSend(request);
    return std::chrono::duration<double, std::milli>(first - start).count();
}

void FirstWord(benchmark::State& state)
{
    std::vector<double> ours, bare;
    for (auto _ : state) {
        // Taking turns, so the machine's load falls on both.
        ours.push_back(OurFirstWord());
        bare.push_back(BareFirstWord());
        state.SetIterationTime(ours.back() / 1000);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    oursMs = median(ours);
    bareMs = median(bare);
    state.counters["ours_ms"] = oursMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["extra_ms"] = oursMs - bareMs;
}

BENCHMARK(FirstWord)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Aims aims(argc, argv);
    benchmark::Initialize(&argc, argv);
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("qv_bench_assistant_" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "Settings");
    qv::platform::SetDataFolderOverride(data);
    const fs::path address = data / "stand-in.json";
    if (!StartStandIn(address)) {
        aims.NotMeasured("the assistant's first word on screen", "the stand-in AI service didn't start");
        return aims.ExitCode();
    }

    auto owned = std::make_unique<qv::App>();
    app = owned.get();
    qv::HeadlessHost host;
    app->settingsPath = data / "Settings" / "settings.ini";
    app->settings.ai_account = {R"({"name":"Bench","provider":"local","model":"m","baseUrl":")" + url + R"(/first"})"};
    app->settings.ai_default = "Bench";
    app->settings.ai_stream = true;
    if (!app->Init(&host)) {
        aims.NotMeasured("the assistant's first word on screen", "the program didn't start");
        return aims.ExitCode();
    }
    app->view = qv::MakeDemoReportSetView();
    app->signInScreen = qv::SignInScreen::SignedIn;
    app->assistant.open = true;
    app->assistant.account = "Bench";

    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    app->Shutdown();
    owned.reset();
    const std::string stop = "python3 '" QV_SOURCE_DIR "/tests/ai_service/server.py' --stop '" + address.string() + "'";
    (void)std::system(stop.c_str());
    fs::remove_all(data);

    std::printf("first streamed word on screen: %.2f ms, the bare client's first delta %.2f ms\n", oursMs, bareMs);
    aims.AtMost("the assistant's first word on screen beyond the bare client's first delta", oursMs - bareMs, 17);
    benchmark::Shutdown();
    return aims.ExitCode();
}
