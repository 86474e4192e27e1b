/*
 * Finds the user's run files and answers, from values passed in, which tutorial menu items can be
 * chosen and what their tooltips say. Nothing is kept between calls: the folder is read anew each
 * time, and the two menu functions depend on their arguments alone. ListVideoTutorials takes its
 * files from here too, so a change of filter or order shows in both lists.
 */
#include "tutorial/tutorials_menu.h"

#include <algorithm>

namespace qv::tutorial {

std::vector<UserRun> ListUserRuns(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Has its own error code, so that a file whose type can't be read is skipped without
        // ending the loop, which stops on ec.
        std::error_code kind;
        if (it->path().extension().u8string() == u8".run" && it->is_regular_file(kind))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<UserRun> out;
    for (const std::filesystem::path& file : files) {
        std::u8string stem = file.stem().u8string(), whole = file.u8string();
        out.push_back({std::string(stem.begin(), stem.end()), std::string(whole.begin(), whole.end())});
    }
    return out;
}

// A playing run or a follow-along blocks every item. Recording leaves Run and PlayFile open, and a
// video being made blocks only Watch and MakeVideo.
bool MenuItemEnabled(MenuItem item, const MenuState& s)
{
    bool free = !s.playing && !s.following;
    switch (item) {
    case MenuItem::Run: return free;
    case MenuItem::Watch:
    case MenuItem::MakeVideo: return free && !s.recording && !s.makingVideo;
    case MenuItem::Record: return free && !s.recording;
    case MenuItem::PlayFile: return free && !s.signedIn;
    }
    return false;
}

const char* MenuItemTooltip(MenuItem item, bool signedIn)
{
    const char* ownWindow =
        "Opens a window of its own in the demonstration school to show it: your work here stays as it is.";
    switch (item) {
    case MenuItem::Run: return signedIn ? ownWindow : nullptr;
    case MenuItem::Watch:
        return signedIn ? ownWindow
                        : "An AI works the program to show you a tutorial, with your own AI account. What it does is "
                          "saved as a run.";
    case MenuItem::Record:
        return signedIn ? "Records in a window of its own, in the demonstration school (the run is saved; nothing else "
                          "is kept)."
                        : "Records what you do as a tutorial, control by control, with captions you add as you go.";
    case MenuItem::PlayFile: return nullptr;
    case MenuItem::MakeVideo:
        return signedIn ? "Makes it in a window of its own, in the demonstration school."
                        : "Makes an MP4 of a tutorial, with subtitles and chapters, at a size of your choosing.";
    }
    return nullptr;
}

} // namespace qv::tutorial
