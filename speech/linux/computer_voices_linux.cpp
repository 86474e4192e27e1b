// The computer's voices on Linux: espeak-ng, synthesising synchronously to
// a callback. The library keeps global state (the voice, the rate, the
// callback), and caption workers and previews speak at once, so one lock
// guards every call into it.
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <set>

#include "speech/computer_voices.h"

namespace qv::platform {

namespace {

std::mutex espeakLock;
bool tried = false;
int nativeRate = 0;               // espeak-ng's own rate; 0 when it couldn't start
std::set<std::string> identifiers; // the voices ids may name, so no id reaches a file of its choosing
tts::Clip* collecting = nullptr;   // the clip being spoken into, under the lock
std::string loaded;                // the voice espeak-ng has loaded; "" none

int Collect(short* wav, int count, espeak_EVENT*)
{
    if (wav != nullptr && count > 0 && collecting != nullptr)
        collecting->samples.insert(collecting->samples.end(), wav, wav + count);
    return 0;
}

// The voice table as espeak-ng lists it (no variants, no MBROLA voices).
std::vector<const espeak_VOICE*> ListVoices()
{
    std::vector<const espeak_VOICE*> list;
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (size_t i = 0; voices != nullptr && voices[i] != nullptr; i++)
        list.push_back(voices[i]);
    identifiers.clear();
    for (const espeak_VOICE* v : list)
        if (v->identifier != nullptr)
            identifiers.insert(v->identifier);
    return list;
}

// Under the lock: starts espeak-ng once; false when it can't run here.
bool Start()
{
    if (!tried) {
        tried = true;
        // Without DONT_EXIT the library ends the process when its data is missing.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate > 0) {
            nativeRate = rate;
            ListVoices();
        }
    }
    return nativeRate > 0;
}

// "en-gb" becomes "en-GB": a two-letter second part is the region.
std::string LocaleName(const char* language)
{
    std::string name = language != nullptr ? language : "";
    const size_t dash = name.find('-');
    if (dash != std::string::npos) {
        const size_t end = std::min(name.find('-', dash + 1), name.size());
        if (end - dash == 3 && std::isalpha(static_cast<unsigned char>(name[dash + 1]))
            && std::isalpha(static_cast<unsigned char>(name[dash + 2]))) {
            name[dash + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dash + 1])));
            name[dash + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dash + 2])));
        }
    }
    return name;
}

// SAPI's rate r as espeak-ng's words a minute: rate 10 is about three times
// normal speed, as on Windows.
int WordsPerMinute(int rate)
{
    const double wpm = 175.0 * std::pow(3.0, rate / 10.0);
    return static_cast<int>(std::clamp(std::round(wpm), 80.0, 450.0));
}

} // namespace

std::string ComputerVoicesName() { return "This computer"; }

std::vector<SapiVoice> SapiVoices()
{
    std::vector<SapiVoice> out;
    if (TestTonesWanted())
        out.push_back(TestTonesVoice());
    std::lock_guard lock(espeakLock);
    if (!Start())
        return out;
    for (const espeak_VOICE* v : ListVoices()) {
        SapiVoice voice;
        voice.id = v->identifier != nullptr ? v->identifier : "";
        voice.name = v->name != nullptr ? v->name : "";
        std::replace(voice.name.begin(), voice.name.end(), '_', ' ');
        // The languages are priority bytes each followed by a text; the first counts.
        if (v->languages != nullptr && v->languages[0] != 0)
            voice.language = LocaleName(v->languages + 1);
        AddVoice(out, std::move(voice), '/');
    }
    return out;
}

bool SapiSpeak(const std::string& text, const std::string& voice, double speed, tts::Clip& out, std::string& error)
{
    if (voice == TestTonesVoice().id)
        return SpeakTestTones(text, speed, out, error);
    out = tts::Clip{};
    std::lock_guard lock(espeakLock);
    if (!Start()) {
        error = "This computer's speech (espeak-ng) isn't available";
        return false;
    }
    // An empty id, or one no voice has, speaks in the default voice. Loading
    // a voice reads its files, so the one already loaded is kept.
    const std::string wanted = identifiers.count(voice) != 0 ? voice : ESPEAKNG_DEFAULT_VOICE;
    if (wanted != loaded) {
        loaded.clear();
        if (espeak_SetVoiceByName(wanted.c_str()) == EE_OK || espeak_SetVoiceByName(ESPEAKNG_DEFAULT_VOICE) == EE_OK)
            loaded = wanted;
    }
    if (loaded.empty()) {
        error = "the voice couldn't be set up";
        return false;
    }
    espeak_SetParameter(espeakRATE, WordsPerMinute(SapiRate(speed)), 0);
    espeak_SetSynthCallback(Collect); // set each time: anything else in the process may have set its own
    out.rate = nativeRate;
    collecting = &out;
    // Plain UTF-8 text: without the markup flag nothing in it is read as markup.
    const espeak_ERROR said = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
        espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    collecting = nullptr;
    if (said != EE_OK) {
        out = tts::Clip{};
        error = "the voice couldn't say it (is espeak-ng installed?)";
        return false;
    }
    // A text with nothing to say still gives a few samples of silence.
    if (std::all_of(out.samples.begin(), out.samples.end(), [](int16_t v) { return v == 0; })) {
        out = tts::Clip{};
        error = "the voice said nothing";
        return false;
    }
    if (out.rate != kComputerVoiceRate)
        out = tts::Resample(out, kComputerVoiceRate);
    return true;
}

} // namespace qv::platform
