// The tutorial player's arithmetic: pointer travel, typing pace, caption
// holds, key codes and the mouse take-over, apart from the App.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "tutorial/run.h"

namespace qv::tutorial {

// Seconds the pointer takes over distance to a control of that size.
double MoveDuration(double distance, double width, double height);
// The eased share of the way at v (0..1) of the travel.
double Ease(double v);
// The point at e along the bowed curve from (sx, sy) to (ex, ey).
void BowedPoint(double sx, double sy, double ex, double ey, double e, float& x, float& y);
// Steps the typing generator; the delay before the next character.
double NextTypingDelay(uint32_t& seed);
// Bytes of the UTF-8 character at the start of text (never past its end).
size_t Utf8CharLength(std::string_view text);
// Runs of characters other than space, tab and line feed.
int CountWords(std::string_view text);
// How long a caption holds without a voice.
double SilentCaptionHold(std::string_view text);
// The caption panel's note on the voice: "AI-generated voice" while a voice
// other than the computer's own speaks the captions, else empty.
std::string VoiceNote(bool voiceOn, std::string_view voiceId);
// The UI library's key for a chord's key name; ImGuiKey_None when unknown.
int ChordKeyCode(const std::string& key);
// The keys of a chord in the order they go down: modifiers, then the key.
std::vector<int> ChordKeys(const Chord& chord);

// The user's mouse while a run plays: moves within the grace are spent;
// a movement of more than limit pixels within half a second takes over.
struct TakeOver {
    bool anchorOn = false;
    float anchorX = 0, anchorY = 0;
    double anchorTime = 0;
};
bool MouseTakesOver(TakeOver& state, double graceStart, double now, float x, float y, float limit);

// A run read from disk may not run or check this command: it reaches files,
// scripts, macros or plugins. The reason, or "".
std::string UntrustedRefusal(const cmd::Command* command);
// The same rule while an AI presents a tutorial, for every command.
std::string PresentingRefusal(const cmd::Command& command);

// The text of the run asked for: a file when one was given, else a built-in
// run by name or title ("" is the first). False with the user's message.
bool FindRunText(bool fileGiven, const std::string& file, const std::string& name, std::string& text,
    std::string& error);

} // namespace qv::tutorial
