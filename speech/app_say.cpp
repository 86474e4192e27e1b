// Voice previews: spoken on a worker, played by the next frame's hand-back.
#include "app/app.h"

#include <thread>

#include "speech/clip_player.h"
#include "speech/tutorial_voice.h"

namespace qv {

void App::StartSay(const std::string& voice, const std::string& text)
{
    // Only the latest preview is ever played: an earlier worker finishes
    // into its own record, which nothing reads any more.
    auto work = std::make_shared<SayWork>();
    voices.sayWork = work;
    tts::Speaker speaker = MakeSpeaker();
    const double speed = settings.tutorial_voice_speed / 100.0;
    std::thread([work, speaker = std::move(speaker), voice, text, speed, wake = wake] {
        tts::Clip clip;
        std::string error;
        const bool ok = speaker.Speak(voice == "off" ? std::string() : voice, text, speed, clip, error);
        {
            std::lock_guard<std::mutex> hold(work->lock);
            work->clip = std::move(clip);
            work->error = ok ? std::string() : error;
            // Silence is never played as if it were the voice.
            if (work->error.empty() && work->clip.samples.empty()) work->error = "the voice said nothing";
            work->done = true;
        }
        wake.Wake(); // nothing once the window has gone
    }).detach();
}

void App::TakeSayResult()
{
    const std::shared_ptr<SayWork> work = voices.sayWork;
    if (!work) return;
    std::lock_guard<std::mutex> hold(work->lock);
    if (!work->done) return;
    if (!work->error.empty()) {
        const std::string text = tts::EndSentence(work->error);
        SetStatus("It couldn't be said: " + text);
        voices.voiceServiceMessage = "The voice couldn't speak: " + text;
    } else {
        platform::PlayClip(work->clip);
    }
    work->done = false;
}

} // namespace qv
