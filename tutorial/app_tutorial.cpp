// The controls dump that writes controls.txt for people who write tutorials.
#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
        const char* cut = std::getenv("QV_CUT_LABELS");
        cutLabelsCheck = cut && *cut && std::string(cut) != "0";
    }
    double now = ImGui::GetTime();
    // Beside controls.txt, every control seen with its words cut short while
    // the map was on, in this data folder's runs, for whoever lays windows
    // out (and the window tests).
    auto writeCut = [this] {
        const std::vector<std::string> seen = tutorial::CutLabelsSeen();
        cutLabelsWritten = seen.size();
        const std::filesystem::path file = platform::LocalFolder() / "cut-labels.txt";
        std::string before;
        platform::ReadFile(file, before);
        std::set<std::string> names(seen.begin(), seen.end());
        for (size_t at = 0, end; at < before.size(); at = end + 1) {
            end = std::min(before.find('\n', at), before.size());
            if (end > at)
                names.insert(before.substr(at, end - at));
        }
        std::string cut;
        for (const std::string& name : names)
            cut += name + "\n";
        if (cut != before)
            platform::WriteFileSafely(file, cut);
    };
    auto write = [&writeCut] {
        platform::WriteFileSafely(platform::LocalFolder() / "controls.txt", tutorial::ControlsText());
        writeCut();
    };
    if (controlsEvery > 0) {
        tutorial::StartControlsMap();
        if (now >= controlsNext && !tutorial::Controls().empty()) {
            controlsNext = now + controlsEvery;
            write();
        }
    }
    // Looking for cut words keeps no frame coming that wouldn't anyway: the
    // file is written when the frame before found one more.
    if (cutLabelsCheck) {
        tutorial::StartControlsMap();
        if (tutorial::CutLabelsSeen().size() != cutLabelsWritten)
            writeCut();
    }
    if (controlsCountdown > 0 && now >= controlsDue) {
        if (--controlsCountdown == 0) {
            write();
            // Left on while a run, a recording or follow-along still looks controls up.
            if (!tutorial.playing && !tutorialRecorder.recording && !followAlong.active && controlsEvery <= 0
                && !cutLabelsCheck)
                tutorial::StopControlsMap();
        }
    }
}

} // namespace qv
