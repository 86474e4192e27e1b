// Downloads and unpacks one offline voice model (and the speech program
// first when it isn't installed) on a thread of its own, checking each
// archive's length and SHA-256 before anything of it is used.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/tar_bz2.h"
#include "platform/http.h"
#include "speech/offline_voices.h"

namespace qv {

class Host;

class VoiceInstaller {
public:
    VoiceInstaller() = default;
    VoiceInstaller(const VoiceInstaller&) = delete;
    VoiceInstaller& operator=(const VoiceInstaller&) = delete;
    // Stops the run and waits for its thread.
    ~VoiceInstaller();

    // False, changing nothing, while a run is under way.
    bool Start(Host* host, const std::filesystem::path& folder, const platform::HttpProxy& proxy,
        const tts::OfflineModel& model);
    // Asks the run to give up, ending a download in flight at once.
    void Stop();

    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false}; // the user interface clears it once it took the message
    std::atomic<bool> ok{false};
    std::atomic<int64_t> done{0};  // bytes downloaded in this run
    std::atomic<int64_t> total{0}; // bytes this run expects
    archive::Progress unpacked;
    std::mutex lock; // guards the three texts and the request's cancel handle
    std::string modelId;
    std::string status;  // the current step; empty when idle
    std::string message; // "The voice is ready." or why not
    Host* host = nullptr;

private:
    bool Fetch(const tts::Download& download, const std::filesystem::path& destination,
        const platform::HttpProxy& proxy, const std::string& what, std::string& error);
    void Run(std::filesystem::path folder, platform::HttpProxy proxy, tts::OfflineModel model);
    void SetStatus(const std::string& text);

    std::shared_ptr<platform::HttpCancel> cancel_; // the download in flight, under lock
};

namespace tts {

// The url of a download, through the mirror named in QV_VOICES_URL when it
// is set: base "https://github.com/k2-fsa/sherpa-onnx/releases/download/".
std::string DownloadUrl(const Download& download);
// Which members of the speech program's archive are unpacked: the program
// and its libraries, nothing else. One rule per platform's archive.
bool WindowsProgramMember(const std::string& path);
bool LinuxProgramMember(const std::string& path);

} // namespace tts

} // namespace qv
