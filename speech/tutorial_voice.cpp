/*
 * Turns plain lists and settings into what a spoken tutorial needs: a voice id, a speed, the
 * captions to speak, menu sections and ready sentences. The functions keep no state between calls,
 * and the order of the voices passed in matters: it decides which voice a hint finds and where one
 * menu group ends and the next begins. Voice ids are taken apart by ParseVoiceId, so the rules
 * here follow the engine that an id names.
 */
#include "speech/tutorial_voice.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/text.h"
#include "speech/computer_voices.h"

namespace qv::tts {

std::string ChooseTutorialVoice(const std::string& choice, const std::string& hint, const std::vector<Voice>& voices)
{
    if (!choice.empty()) {
        for (const Voice& v : voices)
            if (v.id == choice) return choice;
        // An offline or cloud voice is tried even when it isn't listed; a
        // computer voice that isn't installed falls back to the default one.
        return ParseVoiceId(choice).engine != Engine::Computer ? choice : std::string();
    }
    // The hint counts only when no choice was made. The first voice in list order wins, by a part
    // of its name or by its whole language code, both in any case: "en-gb" finds an en-GB voice,
    // while "en" doesn't match that code.
    if (hint.empty()) return {};
    const std::string h = ToLower(hint);
    for (const Voice& v : voices)
        if (ToLower(v.name).find(h) != std::string::npos || ToLower(v.language) == h) return v.id;
    return {};
}

double TutorialVoiceSpeed(int percent, double runSpeed)
{
    // 150 percent at run speed 1.5 gives 2.25, which is held to 2; 50 percent at 0.5 gives 0.25,
    // which is raised to 0.5.
    return std::clamp(percent / 100.0 * runSpeed, 0.5, 2.0);
}

std::vector<std::string> DistinctCaptions(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& t : texts)
        if (!t.empty() && seen.insert(t).second) out.push_back(t);
    return out;
}

std::string VoiceMenuGroupOf(const std::string& voiceId)
{
    const VoiceId id = ParseVoiceId(voiceId);
    if (id.engine == Engine::Computer) return "Windows";
    if (IsOffline(id.engine)) return "Downloaded";
    return id.account;
}

std::vector<VoiceMenuGroup> VoiceMenuGroups(const std::vector<Voice>& voices)
{
    std::vector<VoiceMenuGroup> groups;
    size_t i = 0;
    // Only neighbours are joined, so a list ordered A, A, B, A gives three groups, the last with
    // A's label again. Each group is a range of indexes into voices, so it holds only while that
    // list keeps its order.
    while (i < voices.size()) {
        const std::string group = VoiceMenuGroupOf(voices[i].id);
        size_t n = 1;
        while (i + n < voices.size() && VoiceMenuGroupOf(voices[i + n].id) == group) n++;
        VoiceMenuGroup g;
        g.first = i;
        g.count = n;
        // The computer's own voices are "Windows" only where they are Windows'.
        const std::string shown = group == "Windows" ? platform::ComputerVoicesName() : group;
        // Twelve voices stay in the menu itself under their label; thirteen become a submenu
        // labelled like "School (13 voices)". A short Windows group gets a label but no heading.
        if (n > 12) {
            g.submenu = true;
            g.label = shown + " (" + std::to_string(n) + " voices)";
        } else {
            g.heading = group != "Windows";
            g.label = shown;
        }
        groups.push_back(std::move(g));
        i += n;
    }
    return groups;
}

std::string VoiceListText(const std::vector<Voice>& voices)
{
    if (voices.empty()) return "No voices are installed.";
    std::string text;
    for (const Voice& v : voices) {
        text += v.name;
        if (!v.language.empty()) {
            text += " (";
            text += v.language;
            text += ')';
        }
        text += '\t';
        text += v.id;
        text += '\n';
    }
    return text;
}

std::string SaidText(const Clip& clip)
{
    char text[64];
    std::snprintf(text, sizeof text, "Said (%.1f s).", clip.Seconds());
    return text;
}

std::string EndSentence(std::string text)
{
    if (!text.ends_with('.') && !text.ends_with('?')) text += '.';
    return text;
}

} // namespace qv::tts
