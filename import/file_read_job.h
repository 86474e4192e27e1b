// A file from outside read and taken apart on a thread of its own, so that
// the window goes on drawing while a school-sized file is read. One at a
// time: the work runs on the thread and hands back what is to be done with
// its result, which Poll does on the window's thread.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qv {

class FileReadJob {
public:
    using Apply = std::function<void()>;
    // The work may look at stop between its steps and give up early.
    using Work = std::function<Apply(const std::atomic<bool>& stop)>;

    FileReadJob() = default;
    ~FileReadJob() { Stop(); }
    FileReadJob(const FileReadJob&) = delete;
    FileReadJob& operator=(const FileReadJob&) = delete;

    // Starts the work, status saying what is read ("Reading pupils.csv...");
    // wake is called from the thread when it is done. Work that runs out of
    // memory gives refused the sentence that says so, on the window's
    // thread. False, and nothing started, while another read is under way.
    // When no thread can be made, the work runs here and now.
    bool Start(std::string status, Work work, std::function<void(const std::string&)> refused,
               std::function<void()> wake = {});
    // Window's thread, every frame: a finished read's result applied, once.
    void Poll();
    // Drops the result of a read under way and waits for its thread, which
    // stops at its next step.
    void Stop();

    bool Busy() const { return busy_; }
    // The work itself is still running (not just waiting for Poll).
    bool Reading() const { return busy_ && !done_; }
    const std::string& Status() const { return status_; }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::mutex lock_; // guards result_
    Apply result_;
    bool busy_ = false;
    std::string status_;
};

// The sentence for an import asked for while another file is being read.
inline constexpr const char* kStillReading = "Another file is still being read: wait for it to finish, then try again.";

} // namespace qv
