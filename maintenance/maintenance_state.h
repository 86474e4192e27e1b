// Help, updates, crash-report and icon-download state held by the
// application object.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/help_pages.h"
#include "maintenance/wake_handle.h"
#include "platform/http_cancel_group.h"

namespace qv {

// The Help window: what it shows, where it has been, the search.
struct HelpState {
    bool open = false;
    bool focus = false;  // bring it to the front at its next drawing
    bool scroll = false; // scroll the page to its top at its next drawing
    std::vector<int32_t> history; // page indexes, oldest first
    int32_t position = 0;         // the page shown: history[position]
    std::string pendingAnchor;    // the heading to scroll to
    bool contentsUnfolded = false; // a narrow window shows the contents in place of the page
    std::array<char, 128> query{};
    std::string searchedQuery;    // what results belong to
    std::vector<help::SearchResult> results;
    std::vector<help::Page> pages; // parsed on first use, in contents order
};
// The reports found at start-up, the popup that offers them, the upload.
struct CrashReportsState {
    bool scanned = false;     // the folder was looked at in this run
    bool popupWanted = false;
    bool alwaysSend = false;  // the popup's tick box
    bool automatic = true;    // the upload running was started without the popup
    std::vector<std::filesystem::path> pending; // what the popup offers, oldest first
    std::string preview;      // the newest pending report, as it is sent
    int dumpKb = 0;
    std::array<char, 1024> comment{};
    // -1 while an upload runs, then the number the server accepted.
    std::shared_ptr<std::atomic<int>> uploadStatus;
    WakeHandle wake;          // switched off at shut-down
    platform::HttpCancelGroup uploads; // every upload's request, ended at shut-down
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
