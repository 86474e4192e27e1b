// Downloads one asset folder (statement banks, dictionaries, layouts, icons)
// on a thread of its own; the frame polls for the result.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace qv {

class AssetDownloader {
public:
    struct Result {
        bool done = false;
        bool ok = false;
        std::vector<std::string> files;
        std::string message;
        std::string detail;
    };

    std::string label = "statement banks";

    bool Busy() const
    {
        std::lock_guard<std::mutex> hold(lock);
        return busy;
    }
    // A finished result is handed out once and cleared.
    Result Poll()
    {
        std::lock_guard<std::mutex> hold(lock);
        Result out = result;
        if (out.done)
            result = Result();
        return out;
    }
    // Worker side: stores the finished result.
    void Finish(Result finished)
    {
        std::lock_guard<std::mutex> hold(lock);
        finished.done = true;
        result = std::move(finished);
        busy = false;
    }

private:
    mutable std::mutex lock;
    bool busy = false;
    Result result;
};

} // namespace qv
