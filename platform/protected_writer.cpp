/*
 * Writes sealed files on one background thread, started by the first Write that gets one. Write
 * puts a job on queue_, Run takes jobs from the front and passes them to WriteProtectedFile, and
 * changed_ wakes both the thread and those in Wait. Everything the threads share is guarded by
 * lock_, which Run lets go while it seals and writes, so callers can queue more meanwhile.
 */
#include "platform/protected_writer.h"

#include <system_error>

#include "platform/protect.h"

namespace qv::platform {

ProtectedFileWriter::~ProtectedFileWriter()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
        // Were held_ left true with jobs queued, neither half of Run's wait condition could come
        // true and the join would never end.
        held_ = false; // nothing queued is left behind
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ProtectedFileWriter::Wipe(Job& job)
{
    WipeBytes(job.text);
    WipeBytes(job.entropy);
}

void ProtectedFileWriter::Write(std::filesystem::path path, std::string entropy, std::string text)
{
    Job job{std::move(path), std::move(entropy), std::move(text)};
    std::unique_lock<std::mutex> hold(lock_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Let go before the slow write, so other callers aren't blocked; the failure count
            // needs the lock again.
            hold.unlock();
            bool ok = WriteProtectedFile(job.path, job.entropy, job.text);
            Wipe(job);
            if (!ok) {
                std::lock_guard<std::mutex> again(lock_);
                failures_++;
            }
            return;
        }
    }
    // A job Run has already taken is no longer in queue_, so it still finishes before the new one.
    // With A and B waiting, another write of A leaves B, then A.
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->path == job.path) {
            Wipe(*it);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    queue_.push_back(std::move(job));
    hold.unlock();
    changed_.notify_all();
}

void ProtectedFileWriter::Run()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return (!queue_.empty() && !held_) || (stop_ && queue_.empty()); });
        if (queue_.empty())
            return; // stopping, and everything is written
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock as the pop, so Wait never sees an empty queue while this job
        // is still in hand.
        writing_++;
        hold.unlock();
        bool ok = WriteProtectedFile(job.path, job.entropy, job.text);
        Wipe(job);
        std::function<void()> call;
        hold.lock();
        if (!ok) {
            failures_++;
            call = onFailure_;
        }
        if (call) { // before the write counts as done, so whoever waits finds it called
            // Unlocked so the callback may use TakeFailures or Waiting. It must not call Wait,
            // which would wait for this very write.
            hold.unlock();
            call();
            hold.lock();
        }
        writing_--;
        changed_.notify_all();
    }
}

void ProtectedFileWriter::Wait()
{
    std::unique_lock<std::mutex> hold(lock_);
    if (!queue_.empty()) {
        held_ = false;
        changed_.notify_all();
    }
    changed_.wait(hold, [this] { return queue_.empty() && writing_ == 0; });
}

int ProtectedFileWriter::TakeFailures()
{
    std::lock_guard<std::mutex> hold(lock_);
    int n = failures_;
    failures_ = 0;
    return n;
}

int ProtectedFileWriter::Waiting()
{
    std::lock_guard<std::mutex> hold(lock_);
    return int(queue_.size()) + writing_;
}

void ProtectedFileWriter::SetOnFailure(std::function<void()> call)
{
    std::lock_guard<std::mutex> hold(lock_);
    onFailure_ = std::move(call);
}

void ProtectedFileWriter::Hold(bool held)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        held_ = held;
    }
    changed_.notify_all();
}

} // namespace qv::platform
