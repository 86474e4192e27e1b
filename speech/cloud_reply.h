// The voice services' replies as clips, and their failures as one sentence.
#pragma once
#include <string>
#include <string_view>

#include "speech/accounts.h"
#include "speech/clip.h"

namespace qv::tts {

// Only a 200 is sound. contentType is the reply's Content-Type: an HTML or
// JSON page where sound was asked for (a proxy's or a gateway's) is the
// service's error, never played as noise.
bool ReadSpeechReply(const Account& account, int status, std::string_view body, Clip& out, std::string& error,
    std::string_view contentType = {});

// The headline for the status, and the service's own message when the body
// has one (or the body's first 200 bytes, cut at a whole character).
std::string ServiceErrorText(int status, std::string_view body);

} // namespace qv::tts
