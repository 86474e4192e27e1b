// Help > Tutorials > Voice: who speaks the tutorials' captions, and how fast.
#include "app/app.h"

#include "core/widgets.h"
#include "imgui.h"
#include "speech/tutorial_voice.h"

namespace qv {

// Draws the menu and saves each choice as soon as it's made. Picking a listed voice also plays a
// short preview through StartSay.
void App::DrawVoiceMenu()
{
    if (!ImGui::BeginMenu("Voice")) return;
    // A reference into the settings with three kinds of value: "off" for silence, empty for the
    // tutorial's own voice, otherwise a voice's id.
    std::string& chosen = settings.tutorial_voice;
    if (ui::IconMenuItem(nullptr, "No voice", nullptr, chosen == "off")) {
        chosen = "off";
        SaveSettings();
    }
    ui::Tooltip("Captions are shown but not spoken.");
    if (ui::IconMenuItem(nullptr, "The tutorial's own voice", nullptr, chosen.empty())) {
        chosen.clear();
        SaveSettings();
    }
    ui::Tooltip("The voice the tutorial asks for, or this computer's default voice.");

    // A copy: choosing a voice may rebuild the list.
    const std::vector<tts::Voice> list = TutorialVoices();
    // Groups are ranges of positions in list, not copies: first 3 and count 2 mean list[3] and
    // list[4]. They fit only the list they were made from.
    for (const tts::VoiceMenuGroup& g : tts::VoiceMenuGroups(list)) {
        ImGui::Separator();
        if (g.submenu) {
            // A closed submenu skips its voices and its EndMenu, which ImGui wants only after a
            // BeginMenu that returned true.
            if (!ImGui::BeginMenu(g.label.c_str())) continue;
        } else if (g.heading) {
            ImGui::TextDisabled("%s", g.label.c_str());
        }
        for (size_t i = g.first; i < g.first + g.count; i++) {
            const tts::Voice& v = list[i];
            std::string label = v.name;
            if (!v.language.empty()) label += "  (" + v.language + ")";
            // ImGui hides what follows ##, so two voices with the same name and language stay
            // separate items.
            label += "##" + v.id;
            if (ui::IconMenuItem(nullptr, label.c_str(), nullptr, chosen == v.id)) {
                chosen = v.id;
                SaveSettings();
                StartSay(v.id, "This is how tutorials will sound.");
            }
            if (!v.group.empty()) ui::Tooltip(v.group.c_str());
        }
        if (g.submenu) ImGui::EndMenu();
    }
    if (list.empty()) ImGui::TextDisabled("This computer has no voices installed.");

    ImGui::Separator();
    if (ui::IconMenuItem(nullptr, "More voices...", nullptr, voices.moreVoicesOpen)) voices.moreVoicesOpen = true;
    ui::Tooltip("Free natural-sounding voices to download (they work without the internet), or your own account "
                "with a voice service.");
    ImGui::Separator();
    struct Speed {
        const char* label;
        int percent;
    };
    // The tick needs an exact match: a setting of 90 ticks none of the three.
    for (const Speed s : {Speed{"Slower", 80}, Speed{"Normal speed", 100}, Speed{"Faster", 125}})
        if (ui::IconMenuItem(nullptr, s.label, nullptr, settings.tutorial_voice_speed == s.percent)) {
            settings.tutorial_voice_speed = s.percent;
            SaveSettings();
        }
    ImGui::EndMenu();
}

} // namespace qv
