// The speaking context each speech worker takes with it.
#include "app/app.h"
#include "platform/credentials.h"
#include "speech/offline_voices.h"

namespace qv {

// Joins the setting's lines with line feeds and parses them afresh on each call, so callers get
// their own copy to change.
std::vector<tts::Account> App::VoiceAccounts() const
{
    std::string text;
    for (const std::string& line : settings.voice_account) {
        text += line;
        text += '\n';
    }
    return tts::ParseAccounts(text);
}

// Gathers accounts, keys and proxy into one value that a worker can own without touching the App.
tts::Speaker App::MakeSpeaker() const
{
    tts::Speaker speaker;
    speaker.accounts = VoiceAccounts();
    for (const tts::Account& account : speaker.accounts) {
        std::string key;
        // An account whose key can't be loaded simply has no entry in keys.
        if (platform::LoadCredential(tts::CredentialName(account), key)) speaker.keys[account.name] = key;
        tts::Wipe(key);
    }
    speaker.offlineFolder = tts::OfflineFolder();
    speaker.proxy = CurrentProxy();
    speaker.cancel = voices.requests.Join();
    return speaker;
}

} // namespace qv
