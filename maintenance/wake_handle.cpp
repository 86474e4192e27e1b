#include "maintenance/wake_handle.h"

#include "platform/host.h"

namespace qv {

WakeHandle::WakeHandle(Host* host) : shared_(std::make_shared<Shared>())
{
    shared_->host = host;
}

void WakeHandle::Wake() const
{
    if (!shared_)
        return;
    std::lock_guard<std::mutex> hold(shared_->lock);
    if (shared_->host)
        shared_->host->Wake();
}

bool WakeHandle::Active() const
{
    if (!shared_)
        return false;
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->host != nullptr;
}

void WakeHandle::SwitchOff()
{
    if (!shared_)
        return;
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->host = nullptr;
}

} // namespace qv
