#include "platform/http_cancel_group.h"

#include <algorithm>
#include <chrono>

namespace qv::platform {

std::shared_ptr<HttpCancel> HttpCancelGroup::Join() const
{
    std::shared_ptr<Shared> shared = shared_;
    // The count falls when the worker's last copy goes, wherever that is. The
    // deleter holds the record weakly: the record's own weak handles keep the
    // deleter alive, so a strong hold would keep both for ever; a late worker
    // whose group has gone finds nothing to tell.
    std::weak_ptr<Shared> record = shared;
    std::shared_ptr<HttpCancel> handle(new HttpCancel, [record](HttpCancel* cancel) {
        delete cancel;
        if (std::shared_ptr<Shared> s = record.lock()) {
            std::lock_guard<std::mutex> hold(s->lock);
            s->held--;
            s->released.notify_all();
        }
    });
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->held++;
    if (shared->closed)
        handle->cancelled = true;
    std::erase_if(shared->handles, [](const std::weak_ptr<HttpCancel>& h) { return h.expired(); });
    shared->handles.push_back(handle);
    return handle;
}

void HttpCancelGroup::CancelAll()
{
    std::vector<std::shared_ptr<HttpCancel>> live;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->closed = true;
        for (const std::weak_ptr<HttpCancel>& h : shared_->handles)
            if (std::shared_ptr<HttpCancel> handle = h.lock())
                live.push_back(std::move(handle));
        shared_->handles.clear();
    }
    for (const std::shared_ptr<HttpCancel>& handle : live)
        handle->Cancel();
    // live may hold the last copies: they go here, outside the lock.
}

bool HttpCancelGroup::WaitForAll(int ms)
{
    std::unique_lock<std::mutex> hold(shared_->lock);
    return shared_->released.wait_for(hold, std::chrono::milliseconds(ms), [&] { return shared_->held == 0; });
}

} // namespace qv::platform
