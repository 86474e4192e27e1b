/*
 * Runs one piece of work on a thread and passes its outcome to whoever polls. The worker stores a
 * closure in result_ under lock_ and then raises done_; Poll sees the flag, joins the thread and
 * runs the closure. The worker never touches busy_ or status_, so these need no lock as long as
 * the other methods are called from one thread.
 */
#include "import/file_read_job.h"

#include <system_error>

#include "core/out_of_memory.h"

namespace qv {

bool FileReadJob::Start(std::string status, Work work, std::function<void(const std::string&)> refused,
                        std::function<void()> wake)
{
    if (busy_)
        return false;
    if (thread_.joinable())
        thread_.join(); // a finished one, already polled
    busy_ = true;
    done_ = false;
    stop_ = false;
    status_ = std::move(status);
    auto body = [this, work = std::move(work), refused = std::move(refused), wake = std::move(wake)] {
        Apply apply;
        std::string message;
        if (!ReadWithinMemory([&] { apply = work(stop_); }, message) && refused)
            apply = [refused, message] { refused(message); };
        {
            std::lock_guard<std::mutex> hold(lock_);
            result_ = std::move(apply);
        }
        // Raised after result_ is stored, so a Poll that sees it finds the result in place.
        done_ = true;
        if (wake)
            wake();
    };
    try {
        // The thread gets a copy, which leaves body whole for the call below when no thread can be
        // made.
        thread_ = std::thread(body);
    } catch (const std::system_error&) {
        body();
    }
    return true;
}

void FileReadJob::Poll()
{
    if (!busy_ || !done_)
        return;
    if (thread_.joinable())
        thread_.join();
    Apply apply;
    {
        std::lock_guard<std::mutex> hold(lock_);
        apply.swap(result_);
    }
    // Cleared before apply runs, because Start refuses while it is set.
    busy_ = false;
    status_.clear();
    // What it does may start another read.
    if (apply)
        apply();
}

void FileReadJob::Stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> hold(lock_);
    result_ = {};
    busy_ = false;
    done_ = false;
    status_.clear();
}

} // namespace qv
