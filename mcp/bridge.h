// The "-mcp" mode: a window-less bridge between standard input and output
// and the running program.
#pragma once
#include <string>

#include "mcp/local_http_server.h"

namespace qv::mcp {

// Forwards to the running copy's loopback server on port, with its access
// token. Returns 0 at the end of input, 2 when the standard handles are
// missing.
int RunStdioBridge(int port, const std::string& token);

// A JSON-RPC 2.0 error with a null id and code -32000.
platform::HttpResponse ErrorResponse(int status, const std::string& message);

} // namespace qv::mcp
