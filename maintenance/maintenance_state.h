// Help, updates, crash-report and icon-download state held by the
// application object.
#pragma once
#include <string>
#include <vector>

namespace qv {

struct HelpState {
    bool open = false;
    std::string page;
    int selected = -1;
};
struct UpdatesWindowState {
    bool open = false;
    bool automatic = true;
    int step = 1;
    int selected = -1;
    int mode = 2;
};
struct CrashReportsState {
    std::vector<std::string> found;
    bool askOnStart = true;
    bool popupOpen = false;
    bool sending = false;
};
struct IconsDownloadState {
    bool downloading = false;
    int done = 0;
    int total = 0;
    std::string message;
    int selected = -1;
};

} // namespace qv
