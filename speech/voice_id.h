// The speech engines and the voice id, the one text that names any voice of
// any engine (settings, menus, commands and the video maker pass it around):
//   "" or a computer voice's own id       the computer's voices (engine 0)
//   piper:MODEL, kokoro:SPEAKER           offline voices
//   openai:ACCOUNT/VOICE and the like     cloud voices through an account
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::tts {

enum class Engine : int32_t {
    Computer = 0, // the computer's own voices (SAPI on Windows)
    Piper = 1,
    Kokoro = 2,
    OpenAi = 3,
    ElevenLabs = 4,
    Azure = 5,
    Google = 6,
    Polly = 7,
};

inline bool IsOffline(Engine e) { return e == Engine::Piper || e == Engine::Kokoro; }
inline bool IsCloud(Engine e) { return static_cast<int32_t>(e) > 2 && static_cast<int32_t>(e) <= 7; }

// The name shown to the teacher; values outside 1..7 are named like 0.
std::string EngineName(Engine engine);
// The word that begins the engine's voice ids; values outside 1..7 give 0's.
std::string EngineId(Engine engine);
// The engine whose id word the text is, in any ASCII case; false when none.
bool EngineFromId(std::string_view text, Engine& out);

struct VoiceId {
    Engine engine = Engine::Computer;
    std::string account; // cloud engines only: the teacher's account that speaks it
    std::string voice;   // the engine's own name of the voice
};

// Never fails: a text that isn't an engine-prefixed id is a computer voice's id.
VoiceId ParseVoiceId(std::string_view text);

// One voice that can be chosen.
struct Voice {
    std::string id;       // its voice id
    std::string name;     // the name shown
    std::string language; // such as en-GB, or empty
    std::string group;    // shown as the item's tooltip
};

} // namespace qv::tts
