// Speaking a tutorial's captions ahead of time on a worker thread, through
// the caption cache on disk, into a job the player reads clips from.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "speech/clip.h"
#include "speech/speaker.h"

namespace qv {

// One run's spoken captions, shared by the application and every worker of
// the job; it lives until the last of them lets go.
struct VoiceWork {
    std::mutex lock; // guards clips, total and done
    std::map<std::string, tts::Clip> clips; // a clip with no samples: it couldn't be spoken
    int64_t total = 0; // captions asked for
    int64_t done = 0;  // captions spoken, read from the cache, or failed
    std::atomic<bool> stop{false}; // given up: workers end before their next caption
};

} // namespace qv

namespace qv::tts {

// The cache file of a caption: cache / (ClipCacheKey + ".wav"), with the
// engine word "sapi" for the computer's voices.
std::filesystem::path CaptionCachePath(const std::filesystem::path& cache, const std::string& voiceId, double speed,
    const std::string& caption);

// The worker's body: each caption from the cache or spoken (and cached),
// stored in the job and counted done, the main loop woken after each.
void SpeakCaptions(const std::shared_ptr<VoiceWork>& job, const std::vector<std::string>& captions,
    const std::string& voiceId, double speed, const std::filesystem::path& cache, const Speaker& speaker,
    const std::function<void()>& wake);

// Runs SpeakCaptions on a detached thread with its own copies. A thread that
// can't start counts its captions done with empty clips, so nothing waits
// for them for ever. The thread may outlive the window, so wake must do
// nothing once the host is gone (the application's WakeHandle).
void StartCaptionWorker(std::shared_ptr<VoiceWork> job, std::vector<std::string> captions, std::string voiceId,
    double speed, std::filesystem::path cache, Speaker speaker, std::function<void()> wake);

} // namespace qv::tts
