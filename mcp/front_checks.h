// What every request to the bridge must pass before the program looks at its
// body: the path, the Host, the Origin, the method and the access token, in
// that order; and the JSON-RPC error answer of a refusal.
#pragma once
#include <string>
#include <string_view>

#include "mcp/http_message.h"

namespace qv::mcp {

struct FrontCheck {
    int status = 0; // 0: the request passes
    std::string message;
};

// The first check that fails decides. hasOrigin: an Origin header is present
// (even empty). The token is compared in constant time.
FrontCheck CheckHttp(std::string_view method, std::string_view target, std::string_view host,
    std::string_view origin, bool hasOrigin, std::string_view authorization, std::string_view token);

// Whether the authority of a Host header or an Origin names this computer:
// localhost or 127.0.0.1 with an optional decimal port, or [::1].
bool IsLocalHost(std::string_view text);

// The refusal as an answer: a JSON-RPC error with a null id and code -32000;
// 401 carries "WWW-Authenticate: Bearer" and 405 "Allow: POST".
platform::HttpResponse RefusalResponse(const FrontCheck& refusal);

// A JSON-RPC 2.0 error with a null id, code -32000 and message, as an answer
// of that status.
platform::HttpResponse ErrorResponse(int status, const std::string& message);

} // namespace qv::mcp
