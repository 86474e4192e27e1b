// Brings one downloadable folder (statement banks, dictionaries, layouts,
// icons) up to date with the list its site publishes, on a thread of its
// own: fetches "manifest.json", downloads what is missing or differs,
// checks each file's size and SHA-256, deletes what the list dropped, and
// keeps the list in the folder. The user-interface thread starts a run,
// reads the progress and polls for the one-line outcome.
#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "maintenance/wake_handle.h"
#include "platform/http.h"

namespace qv {


class AssetDownloader {
public:
    struct Result {
        bool done = false;   // a run finished and this outcome wasn't collected
        bool ok = false;     // the folder now matches the published list
        int files = 0;       // files written plus files deleted
        std::string message; // a sentence for the user
        std::string detail;  // the published list's version, when it could be read
    };

    AssetDownloader() = default;
    ~AssetDownloader();
    AssetDownloader(const AssetDownloader&) = delete;
    AssetDownloader& operator=(const AssetDownloader&) = delete;

    // Starts a run unless one is in progress. baseUrl ends in "/"; label is
    // the plural noun the messages use ("statement banks"). The window is woken
    // when the run ends.
    void Start(const WakeHandle& wake, const std::string& baseUrl, const std::filesystem::path& folder,
        const platform::HttpProxy& proxy, const std::string& label);
    // The last run's outcome; a finished one is handed out once.
    Result Poll();
    bool Busy() const { return busy; }
    // Ends the run under way at once, even one whose site has gone quiet;
    // closing the program does it too.
    void Stop();
    // Waits for a stopped run's thread to end: closing does, so no run is
    // still at work while the process ends.
    void Join();

    std::string label;
    // Read at any time for the progress: a run is going, files handled, files to fetch.
    std::atomic<bool> busy{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};

private:
    void Run(std::string baseUrl, std::filesystem::path folder, platform::HttpProxy proxy, std::string label);
    void Finish(Result result);

    WakeHandle wake_;
    std::shared_ptr<platform::HttpCancel> cancel_ = std::make_shared<platform::HttpCancel>(); // this run's
    std::thread thread_;
    std::mutex lock_;
    Result result_;
};

// The base address of a folder's site: the built-in one, replaced by the
// environment variable when it is set and not empty, with a "/" added when
// it doesn't end in one (empty stays empty).
std::string DownloadBase(const std::string& builtIn, const char* environmentVariable);
// Where downloads may come from: "https://" and something after it, or
// plain http to this computer ("http://127.0.0.1:", "http://127.0.0.1/",
// "http://localhost:", "http://localhost/"); case counts.
bool IsAllowedDownloadAddress(const std::string& url);

// The built-in base addresses (build values: QV_BANKS_SITE, QV_ICONS_SITE,
// QV_DICTIONARIES_SITE, QV_LAYOUTS_SITE).
const char* BuiltInBanksSite();
const char* BuiltInDictionariesSite();
const char* BuiltInIconsSite();
const char* BuiltInLayoutsSite();

} // namespace qv
