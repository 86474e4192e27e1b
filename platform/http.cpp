// The two plain helpers and the sentences both platforms give for failures.
#include "platform/http.h"

namespace qv::platform {

// Both switches leave Other to the line after them, the one place code is shown; the named
// failures ignore it.
std::string HttpErrorText(HttpFailure failure, long code, const std::string& host)
{
    if (!host.empty()) {
        switch (failure) {
        case HttpFailure::TimedOut: return "The server at " + host + " didn't answer in time.";
        case HttpFailure::NameNotFound: return "The address " + host + " couldn't be found. Is the computer online?";
        case HttpFailure::CannotConnect: return "Couldn't connect to " + host + ".";
        case HttpFailure::ConnectionLost: return "The connection to " + host + " was lost.";
        case HttpFailure::Certificate: return "The security certificate of " + host + " couldn't be verified.";
        case HttpFailure::Other: break;
        }
        return "Network error " + std::to_string(code) + " reaching " + host + ".";
    }
    switch (failure) {
    case HttpFailure::TimedOut: return "The school server didn't answer in time.";
    case HttpFailure::NameNotFound: return "The school server's address couldn't be found. Is the computer online?";
    case HttpFailure::CannotConnect: return "Couldn't connect to the school server.";
    case HttpFailure::ConnectionLost: return "The connection to the school server was lost.";
    case HttpFailure::Certificate: return "The school server's security certificate couldn't be verified.";
    case HttpFailure::Other: break;
    }
    return "Network error " + std::to_string(code) + ".";
}

std::string HttpHost(const std::string& url)
{
    // For "u:p@host:81/x" the authority is "u:p@host:81" and the result "host". Text without "://"
    // is read from its first character.
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    // The search begins after "://", or its own slashes would end the authority at once.
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last @ ends the user part, so a password holding an @ is dropped whole. This comes
    // before the port is cut: in "u:p@host" the first colon belongs to the user part.
    const size_t user = authority.rfind('@');
    if (user != std::string::npos)
        authority.erase(0, user + 1);
    // The address has colons of its own, so the cut below would leave only "[" of "[::1]:80"; here
    // it gives "[::1]".
    if (authority.starts_with('[')) // an IPv6 address keeps its brackets, loses its port
        return authority.substr(0, authority.find(']') + 1);
    // Without a colon find gives npos, and substr then keeps the whole name.
    return authority.substr(0, authority.find(':'));
}

std::string FailureHost(const HttpClientRequest& request, bool proxyFailed)
{
    // Tested first, so a school request stays unnamed even when its proxy failed.
    if (request.schoolServer)
        return "";
    if (proxyFailed && !request.proxy.host.empty())
        return request.proxy.host;
    return HttpHost(request.url);
}

// Every status but 200 comes with a sentence.
static HttpClientResult Judged(HttpClientResult result)
{
    // Replaces any error already set, and must come before the general sentence, which fills only
    // an empty one. Status 0 keeps the error HttpSend gave.
    if (result.status == 407) result.error = "The proxy server needs a user name and password (sign-in Options).";
    if (result.status != 0 && result.status != 200 && result.error.empty())
        result.error = "The server answered " + std::to_string(result.status) + ".";
    return result;
}

HttpClientResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                          int timeoutMs, const HttpProxy& proxy)
{
    // schoolServer stays false and deadlineMs 0, so failures name the host and only the timeout of
    // each step applies.
    HttpClientRequest request;
    request.method = "POST";
    request.url = url;
    request.body = body;
    if (!contentType.empty()) request.headers.emplace_back("Content-Type", contentType);
    request.timeoutMs = timeoutMs;
    request.proxy = proxy;
    return Judged(HttpSend(request));
}

HttpClientResult HttpGet(const std::string& url, int timeoutMs, const HttpProxy& proxy)
{
    // With no cancel handle and no deadline, only timeoutMs limits the request.
    return HttpGet(url, timeoutMs, proxy, nullptr, 0);
}

HttpClientResult HttpGet(const std::string& url, int timeoutMs, const HttpProxy& proxy,
                         const std::shared_ptr<HttpCancel>& cancel, int deadlineMs)
{
    HttpClientRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.deadlineMs = deadlineMs;
    request.proxy = proxy;
    request.cancel = cancel;
    return Judged(HttpSend(request));
}

} // namespace qv::platform
