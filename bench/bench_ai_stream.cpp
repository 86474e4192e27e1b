// Streamed AI answers from the stand-in services (tests/ai_service), started
// here on loopback.
// - Time to the first streamed word: from StartJob to the first non-empty
//   text so far, woken by the job as the main loop is, per dialect, beside a
//   bare client reading the same stream to its first delta. Aim: at most
//   2 ms more.
// - Memory: the resident growth while the local dialect streams a 1 MiB
//   answer in 4 KiB pieces, beside the bare client keeping the same bytes.
//   Aim: under four times the answer at the peak, and back within 1 MiB of
//   idle once collected.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "ai/ai_job.h"
#include "bench/run_recorder.h"
#include "ai/conversation.h"
#include "core/json.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/http.h"

namespace {

using Clock = std::chrono::steady_clock;

// The stand-in, started once for the run and stopped at its end.
struct StandIn {
    // Stays empty when the start fails at any step. The benchmarks test it for that before they
    // ask for anything else.
    std::string url;
    // The process id in the name keeps two runs at the same time from reading or stopping each
    // other's server.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("qv-bench-ai-" + std::to_string(getpid()) + ".json");

    StandIn()
    {
        // Port 0 lets the system pick a free port, so the real address is known only from the file
        // the server writes.
        std::string command = "python3 '" QV_SOURCE_DIR "/tests/ai_service/server.py' --port 0 --daemon --lifetime 900 "
                              "--address-file '" + file.string() + "'";
        std::string text;
        qv::json::Value v;
        // The order matters: the file is read only once the command has succeeded, and the URL is
        // taken only from text that parsed.
        if (std::system(command.c_str()) == 0 && qv::platform::ReadFile(file, text) && qv::json::Parse(text, v))
            url = v.GetString("http");
    }
    ~StandIn()
    {
        std::string command = "python3 '" QV_SOURCE_DIR "/tests/ai_service/server.py' --stop '" + file.string() + "'";
        (void)std::system(command.c_str());
    }
    // Sets the answers for requests under this prefix. Each benchmark uses a prefix of its own, so
    // one's answers don't replace another's. False for any status but 200.
    bool Answer(const std::string& prefix, const std::string& answers) const
    {
        return qv::platform::HttpPost(url + "/test/answers?prefix=" + prefix, answers, "application/json", 10000, {}).status
            == 200;
    }
};

StandIn& Service()
{
    // Started by the first call and stopped by the destructor when the program exits normally.
    static StandIn service;
    return service;
}

// Wakes whoever waits, as the main loop's idle wait ends.
class WakingHost final : public qv::Host {
public:
    std::mutex lock;
    std::condition_variable woken;
    // Counts wakes under the lock, so a waiter can tell a real wake from a spurious one and see
    // one that came before it slept.
    uint64_t wakes = 0;
    void Wake() override
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            wakes++;
        }
        // Notified after the lock is released, so the woken thread doesn't at once block on it.
        woken.notify_one();
    }
    // The rest of the interface does nothing and returns fixed values, as there is no window here.
    bool InitBackends() override { return true; }
    void ShutdownBackends() override {}
    void BeginFrame() override {}
    void Present(const float*) override {}
    float DpiScale() override { return 1; }
    void SetDarkTitleBar(bool) override {}
    void SetTitleBarColours(int, int, int) override {}
    void SetTitle(const std::string&) override {}
    void RequestClose() override {}
    qv::HostRect CenteredRect(int, int) override { return {}; }
    qv::HostRect WindowRect() override { return {}; }
    qv::HostRect RestoreRect() override { return {}; }
    bool WasMaximised() override { return false; }
    void AnimateTo(const qv::HostRect&, float, bool) override {}
    bool IsAnimating() override { return false; }
    void SetResizable(bool) override {}
    bool ReducedMotion() override { return false; }
    ImTextureID CreateTexture(const unsigned char*, int, int) override { return 0; }
    void ReleaseTexture(ImTextureID) override {}
    bool BeginCapture(int, int, std::function<void(const unsigned char*, int)>) override { return false; }
    void EndCapture() override {}
};

// Builds the one-question conversation that the benchmarks send. Service() must have a URL by now,
// because the account's address is made from it and the prefix.
qv::ai::Conversation Asking(qv::ai::Provider provider, const std::string& prefix)
{
    qv::ai::Account a;
    a.name = "Bench";
    a.provider = provider;
    a.model = "model-1";
    a.baseUrl = Service().url + prefix + (provider == qv::ai::Provider::Google ? "/v1beta" : "");
    qv::ai::Conversation c(a, {}, "Write briefly.");
    c.AddUser("How is Tom doing?", "");
    return c;
}

