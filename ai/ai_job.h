// One AI request on a worker thread of its own. The worker feeds the
// answer into the job's stream state as it arrives, waking the main loop
// for each piece; the user-interface thread looks at its jobs once a frame,
// shows the text so far, and collects a job once it is done. Dropping the
// last pointer to a running job cancels it.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ai/http_call.h"
#include "ai/provider.h"
#include "ai/stream_state.h"
#include "platform/http.h"

namespace qv {

class Host;

struct AiJob {
    AiJob() = default;
    AiJob(const AiJob&) = delete;
    AiJob& operator=(const AiJob&) = delete;
    // Stops the request and waits for the worker.
    ~AiJob();

    // The answer's visible text so far; any time, from the user-interface thread.
    std::string TextSoFar();

    std::mutex lock; // guards stream and the result fields while the worker runs
    std::thread thread;
    std::atomic<bool> done{false}; // set once, after the result is stored
    std::shared_ptr<platform::HttpCancel> cancel = std::make_shared<platform::HttpCancel>();
    ai::StreamState stream;
    int status = 0;    // 0 = no answer
    std::string body;  // stays empty: every byte goes through stream
    std::string error; // the HTTP client's sentence; "" when none
    bool certificateProblem = false;
    std::string reply; // what the readers take: stream.Finish()
};

// An AI request's time-out, for each of its waits.
inline constexpr int kAiTimeoutMs = 180000;

// Starts the request on a new thread; host (may be null) is woken for each
// piece and at the end; provider says how the answer is read. The request
// goes through proxy, the teacher's, as the school server's requests do.
std::shared_ptr<AiJob> StartJob(Host* host, ai::Provider provider, const ai::HttpCall& call,
                                const platform::HttpProxy& proxy = {});

// The holder's job once it is done, taken out of the holder with its thread
// joined, so its fields can be read without the lock; null while it runs.
std::shared_ptr<AiJob> TakeFinished(std::shared_ptr<AiJob>& holder);

} // namespace qv
