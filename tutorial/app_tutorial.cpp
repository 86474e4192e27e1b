// The controls dump that writes controls.txt for people who write tutorials.
#include "app/app.h"

#include <cstdlib>
#include <string>

#include "imgui.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tutorial/run.h"

namespace qv {

void App::DumpControls()
{
    if (!controlsEveryRead) {
        controlsEveryRead = true;
        const char* every = std::getenv("QV_CONTROLS_EVERY");
        controlsEvery = every ? tutorial::LeadingNumber(every) : 0;
    }
    double now = ImGui::GetTime();
    auto write = [] {
        platform::WriteFileSafely(platform::LocalFolder() / "controls.txt", tutorial::ControlsText());
        // Beside it, every control seen with its words cut short since the
        // map came on, for whoever lays windows out (and the window tests).
        std::string cut;
        for (const std::string& name : tutorial::CutLabelsSeen())
            cut += name + "\n";
        platform::WriteFileSafely(platform::LocalFolder() / "cut-labels.txt", cut);
    };
    if (controlsEvery > 0) {
        tutorial::StartControlsMap();
        if (now >= controlsNext && !tutorial::Controls().empty()) {
            controlsNext = now + controlsEvery;
            write();
        }
    }
    if (controlsCountdown > 0 && now >= controlsDue) {
        if (--controlsCountdown == 0) {
            write();
            // Left on while a run, a recording or follow-along still looks controls up.
            if (!tutorial.playing && !tutorialRecorder.recording && !followAlong.active && controlsEvery <= 0)
                tutorial::StopControlsMap();
        }
    }
}

} // namespace qv
