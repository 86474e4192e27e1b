// Speaking a text in any voice: the computer's, an offline one through the
// downloaded speech program, or a cloud one through the teacher's account.
// Each worker owns its Speaker, made on the user-interface thread, so it
// needs nothing shared.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"
#include "speech/accounts.h"
#include "speech/clip.h"

namespace qv::tts {

struct Speaker {
    std::vector<Account> accounts;
    std::map<std::string, std::string> keys; // account name -> its key; none when the store has none
    std::filesystem::path offlineFolder;
    platform::HttpProxy proxy;
    // Ends its cloud requests from another thread (the program closing).
    std::shared_ptr<platform::HttpCancel> cancel;

    Speaker() = default;
    Speaker(const Speaker&) = default;
    Speaker& operator=(const Speaker&) = default;
    Speaker(Speaker&&) = default;
    Speaker& operator=(Speaker&&) = default;
    // The keys and the proxy's password are overwritten, not just freed.
    ~Speaker();

    // The whole text in the voice into out, blocking until it is made; false
    // with one phrase (no full stop) in error. out is touched only by the
    // engine's own reader.
    bool Speak(const std::string& voiceId, const std::string& text, double speed, Clip& out,
        std::string& error) const;
    // The account's voices from its service (OpenAI's fixed ones without a
    // request), blocking up to 30 s; false with one sentence in error.
    bool FetchVoiceList(const Account& account, std::vector<Voice>& out, std::string& error) const;
};

// The private folder the speech program writes its clips into.
std::filesystem::path SpeakingFolder();

// Overwrites a secret's bytes before it is freed.
void Wipe(std::string& secret);

} // namespace qv::tts
