// Wakes the main loop from a thread that may outlive the window: once
// switched off (before the host is destroyed) a wake does nothing, so a
// detached thread finishing at exit never calls a host that is gone.
#pragma once
#include <memory>
#include <mutex>

namespace qv {

class Host;

class WakeHandle {
public:
    WakeHandle() = default;
    explicit WakeHandle(Host* host);
    void Wake() const; // any thread
    void SwitchOff();  // every copy's wakes do nothing from now on
    bool Active() const; // made for a host and not switched off

private:
    struct Shared {
        std::mutex lock;
        Host* host = nullptr;
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace qv
