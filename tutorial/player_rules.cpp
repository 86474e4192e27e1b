/*
 * Holds the rules for playing a tutorial: how the pointer moves, how fast text is typed, how long
 * captions stay, which keys a chord presses, when the user's mouse takes over, and which commands
 * are refused. What must last between calls, the typing seed and the mouse anchor, belongs to the
 * caller and is updated through a reference. Refusals are returned as messages, with an empty
 * string meaning no objection.
 */
#include "tutorial/player_rules.h"

#include <algorithm>
#include <cmath>

#include "commands/files_access.h"
#include "imgui.h"
#include "platform/files.h"
#include "speech/voice_id.h"
#include "tutorial/built_in_runs.h"

namespace qv::tutorial {

// The time grows with the logarithm of distance over target size, as in Fitts's law. For 700
// pixels to a 100 by 100 target, log2(8) is 3, which gives 0.25 + 0.48 = 0.73 s. The floor of 8 on
// the size also prevents a division by zero.
double MoveDuration(double distance, double width, double height)
{
    double size = std::max(std::min(width, height), 8.0);
    return std::clamp(0.25 + 0.16 * std::log2(distance / size + 1), 0.15, 1.6);
}

// Takes v from 0 to 1 and slows towards the end: halfway through the time, about 0.78 of the way
// is done.
double Ease(double v)
{
    double e = 1 - std::pow(1 - v, 3) * (1 + 1.5 * v);
    return std::clamp(e, 0.0, 1.0);
}

// A quadratic Bézier curve whose control point is the middle of the line, pushed sideways by 12%
// of its length. From (0, 0) to (100, 0) the control point is (50, 12), and e = 0.5 gives (50, 6).
// e = 0 and e = 1 give exactly the two ends.
void BowedPoint(double sx, double sy, double ex, double ey, double e, float& x, float& y)
{
    double cx = sx + (ex - sx) / 2 + 0.12 * -(ey - sy);
    double cy = sy + (ey - sy) / 2 + 0.12 * (ex - sx);
    double u = 1 - e;
    x = static_cast<float>(u * u * sx + 2 * u * e * cx + e * e * ex);
    y = static_cast<float>(u * u * sy + 2 * u * e * cy + e * e * ey);
}

// Returns 0.05 to 0.099 s and advances seed, so the same starting seed repeats the same rhythm.
// The upper bits are used because the low bits of such a generator repeat quickly.
double NextTypingDelay(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 16) % 50) / 1000.0 + 0.05;
}

// Returns 0 only for empty text. A stray continuation byte counts as 1, so a caller stepping by
// the result still moves on, and a character cut off at the end is limited to the bytes there are.
size_t Utf8CharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t n = 1;
    if (lead >= 0x80) {
        if ((lead & 0xE0) == 0xC0)
            n = 2;
        else if ((lead & 0xF0) == 0xE0)
            n = 3;
        else if ((lead & 0xF8) == 0xF0)
            n = 4;
    }
    return std::min(n, text.size());
}

int CountWords(std::string_view text)
{
    int words = 0;
    bool in = false;
    for (char c : text) {
        bool blank = c == ' ' || c == '\t' || c == '\n';
        if (!blank && !in)
            words++;
        in = !blank;
    }
    return words;
}

std::string VoiceNote(bool voiceOn, std::string_view voiceId)
{
    if (!voiceOn || tts::ParseVoiceId(voiceId).engine == tts::Engine::Computer)
        return "";
    return "AI-generated voice";
}

// Four words would give 1.28 s and are held for 1.4; five get 1.6.
double SilentCaptionHold(std::string_view text)
{
    return std::max(0.32 * CountWords(text), 1.4);
}

