// What the computer's voices share on both targets.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "speech/computer_voices.h"

namespace qv::platform {

// Each word takes a slot of 0.32 seconds divided by the speed: 7056 samples at speed 1, 3528 at
// speed 2.
bool TestTones(const std::string& text, double speed, tts::Clip& out)
{
    out.rate = kComputerVoiceRate;
    // Speeds below 0.5 (or none at all) count as 0.5.
    const auto slot = static_cast<size_t>(kComputerVoiceRate * 0.32 / (speed >= 0.5 ? speed : 0.5));
    const double pi = std::acos(-1.0);
    int word = 0;
    bool inWord = false;
    for (char c : text) {
        const bool wordChar = c != ' ' && c != '\n'; // tabs and CRs count as letters
        if (wordChar && !inWord) {
            // The pitch climbs 440, 500, 560, 620, 680 and starts again at the sixth word, so
            // neighbouring words differ.
            const double hertz = 440 + 60 * (word % 5);
            const size_t first = out.samples.size();
            out.samples.resize(first + slot, 0);
            // The tone fills the first 70% of the slot; the zeros from resize stay as the gap
            // before the next word.
            for (size_t j = 0; j < slot && static_cast<double>(j) < 0.7 * static_cast<double>(slot); j++)
                out.samples[first + j] = static_cast<int16_t>(9000 * std::sin(2 * pi * hertz * static_cast<double>(j) / kComputerVoiceRate));
            word++;
        }
        inWord = wordChar;
    }
    return !out.samples.empty();
}

bool SpeakTestTones(const std::string& text, double speed, tts::Clip& out, std::string& error)
{
    // TestTones appends, so anything already in out has to go first.
    out = tts::Clip{};
    if (TestTones(text, speed, out))
        return true;
    out = tts::Clip{};
    error = "nothing to say";
    return false;
}

SapiVoice TestTonesVoice() { return {"test:tones", "Test tones", "en-GB"}; }

void AddVoice(std::vector<SapiVoice>& voices, SapiVoice voice, char separator)
{
    // Without a separator in the id, rfind gives npos, and adding 1 wraps to 0, so the whole id
    // becomes the name. This comes before the check for duplicates, which compares names.
    if (voice.name.empty())
        voice.name = voice.id.substr(voice.id.rfind(separator) + 1);
    const bool named = std::any_of(voices.begin(), voices.end(), [&](const SapiVoice& v) { return v.name == voice.name; });
    if (!voice.id.empty() && !named)
        voices.push_back(std::move(voice));
}

bool TestTonesWanted()
{
    const char* value = std::getenv("QV_TEST_VOICE");
    return value != nullptr && value[0] == '1' && std::strlen(value) < 8;
}

int SapiRate(double speed)
{
    // Written this way round, the test also catches a speed that is not a number.
    if (!(speed > 0))
        return 0;
    // Speed 3 gives 10, 2 gives 6 (from 6.3) and 0.5 gives -6.
    return static_cast<int>(std::clamp(std::round(10 * std::log(speed) / std::log(3.0)), -10.0, 10.0));
}

} // namespace qv::platform
