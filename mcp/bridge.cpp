#include "mcp/bridge.h"

#include <cstdio>

#include "core/json.h"

namespace qv::mcp {

// Until the bridge can reach the program, it reads to the end and answers nothing.
int RunStdioBridge(int, const std::string&)
{
    if (!stdin || !stdout)
        return 2;
    char block[4096];
    while (std::fread(block, 1, sizeof block, stdin) > 0) {
    }
    return 0;
}

platform::HttpResponse ErrorResponse(int status, const std::string& message)
{
    platform::HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,\"message\":"
        + json::Quote(message) + "}}";
    return response;
}

} // namespace qv::mcp
