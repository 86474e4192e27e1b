// The update check and download, on one worker thread at a time. The
// user-interface thread starts work and reads the state every frame; the
// worker reports through SetState and wakes the main loop.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "maintenance/update_info.h"
#include "maintenance/wake_handle.h"
#include "platform/http.h"

namespace qv {


class Updater {
public:
    using Release = UpdateRelease;
    enum State : int { NotChecked = 0, Checking = 1, UpToDate = 2, Available = 3, Downloading = 4, Downloaded = 5, Failed = 6 };

    Updater() = default;
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // The release site, ending in "/" (QV_UPDATE_URL replaces the built-in one).
    static std::string BaseUrl();
    // The verification key: the built-in one, else QV_UPDATE_KEY, else empty.
    static std::string Key();
    // The folder "updates" in the local data folder, and a release's file there.
    static std::filesystem::path UpdatesFolder();
    static std::filesystem::path ReleaseFile(const std::string& version);

    // Refused while checking or downloading, or without an address or key.
    bool StartCheck(const WakeHandle& wake, const platform::HttpProxy& proxy);
    // Only from Available.
    bool StartDownload(const WakeHandle& wake, const platform::HttpProxy& proxy);
    // Ends the check or download under way at once, even one whose server
    // has gone quiet; the thread then reports and ends.
    void Stop();

    Release GetRelease() const;
    std::string Message() const;
    std::filesystem::path DownloadedFile() const;
    void SetState(State next, std::string text);

    static std::string FetchError(const platform::HttpClientResult& result, const std::string& what);
    // Empty when the new file's code signature is acceptable beside this
    // program's own; otherwise the sentence refusing it.
    static std::string CheckSigner(const std::filesystem::path& file);

    std::thread thread;
    std::atomic<int> state{NotChecked};
    std::atomic<bool> stop{false};
    std::atomic<bool> changed{false};
    std::atomic<int64_t> downloaded{0};
    std::atomic<int64_t> total{1};
    mutable std::mutex lock; // guards release, message and downloadedFile
    Release release;
    std::string message;
    std::filesystem::path downloadedFile;
    WakeHandle wake; // the window, until the program shuts down
    // The whole check, both requests: a site that answers a byte at a time
    // is never quiet long enough for a request's time-out.
    int checkDeadlineMs = 60000;

private:
    void Check(platform::HttpProxy proxy);
    void RunDownload(platform::HttpProxy proxy);
    // Sends a request that Stop can end, sharing its cancel handle meanwhile.
    platform::HttpClientResult Send(platform::HttpClientRequest request);

    std::shared_ptr<platform::HttpCancel> cancel_; // the request in flight, under lock
};

// Whether a file's length is size and its SHA-256 the lower-case digest,
// read 64 KiB at a time.
bool FileMatches(const std::filesystem::path& file, int64_t size, const std::string& sha256);

} // namespace qv
