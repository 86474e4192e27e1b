// The computer's own voices: SAPI on Windows, espeak-ng on Linux (one file
// per target in speech/windows/ and speech/linux/), and "test:tones", a
// pseudo-voice that beeps each word so tutorials and videos can be tried on
// a machine without any voice.
#pragma once
#include <string>
#include <vector>

#include "speech/clip.h"

namespace qv::platform {

// Every clip a computer voice speaks is at this rate.
constexpr int32_t kComputerVoiceRate = 22050;

struct SapiVoice {
    std::string id;       // the voice id (engine 0): the system's own name of the voice
    std::string name;     // shown to the teacher
    std::string language; // a locale name such as en-GB, or empty
};

// Every installed voice, each name once, with test:tones first when
// QV_TEST_VOICE switches it on. Never fails: what goes wrong leaves voices out.
std::vector<SapiVoice> SapiVoices();

// Speaks text synchronously into out at 22050 Hz with the voice of that id
// ("" or an id no voice has: the default voice) at speed (1 is normal).
// On failure a lower-case phrase for the caller's sentence goes to error.
// Safe from any thread.
bool SapiSpeak(const std::string& text, const std::string& voice, double speed, tts::Clip& out, std::string& error);

// What engine 0 is called where the program runs: "Windows", or "This
// computer" where the voices aren't Windows'.
std::string ComputerVoicesName();

// The pure parts both targets share (speech/computer_voices.cpp).

// test:tones: a tone a word (runs of anything but spaces and line feeds),
// appended to out; true when out then holds samples.
bool TestTones(const std::string& text, double speed, tts::Clip& out);
// SapiSpeak in test:tones: out holds only the tones, or on a text without
// words nothing, with "nothing to say".
bool SpeakTestTones(const std::string& text, double speed, tts::Clip& out, std::string& error);
// The pseudo-voice's entry, and whether QV_TEST_VOICE switches it on: its
// first character is '1' and it has fewer than 8 characters.
SapiVoice TestTonesVoice();
bool TestTonesWanted();
// Lists a voice, unless it has no id or its name is listed already; an
// empty name becomes the id's last part after separator.
void AddVoice(std::vector<SapiVoice>& voices, SapiVoice voice, char separator);
// The SAPI rate for a speed: 10 ln(speed) / ln 3, rounded, within -10..10;
// 0 for a speed not above 0.
int SapiRate(double speed);

} // namespace qv::platform
