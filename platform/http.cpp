// The two plain helpers and the sentences both platforms give for failures.
#include "platform/http.h"

namespace qv::platform {

std::string HttpErrorText(HttpFailure failure, long code)
{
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

// Every status but 200 comes with a sentence.
static HttpClientResult Judged(HttpClientResult result)
{
    if (result.status == 407) result.error = "The proxy server needs a user name and password (sign-in Options).";
    if (result.status != 0 && result.status != 200 && result.error.empty())
        result.error = "The server answered " + std::to_string(result.status) + ".";
    return result;
}

HttpClientResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                          int timeoutMs, const HttpProxy& proxy)
{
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
