#include "mcp/bridge.h"

#include <cstdio>

namespace qv::mcp {

// Until the bridge can reach the program, it reads to the end and answers nothing.
int RunStdioBridge(const StartOptions&)
{
    if (!stdin || !stdout)
        return 2;
    char block[4096];
    while (std::fread(block, 1, sizeof block, stdin) > 0) {
    }
    return 0;
}

static std::string EscapeJson(const std::string& text)
{
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

platform::HttpResponse ErrorResponse(int status, const std::string& message)
{
    platform::HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,\"message\":\""
        + EscapeJson(message) + "\"}}";
    return response;
}

} // namespace qv::mcp
