// A tutorial caption spoken in the computer's voice: from the text to its
// first sample queued on the sound device (SapiSpeak, then PlayClip), beside
// espeak-ng itself synthesising the same sentence to a callback. The aim:
// within 1.2 times the direct synthesis plus 2 ms, so that the program adds
// no delay a teacher could hear.
#include <benchmark/benchmark.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/run_recorder.h"
#include "speech/clip_player.h"
#include "speech/computer_voices.h"

namespace {

const char kCaption[] = "Click the green tick beside a section to mark it finished, then press Save.";

void Ours(benchmark::State& state)
{
    qv::tts::Clip clip;
    std::string error;
    for (auto _ : state) {
        if (!qv::platform::SapiSpeak(kCaption, "", 1.0, clip, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        qv::platform::PlayClip(clip);
    }
    qv::platform::StopClip();
}

std::vector<short> direct;

int Collect(short* wav, int count, espeak_EVENT*)
{
    if (wav != nullptr && count > 0)
        direct.insert(direct.end(), wav, wav + count);
    return 0;
}

// The library as the program starts it (synchronous, at its own rate), then
// the same voice, rate and flags set once and the sentence synthesised.
void Espeak(benchmark::State& state)
{
    qv::platform::SapiVoices();
    espeak_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE);
    espeak_SetParameter(espeakRATE, 175, 0);
    espeak_SetSynthCallback(Collect);
    for (auto _ : state) {
        direct.clear();
        espeak_Synth(kCaption, sizeof kCaption, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
        benchmark::DoNotOptimize(direct.data());
    }
}

} // namespace

BENCHMARK(Espeak)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A device that plays nothing, so the measure holds on a machine without sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double ours = runs.Ms("Ours"), theirs = runs.Ms("Espeak");
        std::printf("caption to its first queued sample: %.2f ms, espeak-ng alone %.2f ms\n", ours, theirs);
        aims.AtMost("a caption to its first queued sample, beyond 1.2 times espeak-ng alone", ours - 1.2 * theirs, 2);
    });
}