// BareFirstWord looks for "Alpha", the first word here, so the two must change together.
const char* kAnswer = R"([{"text":"Alpha beta gamma delta epsilon zeta eta theta iota kappa.","inputTokens":20,"outputTokens":12}])";

// The bare client: the same request on this thread, read to the first
// delta's word and stopped there.
double BareFirstWord(const qv::ai::HttpCall& call)
{
    auto start = Clock::now();
    // Left equal to start until the word is seen, so a stream that never brings it gives 0.
    Clock::time_point first = start;
    std::string bytes;
    qv::platform::HttpClientRequest request;
    request.url = call.url;
    request.headers = call.headers;
    request.body = call.body;
    request.onData = [&](const char* data, size_t count) {
        // All the bytes are kept and searched together, since the word may be split between two
        // pieces, as "Al" and "pha".
        bytes.append(data, count);
        if (bytes.find("Alpha") == std::string::npos) return true;
        first = Clock::now();
        return false;
    };
    qv::platform::HttpSend(request);
    return std::chrono::duration<double>(first - start).count();
}

// Ours: StartJob, then the text so far looked at each time the job wakes us.
double OurFirstWord(WakingHost& host, qv::ai::Provider provider, const qv::ai::HttpCall& call)
{
    auto start = Clock::now();
    std::shared_ptr<qv::AiJob> job = qv::StartJob(&host, provider, call);
    std::unique_lock<std::mutex> hold(host.lock);
    // Read under the lock. A wake that came earlier isn't lost, because the loop looks at the
    // job's text before it first waits.
    uint64_t seen = host.wakes;
    while (true) {
        // Let go while the job is looked at: Wake takes the same lock, so holding it here would
        // hold up the thread that wakes us.
        hold.unlock();
        bool shown = !job->TextSoFar().empty();
        bool done = job->done;
        hold.lock();
        // A job that ends without any text also stops the loop, so a failed request can't hang the
        // run.
        if (shown || done) break;
        // Returns at once if a wake came while the lock was free. The 100 ms limit makes the loop
        // look again even when no wake comes.
        host.woken.wait_for(hold, std::chrono::milliseconds(100), [&] { return host.wakes != seen; });
        seen = host.wakes;
    }
    hold.unlock();
    // Taken before the job is dropped, so the cost of cancelling isn't counted.
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    job.reset(); // cancels the rest of the answer
    return took;
}

// Ours and the bare client take turns, so the machine's load falls on both.
void FirstWord(benchmark::State& state)
{
    const auto provider = (qv::ai::Provider)state.range(0);
    const std::string prefix = "/first-" + std::to_string(state.range(0));
    if (Service().url.empty() || !Service().Answer(prefix, kAnswer)) return state.SkipWithError("no stand-in");
    // Built once, outside the timing, and given to both clients so that they send the same
    // request.
    qv::ai::HttpCall call = Asking(provider, prefix).MakeRequest(true);
    WakingHost host;
    std::vector<double> ours, bare;
    for (auto _ : state) {
        ours.push_back(OurFirstWord(host, provider, call));
        bare.push_back(BareFirstWord(call));
        // Only our time goes in as the iteration's, in seconds. The bare client's appears only in
        // the counters.
        state.SetIterationTime(ours.back());
    }
    // Takes a copy, so sorting leaves the samples in order. An even count gives the upper of the
    // middle two: of 200 samples, the one at index 100. Seconds become milliseconds, so 0.0042
    // gives 4.2.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2] * 1000;
    };
    state.counters["ours_ms"] = median(ours);
    state.counters["bare_ms"] = median(bare);
    // The difference of the two medians, not the median of the differences, so one slow turn on
    // either side hardly moves it.
    state.counters["extra_ms"] = median(ours) - median(bare);
    state.SetLabel(qv::ai::ProviderTextName(provider));
}

// The second number in statm is the resident size in pages; the first is read only to get past it.
// With 4096-byte pages, 2560 pages are 10 MiB.
size_t Resident()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (size_t)sysconf(_SC_PAGESIZE);
}

constexpr size_t kAnswerSize = 1 << 20;

std::string BigAnswer()
{
    std::string text(kAnswerSize, 'a');
    // Every eighth character becomes a space, giving words of seven letters. Nothing in the text
    // needs escaping in JSON, so the reply's length can be compared with kAnswerSize exactly.
    for (size_t i = 7; i < text.size(); i += 8) text[i] = ' ';
    return "[{\"text\":\"" + text + "\",\"delta\":4096,\"piece\":4096,\"inputTokens\":5,\"outputTokens\":262144}]";
}

