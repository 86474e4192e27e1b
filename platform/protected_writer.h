// Sealed files written on a thread of their own, so that a large one (the
// copy for working offline runs to tens of megabytes) doesn't hold up the
// window. Each write goes through WriteProtectedFile, so a crash or a kill
// leaves the old file or the new one. Whoever reads such a file, or the
// program before it ends, waits for the writes queued first.
#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qv::platform {

class ProtectedFileWriter {
public:
    ProtectedFileWriter() = default;
    // Finishes every write queued, then ends the thread.
    ~ProtectedFileWriter();
    ProtectedFileWriter(const ProtectedFileWriter&) = delete;
    ProtectedFileWriter& operator=(const ProtectedFileWriter&) = delete;

    // Queues the text to be sealed with the entropy and written to path. A
    // write of the same path still waiting is dropped: every write holds the
    // whole file. When no thread can be made, it is written here and now.
    // The texts are wiped once written or dropped.
    void Write(std::filesystem::path path, std::string entropy, std::string text);
    // Returns once every write queued so far is on disk (or has failed).
    // A hold on writes queued is lifted, so a waiter never waits for ever.
    void Wait();
    // Writes that failed since the last call; any thread.
    int TakeFailures();
    // Writes queued or under way.
    int Waiting();
    // Called on the writer's thread after a write fails, so the window can
    // wake and say so.
    void SetOnFailure(std::function<void()> call);

    // Tests: while held, queued writes wait, as on a slow disk, until
    // released or until someone waits for them.
    void Hold(bool held);

private:
    struct Job {
        std::filesystem::path path;
        std::string entropy;
        std::string text;
    };
    void Run();
    static void Wipe(Job& job);

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    int writing_ = 0;
    int failures_ = 0;
    bool held_ = false;
    bool stop_ = false;
    std::function<void()> onFailure_;
    std::thread thread_;
};

} // namespace qv::platform
