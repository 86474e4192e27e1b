// The Make a video window: a tutorial, its size, frame rate, captions and
// voice, and where the video goes; its button runs tutorial.video.
#include "app/app.h"

#include <algorithm>
#include <cmath>

#include "core/widgets.h"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "platform/file_dialogs.h"
#include "platform/folders.h"
#include "tutorial/video.h"

namespace qv {

namespace {

// The label is what the list shows and the key is what goes into the command's arguments. The form
// stores only an index into these arrays, so reordering one changes what a stored index means.
struct Choice {
    const char* label;
    const char* key;
};
constexpr Choice kSizes[] = {{"720p (1280 x 720)", "720p"}, {"1080p (1920 x 1080)", "1080p"},
    {"1440p (2560 x 1440)", "1440p"}, {"4K (3840 x 2160)", "4k"}, {"Square (1080 x 1080)", "square"},
    {"Vertical (1080 x 1920)", "vertical"}};
constexpr Choice kFrames[] = {{"30 a second", "30"}, {"60 a second", "60"}};
constexpr Choice kCaptions[] = {{"In the picture, and subtitle files", "both"}, {"In the picture only", "burn"},
    {"Subtitle files only", "file"}, {"None", "none"}};

// The array's length comes from its type, so an index outside it is pulled back before use: for
// kFrames, where N is 2, an index of 7 becomes 1. The clamp runs whether or not the list is open,
// which is what keeps the later kSizes[f.size] and similar lookups in bounds.
template <size_t N> void ChoiceCombo(const char* id, const Choice (&choices)[N], int& index)
{
    index = std::clamp(index, 0, static_cast<int>(N) - 1);
    if (ui::BeginCombo(id, choices[index].label)) {
        for (int i = 0; i < static_cast<int>(N); i++)
            if (ImGui::Selectable(choices[i].label, i == index))
                index = i;
        ImGui::EndCombo();
    }
}

// In C++20 u8string() gives char8_t text, which doesn't convert to std::string by itself, so the
// bytes are copied across unchanged. Going back to a path, the code builds a std::u8string from
// the bytes, so they are read as UTF-8 whatever the system's code page.
std::string Utf8(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

// Draws the form and acts on it in the same pass. The title bar's close button, Cancel, Escape and
// a successful run all clear the local open, which is written back to the form at the end.
void App::DrawMakeVideoWindow()
{
    MakeVideoForm& f = makeVideoForm;
    // Clearing placed makes the next opening run the first-time block again. The choices
    // themselves, such as size and voice, aren't touched here.
    if (!f.open) {
        f.placed = false;
        f.escapeTaken = false;
        return;
    }
    const float scale = host ? host->DpiScale() : 1.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float w = ui::ButtonWidth("Make the video", scale * 90);
    ImGuiViewport* vp = ImGui::GetMainViewport();
    if (!f.placed) {
        // Each opening suggests a free name again, so one video never replaces the last.
        f.file.clear();
        // Agreement to replace files lasts for one opening only; kept longer, it could let a later
        // video replace a file without a question.
        f.agreed.clear();
        f.refusal.clear();
        ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        // Takes 560 scaled units or 95% of the viewport, whichever is less: at scale 1 in a
        // viewport 500 wide that is 475. A height of 0 fits the contents.
        ImGui::SetNextWindowSize(ImVec2(std::min(scale * 560, 0.95f * vp->Size.x), 0), ImGuiCond_Always);
        f.placed = true;
    }
    // The window can't get narrower than its two equal buttons side by side, with padding and a
    // scroll bar, even where a large font makes them wider than the 420 units.
    const float least = std::max(scale * 420,
        2 * style.WindowPadding.x + style.ScrollbarSize + 2 * w + style.ItemSpacing.x);
    ImGui::SetNextWindowSizeConstraints(ImVec2(least, 0), ImVec2(FLT_MAX, FLT_MAX));
    bool open = true;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse
        | ImGuiWindowFlags_AlwaysAutoResize;
    // The text after ### alone makes the window's identity, so the title can be reworded freely.
    // End is needed even when Begin returns false, and a close made on that frame must still be
    // stored.
    if (!ImGui::Begin("Make a video###tutorialvideo", &open, flags)) {
        ImGui::End();
        f.open = open;
        return;
    }
    const std::vector<tutorial::VideoTutorial> list = tutorial::ListVideoTutorials();
    // The list is fetched anew each frame and may have shrunk since the index was stored. For an
    // empty list the index is 0 but points at nothing, so each use of list[...] must come behind
    // an empty() test.
    f.tutorialIndex = list.empty() ? 0 : std::clamp(f.tutorialIndex, 0, static_cast<int>(list.size()) - 1);
    const std::vector<tts::Voice>& voiceList = TutorialVoices();
    // 0 follows the tutorials' setting, 1 is no voice, and from 2 up it is voiceList[voice - 2].
    // With three voices the highest value is 4, which is voiceList[2]; with none it is 1.
    f.voice = std::clamp(f.voice, 0, static_cast<int>(voiceList.size()) + 1);

    const float column = std::ceil(ImGui::CalcTextSize("Captions").x) + 2 * style.ItemSpacing.x;
    const float width = scale * 420;
    // The width set here applies to the next item only, so the control must follow the call
    // directly. The Save as row sets it again to leave room for its button.
    auto row = [&](const char* label) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(column);
        ImGui::SetNextItemWidth(width);
    };
    row("Tutorial");
    if (ui::BeginCombo("##vrun", list.empty() ? "" : list[f.tutorialIndex].title.c_str())) {
        for (int i = 0; i < static_cast<int>(list.size()); i++) {
            // Two tutorials may have the same title; the pushed index keeps their entries apart.
            ImGui::PushID(i);
            if (ImGui::Selectable(list[i].title.c_str(), i == f.tutorialIndex)) {
                f.tutorialIndex = i;
                f.file.clear(); // a new default name
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    row("Size");
    ChoiceCombo("##vsize", kSizes, f.size);
    row("Frames");
    ChoiceCombo("##vfps", kFrames, f.frames);
    row("Captions");
    ChoiceCombo("##vcap", kCaptions, f.captions);
    row("Voice");
    const std::string shown = f.voice == 0 ? std::string("As Help > Tutorials > Voice")
        : f.voice == 1                     ? std::string("No voice")
                                           : voiceList[f.voice - 2].name;
    if (ui::BeginCombo("##vvoice", shown.c_str())) {
        if (ImGui::Selectable("As Help > Tutorials > Voice##0", f.voice == 0))
            f.voice = 0;
        if (ImGui::Selectable("No voice##1", f.voice == 1))
            f.voice = 1;
        for (size_t i = 0; i < voiceList.size(); i++) {
            // The hidden suffix is the value f.voice would take, so voices that share a name still
            // have separate identities.
            const std::string label = voiceList[i].name + "##" + std::to_string(i + 2);
            if (ImGui::Selectable(label.c_str(), f.voice == static_cast<int>(i) + 2))
                f.voice = static_cast<int>(i) + 2;
        }
        ImGui::EndCombo();
    }
    // Decodes f.voice as above, but to an identifier, and only for the licence note; the command
    // is given f.voice itself with the list of identifiers.
    const std::string voiceId = f.voice == 0 ? settings.tutorial_voice
        : f.voice == 1                       ? std::string("off")
                                             : voiceList[f.voice - 2].id;
    const std::string note = tutorial::VoiceLicenceNote(voiceId);
    if (!note.empty()) {
        ImGui::SetCursorPosX(column);
        ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]);
        ImGui::PushTextWrapPos(column + width);
        ImGui::TextWrapped("%s", note.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
    ImGui::SetCursorPosX(column);
    ImGui::Checkbox("Show the cursor and clicks", &f.showPointer);
    ImGui::SetCursorPosX(column);
    ImGui::Checkbox("Title and closing cards", &f.cards);

    // Runs whenever the name is empty, as it is after opening or after another tutorial is picked.
    // With no tutorials there is no title to name it from, so it stays empty and the button stays
    // disabled.
    if (f.file.empty() && !list.empty()) {
        const std::filesystem::path folder = platform::KnownFolderPath(platform::KnownFolder::Videos);
        const std::string name = tutorial::SafeFileName(list[f.tutorialIndex].title) + ".mp4";
        // A video already there is kept: this one gets the next free name.
        f.file = Utf8(tutorial::FreeVideoPath(folder / std::filesystem::path(std::u8string(name.begin(), name.end()))));
    }
    const float dots = ui::ButtonWidth("...");
    row("Save as");
    ImGui::SetNextItemWidth(width - dots - style.ItemSpacing.x);
    ImGui::InputText("##vout", &f.file);
    ImGui::SameLine();
    if (ImGui::Button("...", ImVec2(dots, 0))) {
        const std::string name = Utf8(std::filesystem::path(std::u8string(f.file.begin(), f.file.end())).filename());
        const std::string chosen = platform::SaveFileDialog("Save the video", name, "MP4 video", "mp4");
        if (!chosen.empty()) {
            f.file = chosen;
            f.agreed = {chosen}; // the dialog asked about this file alone
        }
    }
    ImGui::SetItemTooltip("An .mp4 file; or a name without .mp4 for a folder of PNG frames.");

    ImGui::Spacing();
    ImGui::PushTextWrapPos(column + width);
    ImGui::PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]);
    ImGui::TextWrapped("It plays in the demonstration school, at the video's size, a frame at a time. Esc stops.");
    ImGui::PopStyleColor();
    if (!f.refusal.empty()) {
        ImGui::Spacing();
        ImGui::TextWrapped("%s", f.refusal.c_str());
    }
    ImGui::PopTextWrapPos();
    ImGui::Spacing();

    ui::SplitPanes buttons;
    buttons.formWidth = 2 * w + style.ItemSpacing.x;
    buttons.stacked = true;
    buttons.StartForm();
    const bool can = !list.empty() && !f.file.empty() && !signedIn;
    ImGui::BeginDisabled(!can);
    const bool make = ImGui::Button("Make the video", ImVec2(w, 0));
    ImGui::EndDisabled();
    // A disabled button doesn't normally count as hovered, so the flag is needed for the tooltip
    // to explain why it can't be pressed. The test refers to the last item drawn and must stay
    // right after the button.
    if (signedIn && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Videos are made in the demonstration school: sign out and choose Demonstration mode.");
    ImGui::SameLine();
    // Escape that closed a list (the library closes it as the frame starts),
    // the question or the field's editing closes only that.
    const bool escape = ImGui::IsKeyPressed(ImGuiKey_Escape) && !f.escapeTaken;
    if (ImGui::Button("Cancel", ImVec2(w, 0)) || escape)
        open = false;

    // Every file of the video's set that is there is named before it is replaced.
    std::vector<std::string> there;
    // Looks at the disk afresh on each call and leaves what it found in there. One file outside
    // f.agreed is enough for false; no files at all gives true.
    const auto agreed = [&] {
        there.clear();
        for (const std::filesystem::path& file : tutorial::TakenVideoFiles(std::u8string(f.file.begin(), f.file.end())))
            there.push_back(Utf8(file));
        for (const std::string& file : there)
            if (std::find(f.agreed.begin(), f.agreed.end(), file) == f.agreed.end())
                return false;
        return true;
    };
    bool go = false;
    if (make && can) {
        f.refusal.clear();
        if (agreed()) {
            go = true;
        } else {
            // The question keeps its own copy, because there is rebuilt empty on each frame while
            // the popup stays open.
            f.asking = there;
            ImGui::OpenPopup("Replace the video?###vreplace");
        }
    }
    ImGui::SetNextWindowSizeConstraints(ImVec2(scale * 420, 0), ImVec2(scale * 420, FLT_MAX));
    if (ImGui::BeginPopupModal("Replace the video?###vreplace", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        std::vector<std::string> names;
        for (const std::string& file : f.asking)
            names.push_back(Utf8(std::filesystem::path(std::u8string(file.begin(), file.end())).filename()));
        ImGui::PushTextWrapPos(0);
        ImGui::TextWrapped("%s", tutorial::ReplaceQuestion(names).c_str());
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        if (ImGui::Button("Replace", ImVec2(w, 0))) {
            f.agreed = f.asking;
            // Checked again because time passed while the question was open: if another file of
            // the set has appeared, go stays false and nothing is replaced.
            go = agreed();
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(w, 0)) || ImGui::IsKeyPressed(ImGuiKey_Escape))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (go && can) {
        // Both ways to set go have just called agreed(), so there is current and the last value
        // says whether existing files are to be replaced.
        tutorial::VideoChoices c{kSizes[f.size].key, kFrames[f.frames].key, kCaptions[f.captions].key,
            f.showPointer, f.cards, f.file, f.voice, !there.empty()};
        std::vector<std::string> ids;
        for (const tts::Voice& voice : voiceList)
            ids.push_back(voice.id);
        const cmd::Pairs args = tutorial::VideoCommandArgs(c, list[f.tutorialIndex], ids);
        const cmd::Result r = RunCommand("tutorial.video", args);
        if (!r.ok) {
            SetStatus(r.text);
            f.refusal = r.text; // the status line may cut it; here it is whole
        } else {
            open = false;
        }
    }
    // Kept for the next frame's Escape test. If a list is open as frame 10 ends, Escape on frame
    // 11 closes the list but not the window; once a frame ends with nothing open or active, the
    // next press closes the window.
    f.escapeTaken = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)
        || ImGui::IsAnyItemActive();
    ImGui::End();
    f.open = open;
}

} // namespace qv