void StreamMemoryOurs(benchmark::State& state)
{
    const std::string prefix = "/memory-ours";
    if (Service().url.empty() || !Service().Answer(prefix, BigAnswer())) return state.SkipWithError("no stand-in");
    WakingHost host;
    double peak = 0, after = 0, read = 0;
    for (auto _ : state) {
        qv::ai::Conversation c = Asking(qv::ai::Provider::Local, prefix);
        qv::ai::HttpCall call = c.MakeRequest(true);
        // Taken after the conversation and the request are built, so that neither counts as
        // growth.
        size_t idle = Resident();
        size_t top = idle;
        std::shared_ptr<qv::AiJob> job = qv::StartJob(&host, qv::ai::Provider::Local, call);
        {
            // Looked at each time the job wakes us, as the frame would.
            std::unique_lock<std::mutex> hold(host.lock);
            while (!job->done) {
                // Without a condition, a wake that came before the wait is missed, but this costs
                // at most 50 ms before the next look at the job.
                host.woken.wait_for(hold, std::chrono::milliseconds(50));
                top = std::max(top, Resident());
            }
        }
        // The peak of the streaming alone is set aside here, because reading the reply raises top
        // further. It is put back below, so the aim judges only the streaming while the reading
        // has its own counter.
        size_t streamed = top;
        std::shared_ptr<qv::AiJob> taken = qv::TakeFinished(job);
        qv::ai::Reply reply = c.ReadReply(taken->status, taken->reply);
        top = std::max(top, Resident());
        // Growth as a multiple of the answer: 3 MiB above idle gives 3.0.
        read = (double)(top - idle) / kAnswerSize;
        top = streamed;
        // A cut-off answer would use less memory and make the peak look better than it is, so it
        // ends the run as an error.
        if (!reply.ok || reply.text.size() != kAnswerSize) return state.SkipWithError("the answer didn't come whole");
        // The job, the reply and the conversation are let go before the resident size is read
        // again for the growth that remains.
        taken.reset();
        reply = qv::ai::Reply();
        c = qv::ai::Conversation(qv::ai::Account(), {}, "");
        peak = (double)(top - idle) / kAnswerSize;
        // Both sizes become doubles before the subtraction. As size_t, a resident size below idle
        // would wrap to a huge number; this way it comes out negative.
        after = ((double)Resident() - (double)idle) / (1 << 20);
    }
    // Each pass overwrites these values, so the counters show the last of the three.
    state.counters["peak_x_answer"] = peak;
    state.counters["with_reading_x_answer"] = read;
    state.counters["after_MiB"] = after;
}

void StreamMemoryBare(benchmark::State& state)
{
    const std::string prefix = "/memory-bare";
    if (Service().url.empty() || !Service().Answer(prefix, BigAnswer())) return state.SkipWithError("no stand-in");
    double peak = 0, after = 0;
    for (auto _ : state) {
        qv::ai::HttpCall call = Asking(qv::ai::Provider::Local, prefix).MakeRequest(true);
        size_t idle = Resident();
        std::atomic<size_t> top{idle};
        {
            // Lives in a block of its own, so it is freed before the resident size is read for the
            // last time.
            std::string bytes;
            qv::platform::HttpClientRequest request;
            request.url = call.url;
            request.headers = call.headers;
            request.body = call.body;
            request.onData = [&](const char* data, size_t count) {
                bytes.append(data, count);
                top = std::max(top.load(), Resident());
                return true;
            };
            qv::platform::HttpSend(request);
            benchmark::DoNotOptimize(bytes.data());
        }
        peak = (double)(top - idle) / kAnswerSize;
        after = ((double)Resident() - (double)idle) / (1 << 20);
    }
    state.counters["peak_x_answer"] = peak;
    state.counters["after_MiB"] = after;
}

} // namespace

// One run for each provider number from 0 to 3. The iterations and the manual time become part of
// the run's name.
BENCHMARK(FirstWord)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(StreamMemoryOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StreamMemoryBare)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        for (int provider = 0; provider < 4; provider++) {
            // Must match the name the library makes from the registration above: changing the
            // iterations or the kind of timing there means changing it here.
            const std::string run = "FirstWord/" + std::to_string(provider) + "/iterations:200/manual_time";
            aims.AtMost(std::string("the first streamed word beyond the bare client's, ")
                            + qv::ai::ProviderTextName(qv::ai::Provider(provider)),
                        runs.Counter(run, "extra_ms"), 2);
        }
        const std::string memory = "StreamMemoryOurs/iterations:3";
        aims.AtMost("the resident peak streaming a 1 MiB answer", runs.Counter(memory, "peak_x_answer"), 4, "times the answer");
        aims.AtMost("the resident growth once the answer is let go", runs.Counter(memory, "after_MiB"), 1, "MiB");
    });
}