// Names must match exactly, including case. The sums rely on ImGui numbering its letters, digits
// and function keys consecutively, so "F5" is ImGuiKey_F1 + 4. atoi gives 0 for text that isn't a
// number, which falls through to ImGuiKey_None.
int ChordKeyCode(const std::string& key)
{
    static const struct {
        const char* name;
        ImGuiKey key;
    } named[] = {{"Enter", ImGuiKey_Enter}, {"Escape", ImGuiKey_Escape}, {"Tab", ImGuiKey_Tab},
        {"Space", ImGuiKey_Space}, {"Backspace", ImGuiKey_Backspace}, {"Delete", ImGuiKey_Delete},
        {"Home", ImGuiKey_Home}, {"End", ImGuiKey_End}, {"PageUp", ImGuiKey_PageUp}, {"PageDown", ImGuiKey_PageDown},
        {"Left", ImGuiKey_LeftArrow}, {"Right", ImGuiKey_RightArrow}, {"Up", ImGuiKey_UpArrow},
        {"Down", ImGuiKey_DownArrow}, {"Insert", ImGuiKey_Insert}, {"'", ImGuiKey_Apostrophe},
        {",", ImGuiKey_Comma}, {"-", ImGuiKey_Minus}, {".", ImGuiKey_Period}, {"/", ImGuiKey_Slash},
        {";", ImGuiKey_Semicolon}, {"=", ImGuiKey_Equal}, {"[", ImGuiKey_LeftBracket}, {"\\", ImGuiKey_Backslash},
        {"]", ImGuiKey_RightBracket}, {"`", ImGuiKey_GraveAccent}, {"+", ImGuiKey_KeypadAdd}};
    for (const auto& n : named)
        if (key == n.name)
            return n.key;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        return ImGuiKey_A + (key[0] - 'A');
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
        return ImGuiKey_0 + (key[0] - '0');
    if (key.size() >= 2 && key[0] == 'F') {
        int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 12)
            return ImGuiKey_F1 + (n - 1);
    }
    return ImGuiKey_None;
}

// Modifiers come first and the key last. An unknown key still adds ImGuiKey_None, so the list is
// never empty.
std::vector<int> ChordKeys(const Chord& chord)
{
    std::vector<int> keys;
    if (chord.ctrl)
        keys.push_back(ImGuiMod_Ctrl);
    if (chord.shift)
        keys.push_back(ImGuiMod_Shift);
    if (chord.alt)
        keys.push_back(ImGuiMod_Alt);
    keys.push_back(ChordKeyCode(chord.key));
    return keys;
}

bool MouseTakesOver(TakeOver& s, double graceStart, double now, float x, float y, float limit)
{
    if (now - graceStart < 2.0)
        return false;
    // The anchor is laid afresh once it is over half a second old, so only quick movement counts.
    // With a limit of 40, a drift of 30 pixels per half second doesn't take over, but 50 pixels
    // within 0.3 s does.
    if (!s.anchorOn || now - s.anchorTime > 0.5) {
        s.anchorOn = true;
        s.anchorX = x;
        s.anchorY = y;
        s.anchorTime = now;
        return false;
    }
    return std::hypot(x - s.anchorX, y - s.anchorY) > limit;
}

std::string UntrustedRefusal(const cmd::Command* command)
{
    // A null command isn't refused here, so an empty answer doesn't prove that the command exists.
    if (!command || !cmd::NeedsFilesAccess(*command))
        return "";
    return command->title + " reaches files, scripts, macros or plugins, so a tutorial from a file can't use it.";
}

std::string PresentingRefusal(const cmd::Command& command)
{
    if (!cmd::NeedsFilesAccess(command))
        return "";
    return command.title + " reaches files, scripts, macros or plugins, so it can't run while an AI presents a "
                           "tutorial.";
}

// A given file takes precedence and name is then ignored. Otherwise name may be a built-in run's
// name or title, and an empty one picks the first run, so the built-in list must not be empty.
bool FindRunText(bool fileGiven, const std::string& file, const std::string& name, std::string& text,
    std::string& error)
{
    if (fileGiven) {
        if (!platform::ReadFile(std::filesystem::path(std::u8string(file.begin(), file.end())), text)) {
            error = "That file couldn't be read.";
            return false;
        }
        return true;
    }
    std::string wanted = name.empty() ? BuiltInRuns().front().name : name;
    const BuiltIn* found = nullptr;
    for (const BuiltIn& b : BuiltInRuns())
        if (b.name == wanted || b.title == wanted)
            found = &b;
    if (!found) {
        error = "There's no built-in tutorial called \"" + wanted + "\": " + BuiltInRunNames() + ".";
        return false;
    }
    text = found->text;
    return true;
}

} // namespace qv::tutorial
