/*
 * Checks a job that reads on a thread of its own and hands its result back to the thread that
 * polls. Start takes the status text, the work and a function for an error message; the work
 * returns a function that Poll later runs. Reading ends when the work does, while Busy lasts until
 * Poll or Stop has dealt with the result. The Gate holds the work back so that the tests can look
 * at the job half way.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "core/out_of_memory.h"
#include "import/file_read_job.h"

namespace qv {
namespace {

// Lets the work go on only when the test says so.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> hold(lock);
        // The condition is tested before sleeping and after each waking, so an Open that came
        // first isn't missed and a chance waking doesn't let the work through.
        changed.wait(hold, [&] { return open; });
    }
};

void WaitUntilRead(const FileReadJob& job)
{
    while (job.Reading())
        std::this_thread::yield();
}

TEST(FileReadJob, TheResultIsTakenOnlyWhenPolledAndOneReadAtATime)
{
    FileReadJob job;
    Gate gate;
    std::thread::id workedOn;
    int applied = 0;
    ASSERT_TRUE(job.Start("Reading big.csv...",
        [&](const std::atomic<bool>&) -> FileReadJob::Apply {
            gate.Wait();
            workedOn = std::this_thread::get_id();
            return [&] { applied++; };
        },
        {}));
    EXPECT_TRUE(job.Reading());
    EXPECT_EQ(job.Status(), "Reading big.csv...");
    // A refused Start leaves the first read as it was; its result still arrives below.
    EXPECT_FALSE(job.Start("Reading another.csv...", [](const std::atomic<bool>&) { return FileReadJob::Apply(); }, {}));
    job.Poll();
    EXPECT_EQ(applied, 0);

    gate.Open();
    WaitUntilRead(job);
    EXPECT_TRUE(job.Busy()); // until this thread takes it
    EXPECT_EQ(applied, 0);
    job.Poll();
    EXPECT_EQ(applied, 1);
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_FALSE(job.Busy());
    EXPECT_EQ(job.Status(), "");
    // The result was used up by the Poll before, so it must not be applied twice.
    job.Poll();
    EXPECT_EQ(applied, 1);
}

TEST(FileReadJob, StoppingDropsTheResultAndWaitsForTheThread)
{
    FileReadJob job;
    Gate gate;
    bool applied = false;
    ASSERT_TRUE(job.Start("Reading big.gdpr...",
        [&](const std::atomic<bool>&) -> FileReadJob::Apply {
            gate.Wait();
            return [&] { applied = true; };
        },
        {}));
    // However the gate and Stop fall, Stop waits for the work and drops what it gives.
    std::thread opener([&] { gate.Open(); });
    // Stop waits for work that is itself waiting at the gate, so the gate has to be opened from
    // another thread; opening it here after Stop would never be reached.
    job.Stop();
    opener.join();
    EXPECT_FALSE(job.Busy());
    job.Poll();
    EXPECT_FALSE(applied);
    // A new read can start at once.
    EXPECT_TRUE(job.Start("Reading small.csv...", [&](const std::atomic<bool>&) -> FileReadJob::Apply {
        return [&] { applied = true; };
    }, {}));
    WaitUntilRead(job);
    job.Poll();
    EXPECT_TRUE(applied);
}

TEST(FileReadJob, RunningOutOfMemoryGivesTheSentence)
{
    FileReadJob job;
    std::string said;
    // An exception that left a thread's function would end the program. The job has to catch it
    // there and pass the sentence to the third argument when polled.
    ASSERT_TRUE(job.Start("Reading huge.xml...",
        [](const std::atomic<bool>&) -> FileReadJob::Apply { throw std::bad_alloc(); },
        [&](const std::string& message) { said = message; }));
    WaitUntilRead(job);
    job.Poll();
    EXPECT_EQ(said, kOutOfMemoryText);
}

} // namespace
} // namespace qv
