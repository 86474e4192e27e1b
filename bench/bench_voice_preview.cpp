// Voice previews and spoken captions through the application's workers. A
// preview asked for with StartSay, to its first sample queued by the frame
// that takes it back, beside espeak-ng synthesising the same sentence
// directly (aim: within that plus one frame, 17 ms). And a tutorial of 40
// captions played a second time, every clip read from the cache (aim: ready
// within 50 ms), beside the time it took to speak them the first time.
#include <benchmark/benchmark.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <thread>
#include <vector>

#include "app/app.h"
#include "bench/run_recorder.h"
#include "platform/folders.h"
#include "speech/computer_voices.h"

namespace {

const char kSentence[] = "This is how tutorials will sound.";

// The main loop wakes as the worker's host call ends its wait; here it looks
// every 0.2 ms, well inside a frame.
void WaitTaken(qv::App& app)
{
    for (;;) {
        app.TakeSayResult();
        {
            std::lock_guard<std::mutex> hold(app.voices.sayWork->lock);
            if (!app.voices.sayWork->done && (!app.voices.sayWork->clip.samples.empty() || !app.voices.sayWork->error.empty()))
                return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Preview(benchmark::State& state)
{
    qv::App app;
    for (auto _ : state) {
        app.StartSay("", kSentence);
        WaitTaken(app);
    }
    if (!app.voices.sayWork->error.empty()) state.SkipWithError(app.voices.sayWork->error.c_str());
}

std::vector<short> direct;

int Collect(short* wav, int count, espeak_EVENT*)
{
    if (wav != nullptr && count > 0) direct.insert(direct.end(), wav, wav + count);
    return 0;
}

void Espeak(benchmark::State& state)
{
    qv::platform::SapiVoices();
    espeak_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE);
    espeak_SetParameter(espeakRATE, 175, 0);
    espeak_SetSynthCallback(Collect);
    for (auto _ : state) {
        direct.clear();
        espeak_Synth(kSentence, sizeof kSentence, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
        benchmark::DoNotOptimize(direct.data());
    }
}

qv::tutorial::Run FortyCaptions()
{
    qv::tutorial::Run run;
    for (int i = 0; i < 40; i++) {
        qv::tutorial::Event e;
        e.kind = qv::tutorial::KindCaption;
        e.text = "Caption number " + std::to_string(i) + ": the Pupils panel lists your class.";
        run.events.push_back(e);
    }
    return run;
}

void Ready(qv::App& app)
{
    while (!app.TutorialVoiceReady()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

std::filesystem::path cacheFolder;

void SpokenFirst(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(cacheFolder / "voices", ec);
        qv::App app;
        state.ResumeTiming();
        app.StartTutorialVoice(FortyCaptions(), "");
        Ready(app);
    }
}

void FromCache(benchmark::State& state)
{
    qv::App app;
    app.StartTutorialVoice(FortyCaptions(), "");
    Ready(app);
    for (auto _ : state) {
        app.StartTutorialVoice(FortyCaptions(), "");
        Ready(app);
    }
}

} // namespace

BENCHMARK(Espeak)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview)->Unit(benchmark::kMillisecond);
BENCHMARK(SpokenFirst)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FromCache)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A device that plays nothing, so the measure holds on a machine without sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    cacheFolder = std::filesystem::temp_directory_path() / ("qv_bench_voice_" + std::to_string(getpid()));
    qv::platform::SetDataFolderOverride(cacheFolder);
    const int exit = bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double preview = runs.Ms("Preview"), espeak = runs.Ms("Espeak");
        std::printf("preview to its first queued sample: %.2f ms, espeak-ng alone %.2f ms\n", preview, espeak);
        aims.AtMost("a voice preview to its first queued sample, beyond espeak-ng alone", preview - espeak, 17);
        std::printf("40 captions spoken the first time: %.2f ms\n", runs.Ms("SpokenFirst/iterations:1"));
        aims.AtMost("40 captions again from the cache", runs.Ms("FromCache"), 50);
    });
    std::error_code ec;
    std::filesystem::remove_all(cacheFolder, ec);
    return exit;
}
