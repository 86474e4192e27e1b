// Speech state held by the application object.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_cancel_group.h"
#include "speech/accounts.h"
#include "speech/caption_worker.h"
#include "speech/clip.h"
#include "speech/voice_id.h"
#include "speech/voice_installer.h"
#include "speech/voice_lists.h"

namespace qv {

// One voice preview, spoken on a worker and handed back once a frame.
struct SayWork {
    std::mutex lock; // guards the three below
    tts::Clip clip;
    std::string error; // empty on success
    bool done = false; // finished, and not taken yet
};

// The voice of the tutorial being played.
struct TutorialVoiceState {
    bool on = false;     // captions are being spoken
    std::string voiceId; // empty: the computer's default voice
    double speed = 1;
    double speechEnds = 0; // when the clip being played ends (the player's clock)
    double waited = 0;     // time spent waiting for a clip
    std::shared_ptr<VoiceWork> work;
};

// The More voices window and the speech workers' hand-backs.
struct VoicesState {
    VoiceInstaller voiceInstaller;
    // Every speaker's cloud requests, ended when the program closes: the
    // workers that make them are never joined.
    platform::HttpCancelGroup requests;
    std::shared_ptr<SayWork> sayWork;
    bool moreVoicesOpen = false;
    bool addingVoiceAccount = false;
    bool fetchingVoices = false;
    tts::Account newVoiceAccount;
    std::string newVoiceKey;
    std::string voiceInstallMessage;
    std::string voiceServiceMessage;
    std::shared_ptr<std::vector<tts::Voice>> fetchedVoices;
    std::shared_ptr<std::string> fetchVoicesError;
    std::shared_ptr<std::atomic<bool>> fetchVoicesDone;
    std::string fetchVoicesAccount;
    tts::CloudVoiceLists cloudVoices;
    bool cloudVoicesLoaded = false;
    std::vector<tts::Voice> tutorialVoicesCache;
    bool tutorialVoicesCached = false;
};

} // namespace qv
