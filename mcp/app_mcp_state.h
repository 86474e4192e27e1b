// The bridge's state as the application object holds it, shared with the
// loopback server's threads: the App side of the bridge.
#pragma once
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "mcp/local_http_server.h"

namespace qv {

struct App::McpState {
    struct Request {
        std::string body;
        std::promise<platform::HttpResponse> answer;
    };
    std::mutex lock;
    bool closing = false;
    std::vector<Request> queue;
};

} // namespace qv
