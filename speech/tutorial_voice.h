// The tutorial voice's rules: which voice speaks a run, at what speed, which
// captions, how the Voice menu groups the voices, and the sentences of the
// commands and previews.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "speech/clip.h"
#include "speech/voice_id.h"

namespace qv::tts {

// The voice id a run speaks in. choice: the given id or the setting, never
// "off" here; hint: the run's own voice. Empty: the computer's default voice.
std::string ChooseTutorialVoice(const std::string& choice, const std::string& hint, const std::vector<Voice>& voices);
// The setting's percentage times the run's speed, within 0.5..2.
double TutorialVoiceSpeed(int percent, double runSpeed);
// The texts once each, in order of first appearance, empties left out.
std::vector<std::string> DistinctCaptions(const std::vector<std::string>& texts);

// A run of voices of one group in the Voice menu.
struct VoiceMenuGroup {
    std::string label; // the heading, or the submenu's label
    size_t first = 0;
    size_t count = 0;
    bool submenu = false; // above 12 voices
    bool heading = false; // a greyed heading above them
};
std::vector<VoiceMenuGroup> VoiceMenuGroups(const std::vector<Voice>& voices);
// The menu's group of a voice: "Windows" for the computer's, "Downloaded"
// for offline ones, the account for cloud ones.
std::string VoiceMenuGroupOf(const std::string& voiceId);

// "name (lang)\tid\n" a voice, or "No voices are installed."
std::string VoiceListText(const std::vector<Voice>& voices);
// "Said (1.5 s)."
std::string SaidText(const Clip& clip);
// An error phrase as the end of a sentence: a "." added unless it ends in
// "." or "?".
std::string EndSentence(std::string text);

} // namespace qv::tts
