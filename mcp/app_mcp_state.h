// The bridge's request queue as the application object holds it, shared
// with the loopback server's threads: the App side of the bridge.
#pragma once
#include "app/app.h"
#include "mcp/request_queue.h"

namespace qv {

struct App::McpState : mcp::RequestQueue {};

} // namespace qv
