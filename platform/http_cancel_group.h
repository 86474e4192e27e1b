// The requests of workers nothing joins (crash uploads, speech): each worker
// takes a cancel handle of its own from the group, and closing the program
// ends every one of them at once, then waits a moment for the workers to
// let go, so none is left sending while the process ends.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/http.h"

namespace qv::platform {

class HttpCancelGroup {
public:
    // A new handle for one worker's requests, cancelled already once
    // CancelAll has run. Only the group's shared record changes, so a
    // const owner can hand them out.
    std::shared_ptr<HttpCancel> Join() const;
    // Cancels every handle out now and every one given out later.
    void CancelAll();
    // Waits until every handle given out is let go, at most ms; true when so.
    bool WaitForAll(int ms);

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable released;
        bool closed = false;
        int held = 0; // handles given out and not yet let go
        std::vector<std::weak_ptr<HttpCancel>> handles;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace qv::platform
