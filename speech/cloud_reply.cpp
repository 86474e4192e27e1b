/*
 * ReadSpeechReply sorts a reply by status, then by the engine's format: raw samples go straight to
 * ReadPcm, while Google's sound is first unpacked from JSON and base64. Failures that carry a
 * status or a page instead of sound get their sentence from ServiceErrorText. The clip may be
 * partly filled when false comes back, so the return value decides whether it can be used.
 */
#include "speech/cloud_reply.h"

#include <algorithm>

#include "core/base64.h"
#include "core/json.h"
#include "core/text.h"
#include "speech/wav.h"

namespace qv::tts {

namespace {

constexpr const char* kGoogleNoSound = "Google's reply had no sound in it.";

// Samples are little-endian: bytes 34 12 (hexadecimal) give 0x1234, and FF FF gives -1. The
// halving drops an odd last byte.
void ReadPcm(std::string_view body, int32_t rate, Clip& out)
{
    out.rate = rate;
    out.samples.resize(body.size() / 2);
    for (size_t i = 0; i < out.samples.size(); i++) {
        const auto lo = static_cast<unsigned char>(body[2 * i]);
        const auto hi = static_cast<unsigned char>(body[2 * i + 1]);
        out.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
}

// A page rather than sound: what a proxy, a gateway or the service's own
// error in a 200 looks like.
bool IsPage(std::string_view contentType)
{
    const std::string type = ToLower(std::string(contentType));
    return type.find("text/html") != std::string::npos || type.find("json") != std::string::npos;
}

// These rates must match the formats BuildSpeechRequest asks for, since raw samples carry no rate
// of their own and a mismatch would play at the wrong pitch and speed. 0 means the engine doesn't
// send raw samples, which leads Google to its own branch.
int32_t PcmRate(Engine engine)
{
    switch (engine) {
    case Engine::OpenAi: return 24000;
    case Engine::ElevenLabs: return 22050;
    case Engine::Azure: return 24000;
    case Engine::Polly: return 16000;
    default: return 0;
    }
}

} // namespace

bool ReadSpeechReply(const Account& account, int status, std::string_view body, Clip& out, std::string& error,
    std::string_view contentType)
{
    if (status != 200) {
        error = ServiceErrorText(status, body);
        return false;
    }
    if (const int32_t rate = PcmRate(account.engine)) {
        if (IsPage(contentType)) {
            error = ServiceErrorText(status, body);
            return false;
        }
        ReadPcm(body, rate, out);
    } else if (account.engine == Engine::Google) {
        // Only HTML is refused here, because Google's good reply is itself JSON and IsPage would
        // turn it away.
        if (ToLower(std::string(contentType)).find("text/html") != std::string::npos) {
            error = ServiceErrorText(status, body);
            return false;
        }
        json::Value reply;
        std::string audio;
        if (!json::Parse(body, reply) || !Base64Decode(reply.GetString("audioContent"), audio)) {
            error = kGoogleNoSound;
            return false;
        }
        if (audio.starts_with("RIFF")) {
            if (!ReadWav(audio, out, error)) return false;
        } else {
            ReadPcm(audio, 24000, out);
        }
    } else {
        error = "Not a cloud voice.";
        return false;
    }
    // This catches a 200 whose body was empty or a single byte.
    if (out.rate <= 0 || out.samples.empty()) {
        error = "The voice service sent no sound.";
        return false;
    }
    return true;
}

std::string ServiceErrorText(int status, std::string_view body)
{
    std::string detail;
    json::Value v;
    if (json::Parse(body, v)) {
        // The first name that gives a text wins. An object without a message lets the search go
        // on, but a string ends it even when empty, and the raw body is then used.
        for (const char* name : {"error", "detail", "message"}) {
            const json::Value* m = v.type == json::TypeObject ? v.Find(name) : nullptr;
            if (!m) continue;
            if (m->type == json::TypeString) {
                detail = m->text;
                break;
            }
            if (m->type == json::TypeObject) {
                detail = m->GetString("message");
                if (!detail.empty()) break;
            }
        }
    }
    if (detail.empty()) {
        // If a two-byte character lies at bytes 199 and 200, the cut moves back to 199 and leaves
        // the whole character out.
        size_t cut = std::min<size_t>(body.size(), 200);
        // Back to the start of a character the cut fell inside.
        if (cut < body.size())
            while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) cut--;
        detail = Trim(body.substr(0, cut));
    }
    std::string text;
    if (status == 401 || status == 403) text = "The key wasn't accepted (check it, and that the account can use speech)";
    else if (status == 429) text = "The account is over its limit or out of credit";
    else if (status == 0) text = "No reply";
    else {
        text = "The voice service said ";
        text += std::to_string(status);
    }
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return text;
}

} // namespace qv::tts
