// Printing and PDF making as one background job at a time: the user
// interface hands over a request and goes on drawing; the job's thread lays
// out each pupil's report, draws the pages it must output one at a time and
// sends them to the printer or the PDF writer. The user interface reads the
// counters each frame, may set stop, and takes the result under the lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/font_library.h"
#include "output/output_request.h"

namespace qv {

class Host;

class OutputJob {
public:
    OutputJob() = default;
    // Stops a run and waits for its thread.
    ~OutputJob();
    OutputJob(const OutputJob&) = delete;
    OutputJob& operator=(const OutputJob&) = delete;

    // Starts a run; false (the request dropped) while one is in progress.
    // When its thread can't be made, the run ends at once with a message.
    bool Start(Host* host, OutputRequest request);

    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    std::atomic<int32_t> done{0};
    std::atomic<int32_t> total{0};
    std::mutex lock; // guards the four below
    bool finished = false;
    bool ok = false;
    std::string status;
    std::vector<std::string> files; // PDF files written completely
    Host* host = nullptr;
    // Makes the worker thread; tests put one here that fails.
    std::function<std::thread(std::function<void()>)> makeThread;
    // Where a run finds its fonts; tests give one that finds none.
    render::FontFiles fontFiles = render::FontFiles::Installed();

private:
    void Run(OutputRequest request);
    void Publish(bool success, std::string text, std::vector<std::string> written);
};

// The message of a run whose thread couldn't be made.
inline constexpr const char* kOutputCouldntStart =
    "The printing or PDF couldn't start: the computer couldn't run another task. Close some programs and try again.";

// A page of a PDF drawn at a lower resolution than asked, because at that
// one its picture would pass the rasteriser's bounds (a page far taller than
// its paper): whose report, which page (from 1), at what dots per inch.
struct CoarserPage {
    std::string pupil;
    int page = 0;
    int dpi = 0;
};
// What the run's message adds about them (empty for none), e.g. " Page 3 of
// Lee, Ann's report was drawn at 383 dots per inch: at 508 it would be too
// large to draw."
std::string CoarserPagesNote(const std::vector<CoarserPage>& pages, float dpi);

// A per-pupil file name not yet used in this run: "name", else "name (2)",
// "name (3)" ... (compared without case, as the file system may). used
// keeps the lower-cased names given.
std::string UniqueFileName(const std::string& name, std::vector<std::string>& used);

} // namespace qv
