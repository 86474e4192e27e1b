// Help, updates, crash-report and icon-download state held by the
// application object.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maintenance/help_pages.h"

namespace qv {

// The Help window: what it shows, where it has been, the search.
struct HelpState {
    bool open = false;
    bool focus = false;  // bring it to the front at its next drawing
    bool scroll = false; // scroll the page to its top at its next drawing
    std::vector<int32_t> history; // page indexes, oldest first
    int32_t position = 0;         // the page shown: history[position]
    std::string pendingAnchor;    // the heading to scroll to
    std::array<char, 128> query{};
    std::string searchedQuery;    // what results belong to
    std::vector<help::SearchResult> results;
    std::vector<help::Page> pages; // parsed on first use, in contents order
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
