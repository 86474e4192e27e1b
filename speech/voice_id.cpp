/*
 * Translates between engines, their id words and the voice ids built from them. One table serves
 * every direction, and a row's position in it is the engine's number. Unknown engine numbers and
 * unknown prefixes both end up as the computer's engine, so callers need no failure path.
 */
#include "speech/voice_id.h"

#include "core/text.h"
#include "speech/computer_voices.h"

namespace qv::tts {

namespace {

struct EngineWords {
    const char* name;
    const char* id;
};

// Engine 0's name comes from the platform layer: the computer's voices are
// Windows' on Windows and espeak-ng's elsewhere.
constexpr EngineWords kEngines[] = {
    {nullptr, "windows"},
    {"Piper", "piper"},
    {"Kokoro", "kokoro"},
    {"OpenAI", "openai"},
    {"ElevenLabs", "elevenlabs"},
    {"Azure AI Speech", "azure"},
    {"Google Cloud", "google"},
    {"Amazon Polly", "polly"},
};

// Keeps the table lookups in bounds: a number such as 9 or -1, perhaps cast from a stored value,
// reads row 0.
size_t Index(Engine engine)
{
    const auto v = static_cast<int32_t>(engine);
    return v >= 1 && v <= 7 ? static_cast<size_t>(v) : 0;
}

} // namespace

std::string EngineName(Engine engine)
{
    const size_t i = Index(engine);
    // Row 0 has a null name, which must not reach std::string, so the platform is asked instead.
    return i == 0 ? platform::ComputerVoicesName() : kEngines[i].name;
}

std::string EngineId(Engine engine) { return kEngines[Index(engine)].id; }

bool EngineFromId(std::string_view text, Engine& out)
{
    const std::string word = ToLower(std::string(text));
    for (size_t i = 0; i < std::size(kEngines); i++) {
        if (word == kEngines[i].id) {
            out = static_cast<Engine>(i);
            return true;
        }
    }
    return false;
}

VoiceId ParseVoiceId(std::string_view text)
{
    VoiceId id;
    const size_t colon = text.find(':');
    Engine engine = Engine::Computer;
    if (colon == std::string_view::npos || !EngineFromId(text.substr(0, colon), engine) || engine == Engine::Computer) {
        id.voice = std::string(text); // "windows:x", "test:tones", "abc:def" and token ids alike
        return id;
    }
    id.engine = engine;
    const std::string_view rest = text.substr(colon + 1);
    // The last slash splits a cloud id, so an account name may hold slashes itself:
    // "google:My/School/x" gives account "My/School" and voice "x". Offline ids aren't split, and
    // a cloud id with no slash leaves the account empty.
    const size_t slash = IsCloud(engine) ? rest.rfind('/') : std::string_view::npos;
    if (slash == std::string_view::npos) {
        id.voice = std::string(rest);
    } else {
        id.account = std::string(rest.substr(0, slash));
        id.voice = std::string(rest.substr(slash + 1));
    }
    return id;
}

} // namespace qv::tts
