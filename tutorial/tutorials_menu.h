// What Help > Tutorials lists and allows, apart from the App: the user's own
// run files, which items can be chosen now, and what their tooltips say.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qv::tutorial {

struct UserRun {
    std::string label; // the file's name without ".run"
    std::string path;  // UTF-8, whole
};

// The files of folder whose extension is exactly ".run" (not ".RUN", not
// ".run.txt"), in name order as the folder lists them on Windows. A missing
// folder lists nothing; a listing that fails part-way keeps what it found.
std::vector<UserRun> ListUserRuns(const std::filesystem::path& folder);

enum class MenuItem { Run, Watch, Record, PlayFile, MakeVideo };

struct MenuState {
    bool signedIn = false; // to a school, not the demonstration school
    bool playing = false;  // a run plays
    bool following = false;
    bool recording = false;
    bool makingVideo = false;
};

bool MenuItemEnabled(MenuItem item, const MenuState& state);
// Null when the item has none.
const char* MenuItemTooltip(MenuItem item, bool signedIn);

} // namespace qv::tutorial
