// The update check and download, on a worker thread of its own.
#pragma once
#include <mutex>
#include <string>

namespace qv {

class Updater {
public:
    struct Release {
        std::string version;
        std::string notes;
        std::string url;
        bool available = false;
        bool downloading = false;
        bool downloaded = false;
    };

    Release GetRelease() const
    {
        std::lock_guard<std::mutex> hold(lock);
        return release;
    }

private:
    mutable std::mutex lock;
    Release release;
};

} // namespace qv
