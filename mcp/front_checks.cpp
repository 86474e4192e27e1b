/*
 * Decides from a request's head alone whether it may go on, and shapes the refusal when it may
 * not. CheckHttp returns at the first failing test, with status 0 meaning none failed;
 * RefusalResponse turns any other status into a JSON-RPC error answer with the header that status
 * calls for. The Host and Origin tests share IsLocalHost, so both accept the same names.
 */
#include "mcp/front_checks.h"

#include "core/json.h"
#include "core/text.h"

namespace qv::mcp {

bool IsLocalHost(std::string_view text)
{
    std::string lower = ToLower(std::string(text));
    std::string_view t = lower;
    if (!t.empty() && t[0] == '[') {
        size_t close = t.find(']');
        if (close == std::string_view::npos)
            return false;
        std::string_view after = t.substr(close + 1);
        if (!after.empty() && after[0] != ':')
            return false;
        return t.substr(0, close + 1) == "[::1]";
    }
    std::string_view host = t;
    // Without brackets the first colon must start a decimal port: "localhost:80" passes, while
    // "localhost:" has an empty port and a bare "::1" has the port ":1", so both fail.
    size_t colon = t.find(':');
    if (colon != std::string_view::npos) {
        std::string_view port = t.substr(colon + 1);
        if (port.empty())
            return false;
        for (char c : port)
            if (c < '0' || c > '9')
                return false;
        host = t.substr(0, colon);
    }
    return host == "localhost" || host == "127.0.0.1";
}

static bool IsLocalOrigin(std::string_view origin)
{
    std::string lower = ToLower(std::string(origin));
    size_t scheme = lower.find("://");
    if (scheme == std::string::npos)
        return false;
    std::string_view name = std::string_view(lower).substr(0, scheme);
    return (name == "http" || name == "https") && IsLocalHost(std::string_view(lower).substr(scheme + 3));
}

// The same time whatever the position of the first difference.
static bool TokenMatches(std::string_view authorization, std::string_view token)
{
    std::string expected = ToLower("bearer " + std::string(token));
    std::string given = ToLower(std::string(authorization));
    // Differing lengths already set a bit here, so a longer text that merely starts with the
    // expected one fails. The loop has no early exit, which keeps its length tied to the expected
    // text alone.
    unsigned difference = unsigned(expected.size() ^ given.size());
    for (size_t i = 0; i < expected.size(); i++) {
        unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= unsigned(static_cast<unsigned char>(expected[i]) ^ g);
    }
    // An empty token matches nothing, not even a bare "Bearer ".
    return difference == 0 && !token.empty();
}

FrontCheck CheckHttp(std::string_view method, std::string_view target, std::string_view host,
    std::string_view origin, bool hasOrigin, std::string_view authorization, std::string_view token)
{
    // The query is ignored: "/mcp?x=1" is tested as "/mcp". Without a '?', substr takes the whole
    // target.
    std::string_view path = target.substr(0, target.find('?'));
    if (path != "/mcp" && path != "/mcp/")
        return {404, "There's nothing here: the MCP endpoint is /mcp."};
    if (!IsLocalHost(host))
        return {421, "Only requests to localhost or 127.0.0.1 are answered."};
    // A missing Origin passes, but one that is present and empty is refused; hasOrigin tells them
    // apart.
    if (hasOrigin && !IsLocalOrigin(origin))
        return {403, "Requests from web pages that aren't on this computer are refused."};
    if (method == "GET" || method == "DELETE")
        return {405, "Only POST is answered: there are no server-sent streams or sessions."};
    if (method != "POST")
        return {405, "Only POST is answered."};
    if (!TokenMatches(authorization, token))
        return {401, "The access token is missing or wrong: copy it again from the program's AI access window."};
    return {};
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

platform::HttpResponse RefusalResponse(const FrontCheck& refusal)
{
    platform::HttpResponse response = ErrorResponse(refusal.status, refusal.message);
    if (refusal.status == 401)
        response.headers.emplace_back("WWW-Authenticate", "Bearer");
    else if (refusal.status == 405)
        response.headers.emplace_back("Allow", "POST");
    return response;
}

} // namespace qv::mcp
