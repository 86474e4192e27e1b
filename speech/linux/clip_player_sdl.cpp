// The player on Linux: SDL2's audio, one device opened at the first clip and
// kept for the run, fed by its queue. Clearing the queue stops a clip.
//
// The device is asked for the rate of the computer's voices and of the
// tones, 22050 Hz mono, and SDL converts to the hardware in its own audio
// thread, bit by bit as it plays. So a caption is queued at once instead of
// being resampled whole first (which costs milliseconds a sentence); clips
// at other rates are converted to the device's format here.
#include <SDL.h>

#include <mutex>
#include <vector>

#include "speech/clip_player.h"

namespace qv::platform {

namespace {

constexpr size_t kHeldBack = 1024; // input frames of silence after a converted clip, twice what the stream holds back

std::mutex playerLock;
bool tried = false;
SDL_AudioDeviceID device = 0;
SDL_AudioSpec have{};

// Under the lock: the device, opened once; 0 where there is none.
SDL_AudioDeviceID Device()
{
    if (tried)
        return device;
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
    return device;
}

// Under the lock: the clip in the device's format, through SDL's converter.
void QueueConverted(SDL_AudioDeviceID out, const tts::Clip& clip)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, clip.rate, have.format, have.channels, have.freq);
    if (stream == nullptr)
        return;
    // The resampling stream keeps its last 512 input frames back even when
    // flushed, so silence follows the clip through it and the clip's end is
    // heard.
    const std::vector<int16_t> silence(kHeldBack, 0);
    const int bytes = static_cast<int>(clip.samples.size() * sizeof(int16_t));
    if (SDL_AudioStreamPut(stream, clip.samples.data(), bytes) == 0
        && SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size() * sizeof(int16_t))) == 0
        && SDL_AudioStreamFlush(stream) == 0) {
        std::vector<Uint8> converted(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
        if (got > 0)
            SDL_QueueAudio(out, converted.data(), static_cast<Uint32>(got));
    }
    SDL_FreeAudioStream(stream);
}

} // namespace

void PlayClip(const tts::Clip& clip)
{
    std::lock_guard lock(playerLock);
    const SDL_AudioDeviceID out = Device();
    if (out == 0)
        return;
    SDL_ClearQueuedAudio(out);
    if (clip.rate <= 0 || clip.samples.empty())
        return;
    if (clip.rate == have.freq && have.format == AUDIO_S16SYS && have.channels == 1)
        SDL_QueueAudio(out, clip.samples.data(), static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)));
    else
        QueueConverted(out, clip);
}

void StopClip()
{
    std::lock_guard lock(playerLock);
    if (device != 0)
        SDL_ClearQueuedAudio(device);
}

} // namespace qv::platform
