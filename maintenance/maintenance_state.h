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
// The icon set download, beside its downloader.
struct IconsDownloadState {
    bool asked = false;  // the running or last download was the user's menu choice
    std::string message; // the last finished download's, for the View menu
};
// The statement banks download, beside its downloader.
struct BanksDownloadState {
    bool asked = false;  // the check in progress or last finished was asked for
    std::string message; // the last finished check's, shown in the Banks pane
};

} // namespace qv
