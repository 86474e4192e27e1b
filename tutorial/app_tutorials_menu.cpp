// Help > Tutorials: the built-in tutorials and the user's own runs, then the
// voice, follow-along, the AI presenter, the recorder and videos. Signed in
// to a school, everything plays in a throw-away window of the demonstration
// school, so the school's reports are never touched.
#include "app/app.h"

#include "core/widgets.h"
#include "imgui.h"
#include "platform/file_dialogs.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/plan.h"
#include "tutorial/tutorials_menu.h"

namespace qv {

void App::DrawTutorialsMenu()
{
    using tutorial::MenuItem;
    tutorial::MenuState state;
    state.signedIn = signedIn;
    state.playing = tutorial.playing;
    state.following = followAlong.active;
    state.recording = tutorialRecorder.recording;
    state.makingVideo = video.making;
    auto item = [&](MenuItem kind, const char* label, bool ticked = false) {
        bool chosen = ui::IconMenuItem(nullptr, label, nullptr, ticked, tutorial::MenuItemEnabled(kind, state));
        ui::Tooltip(tutorial::MenuItemTooltip(kind, signedIn));
        return chosen;
    };

    for (const tutorial::BuiltIn& run : tutorial::BuiltInRuns()) {
        if (!item(MenuItem::Run, run.title.c_str()))
            continue;
        if (signedIn) {
            OpenTutorialWindow("tutorial.play", {{"name", run.name}});
        } else {
            std::string error;
            if (!PlayTutorial(run.text, error))
                SetStatus(error);
        }
    }
    // Read afresh each time the menu opens: runs saved meanwhile show at once.
    std::vector<tutorial::UserRun> runs = tutorial::ListUserRuns(tutorial::TutorialsFolder());
    for (size_t i = 0; i < runs.size(); i++) {
        if (i == 0)
            ImGui::Separator();
        ImGui::PushID(static_cast<int>(i)); // a run may share a built-in one's title
        bool chosen = item(MenuItem::Run, runs[i].label.c_str());
        ImGui::PopID();
        if (!chosen)
            continue;
        if (signedIn)
            OpenTutorialWindow("tutorial.play", {{"file", runs[i].path}});
        else
            RunCommand("tutorial.play", {{"file", runs[i].path}});
    }
    ImGui::Separator();
    DrawVoiceMenu();
    DrawFollowAlongMenu();
    if (item(MenuItem::Watch, "Watch an AI present one...")) {
        if (signedIn)
            OpenTutorialWindow("window.watch_tutorial", {});
        else
            watchTutorial.open = true;
    }

    if (!advancedMenus)
        return;
    ImGui::Separator();
    if (item(MenuItem::Record, "Record a tutorial...", tutorialRecorder.recording)) {
        if (signedIn)
            OpenTutorialWindow("tutorial.record", {});
        else
            RunCommand("tutorial.record", {});
    }
    if (item(MenuItem::PlayFile, "Play a run file...")) {
        std::string path = platform::OpenFileDialog("Play a tutorial", "Tutorial runs", "run");
        if (!path.empty())
            RunCommand("tutorial.play", {{"file", path}});
    }
    if (item(MenuItem::MakeVideo, "Make a video...")) {
        if (signedIn)
            OpenTutorialWindow("window.make_video", {});
        else
            makeVideoForm.open = true;
    }
}

} // namespace qv
