#include "server/client.h"

namespace qv::legacy {

// No worker yet: requests wait in the queue until one is started.
void Client::Send(const std::string& name, const std::string& body, int write, Continuation then)
{
    std::lock_guard<std::mutex> hold(lock);
    queued.push_back({name, body, write, std::move(then)});
}

void Client::DeliverReplies()
{
    std::vector<std::pair<Continuation, Reply>> ready;
    {
        std::lock_guard<std::mutex> hold(lock);
        ready.swap(finished);
    }
    for (auto& [then, reply] : ready)
        if (then)
            then(reply);
}

int Client::Stop()
{
    std::lock_guard<std::mutex> hold(lock);
    int outstanding = static_cast<int>(queued.size() + finished.size());
    queued.clear();
    finished.clear();
    return outstanding;
}

int Client::InFlight() const
{
    std::lock_guard<std::mutex> hold(lock);
    // A finished reply is still in flight until its continuation has run.
    return static_cast<int>(queued.size() + finished.size());
}

} // namespace qv::legacy
