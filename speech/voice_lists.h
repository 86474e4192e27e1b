// The voices of the teacher's cloud accounts: the list requests, reading the
// services' replies, the fixed OpenAI voices, their order, and the cache
// file's JSON. Pure functions: nothing here sends or writes anything.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "speech/accounts.h"
#include "speech/cloud_request.h"
#include "speech/voice_id.h"

namespace qv::tts {

// The account's voices, by account name (byte order).
using CloudVoiceLists = std::map<std::string, std::vector<Voice>>;

// A GET of the service's voice list; OpenAI has none (an empty url).
CloudRequest BuildVoiceListRequest(const Account& account, const std::string& key, const std::string& timestamp);
// The English voices of a reply (ElevenLabs: all), British English first;
// false with one sentence in error. out is emptied first.
bool ParseVoiceList(const Account& account, int status, std::string_view body, std::vector<Voice>& out,
    std::string& error);
// OpenAI's voices, which it publishes no list of: thirteen, or nine for a
// "tts-1" model.
std::vector<Voice> OpenAiVoices(const Account& account);
Voice MakeCloudVoice(const Account& account, const std::string& voice, const std::string& name,
    const std::string& language, const std::string& note);
// The code begins with "en" in any case.
bool IsEnglish(std::string_view language);
// en-GB first, then by language code; by name within one language.
bool VoiceBefore(const Voice& a, const Voice& b);

// The cache file's text: accounts in byte order, two-space indent, a final
// line feed.
std::string CloudVoicesText(const CloudVoiceLists& lists);
// Adds what the text holds to lists; nothing when it isn't a JSON object.
void ReadCloudVoicesText(std::string_view text, CloudVoiceLists& lists);

} // namespace qv::tts
