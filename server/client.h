// The one school-server client: requests are queued with a continuation that
// runs later on the user-interface thread.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/json.h"

namespace qv::legacy {

struct Reply {
    bool ok = false;
    bool offline = false; // the server couldn't be reached at all
    std::string message;  // for the teacher when not ok
    json::Value json;     // the parsed reply; members are found ignoring case
    std::string text;     // the reply exactly as received
};

class Client {
public:
    using Continuation = std::function<void(const Reply&)>;

    // Queues a request and returns at once; write 1 marks a write.
    void Send(const std::string& name, const std::string& body, int write, Continuation then);
    // User-interface thread: runs the continuations of finished replies.
    void DeliverReplies();
    // Ends the worker and drops queued requests; returns how many were outstanding.
    int Stop();
    // Requests queued or on their way; the idle loop wakes more often while above 0.
    int InFlight() const;

private:
    struct Pending {
        std::string name;
        std::string body;
        int write = 0;
        Continuation then;
    };
    mutable std::mutex lock;
    std::vector<Pending> queued;
    std::vector<std::pair<Continuation, Reply>> finished;
};

} // namespace qv::legacy
