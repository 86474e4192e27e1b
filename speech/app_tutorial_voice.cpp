// The tutorial voice: which voices tutorials can speak in, and the job that
// speaks a run's captions ahead of the player.
#include "app/app.h"

#include <system_error>

#include "platform/folders.h"
#include "speech/clip_player.h"
#include "speech/computer_voices.h"
#include "speech/offline_voices.h"
#include "speech/tutorial_voice.h"

namespace qv {

namespace {

std::filesystem::path CaptionCache() { return platform::LocalFolder() / "voices"; }

} // namespace

// Returns the cached list, built in order from the computer's voices, the installed offline ones
// and the fetched cloud ones. The reference is to the cache itself, so a later rebuild changes
// what the caller sees: copy it to keep it.
const std::vector<tts::Voice>& App::TutorialVoices()
{
    if (voices.tutorialVoicesCached) return voices.tutorialVoicesCache;
    std::vector<tts::Voice>& list = voices.tutorialVoicesCache;
    list.clear();
    for (const platform::SapiVoice& v : platform::SapiVoices())
        list.push_back({v.id, v.name, v.language, platform::ComputerVoicesName()});
    const std::filesystem::path folder = tts::OfflineFolder();
    if (tts::SpeechProgramInstalled(folder))
        for (tts::Voice& v : tts::OfflineVoices()) {
            const std::optional<tts::OfflineModel> model = tts::FindOfflineModel(tts::ParseVoiceId(v.id));
            if (model && tts::OfflineModelInstalled(folder, *model)) list.push_back(std::move(v));
        }
    for (const tts::Account& account : VoiceAccounts()) {
        // An account whose voices were never fetched adds nothing.
        const auto held = voices.cloudVoices.find(account.name);
        if (held != voices.cloudVoices.end()) list.insert(list.end(), held->second.begin(), held->second.end());
    }
    voices.tutorialVoicesCached = true;
    return list;
}

// Stops any earlier voice, then starts speaking the run's captions ahead of the player. A voice
// given here wins over the setting, and "off" leaves the state freshly reset, with no worker.
void App::StartTutorialVoice(const tutorial::Run& run, const std::string& voice)
{
    StopTutorialVoice();
    tutorialVoice = TutorialVoiceState{};
    const std::string choice = voice.empty() ? settings.tutorial_voice : voice;
    if (choice == "off") return;
    tutorialVoice.on = true;
    tutorialVoice.voiceId = tts::ChooseTutorialVoice(choice, run.voice, TutorialVoices());
    tutorialVoice.speed = tts::TutorialVoiceSpeed(settings.tutorial_voice_speed, run.speed);
    std::vector<std::string> texts;
    for (const tutorial::Event& e : run.events)
        if (e.kind == tutorial::KindCaption) texts.push_back(e.text);
    std::vector<std::string> captions = tts::DistinctCaptions(texts);
    auto work = std::make_shared<VoiceWork>();
    // Set before the worker starts, so TutorialVoiceReady can't see 0 of 0 and report ready too
    // soon.
    work->total = static_cast<int64_t>(captions.size());
    tutorialVoice.work = work;
    const std::filesystem::path cache = CaptionCache();
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    tts::StartCaptionWorker(work, std::move(captions), tutorialVoice.voiceId, tutorialVoice.speed, cache,
        MakeSpeaker(), [w = wake] { w.Wake(); });
}

// Adds a caption that wasn't among the run's events. Raising total first makes TutorialVoiceReady
// wait again: 5 of 5 becomes 5 of 6.
void App::PrepareSpokenCaption(const std::string& text)
{
    const std::shared_ptr<VoiceWork> work = tutorialVoice.work;
    if (!tutorialVoice.on || !work || text.empty()) return;
    {
        std::lock_guard<std::mutex> hold(work->lock);
        if (work->clips.count(text)) return;
        work->total++;
    }
    tts::StartCaptionWorker(work, {text}, tutorialVoice.voiceId, tutorialVoice.speed, CaptionCache(), MakeSpeaker(),
        [w = wake] { w.Wake(); });
}

void App::StopTutorialVoice()
{
    if (tutorialVoice.work) {
        // The worker holds its own share of the record, so dropping ours is fine: it sees stop
        // before its next caption.
        tutorialVoice.work->stop = true;
        tutorialVoice.work.reset();
    }
    // With no tutorial voice on, a clip that's playing, such as a preview, is left alone.
    if (tutorialVoice.on) platform::StopClip();
    tutorialVoice.on = false;
}

bool App::TutorialVoiceReady()
{
    const std::shared_ptr<VoiceWork> work = tutorialVoice.work;
    if (!tutorialVoice.on || !work) return true;
    std::lock_guard<std::mutex> hold(work->lock);
    return work->done >= work->total;
}

// False means not spoken yet. True with out untouched means there's no voice job. A caption that
// failed gives true and an empty clip.
bool App::TutorialClip(const std::string& text, tts::Clip& out)
{
    const std::shared_ptr<VoiceWork> work = tutorialVoice.work;
    if (!work) return true;
    std::lock_guard<std::mutex> hold(work->lock);
    const auto found = work->clips.find(text);
    if (found == work->clips.end()) return false;
    out = found->second;
    return true;
}

} // namespace qv
