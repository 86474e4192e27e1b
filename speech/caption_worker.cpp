/*
 * Speaks captions one after another on a detached thread and leaves the clips in a shared job
 * record. Each caption is first looked for as a WAV file in the cache and spoken only if that
 * fails. The job's lock guards the clips and the done count, while stop is tested between
 * captions.
 */
#include "speech/caption_worker.h"

#include <system_error>
#include <thread>

#include "platform/files.h"
#include "speech/wav.h"

namespace qv::tts {

// Voice, speed and caption all go into the key, so changing one looks for another file.
std::filesystem::path CaptionCachePath(const std::filesystem::path& cache, const std::string& voiceId, double speed,
    const std::string& caption)
{
    const VoiceId id = ParseVoiceId(voiceId);
    const std::string engine = id.engine == Engine::Computer ? std::string("sapi") : EngineId(id.engine);
    std::string name = ClipCacheKey(engine, voiceId, speed, caption);
    name += ".wav";
    return cache / name;
}

void SpeakCaptions(const std::shared_ptr<VoiceWork>& job, const std::vector<std::string>& captions,
    const std::string& voiceId, double speed, const std::filesystem::path& cache, const Speaker& speaker,
    const std::function<void()>& wake)
{
    for (const std::string& caption : captions) {
        if (job->stop) return;
        const std::filesystem::path file = CaptionCachePath(cache, voiceId, speed, caption);
        Clip clip;
        std::string bytes, error;
        if (!(platform::ReadFile(file, bytes) && ReadWav(bytes, clip, error))) {
            clip = Clip{};
            // A failed caption isn't cached, so a later run tries it again.
            if (speaker.Speak(voiceId, caption, speed, clip, error))
                platform::WriteFileSafely(file, WavBytes(clip));
            else
                clip = Clip{};
        }
        {
            std::lock_guard<std::mutex> hold(job->lock);
            // Failures are stored as empty clips and counted too, or done would never reach total.
            job->clips[caption] = std::move(clip);
            job->done++;
        }
        if (wake) wake();
    }
}

void StartCaptionWorker(std::shared_ptr<VoiceWork> job, std::vector<std::string> captions, std::string voiceId,
    double speed, std::filesystem::path cache, Speaker speaker, std::function<void()> wake)
{
    try {
        std::thread([=, speaker = std::move(speaker), wake = std::move(wake)] {
            SpeakCaptions(job, captions, voiceId, speed, cache, speaker, wake);
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started: every caption is counted as done, and emplace keeps clips
        // already there.
        std::lock_guard<std::mutex> hold(job->lock);
        for (const std::string& caption : captions) {
            job->clips.emplace(caption, Clip{});
            job->done++;
        }
    }
}

} // namespace qv::tts
