// The program's one HTTP and HTTPS client: one synchronous call per request,
// made on the caller's thread. It never retries; callers that want another
// try make it themselves.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qv::platform {

// An HTTP proxy named in the settings; an empty host means none.
struct HttpProxy {
    std::string host;
    int port = 80;
    std::string user;
    std::string password; // from memory only, never from a file
};

// Lets another thread stop a running request. Made by the caller, shared
// with the thread that may cancel. A cancel is never lost: one that comes
// before the request starts stops it before anything is sent.
struct HttpCancel {
    std::mutex lock;
    void* request = nullptr; // the platform's handle of the running request, under lock
    std::atomic<bool> cancelled{false};

    // Sets cancelled and ends the running request, from any thread.
    void Cancel();
};

struct HttpClientRequest {
    std::string method = "POST";
    std::string url; // "http://" or "https://", UTF-8
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int timeoutMs = 120000; // each of resolving, connecting, sending and receiving
    // The whole request, from the first step to the last byte; 0 for none. A
    // server that answers a byte at a time is never idle for timeoutMs.
    int deadlineMs = 0;
    HttpProxy proxy;
    // Receives the body in chunks instead of collecting it; false stops.
    std::function<bool(const char* bytes, size_t count)> onData;
    std::shared_ptr<HttpCancel> cancel;
    // The school's own requests: failures speak of "the school server".
    // Any other request's failures name the host that was tried.
    bool schoolServer = false;
};

struct HttpClientResult {
    int status = 0;           // 0 when no complete answer came
    std::string body;         // empty when onData took it
    std::string error;        // a sentence for the user; empty when the request completed
    bool certificateProblem = false;
    std::string contentType;  // the reply's Content-Type header; empty when it had none
};

// Bodies collected without onData stop here, so a wrong address can't fill memory.
inline constexpr size_t kHttpMostBody = 64u * 1024 * 1024;

// Performs the request. Every request that completed has an empty error,
// whatever its status; callers judge the status.
HttpClientResult HttpSend(const HttpClientRequest& request);
// POST and GET for the plain cases: any status but 200 comes with an error
// (407 with the proxy advice).
HttpClientResult HttpPost(const std::string& url, const std::string& body, const std::string& contentType,
                          int timeoutMs, const HttpProxy& proxy);
HttpClientResult HttpGet(const std::string& url, int timeoutMs, const HttpProxy& proxy);
// The same, ended by cancel from another thread, and whole within deadlineMs
// (0: no deadline).
HttpClientResult HttpGet(const std::string& url, int timeoutMs, const HttpProxy& proxy,
                         const std::shared_ptr<HttpCancel>& cancel, int deadlineMs);

// What went wrong, as both platforms tell it; HttpErrorText words it.
enum class HttpFailure { TimedOut, NameNotFound, CannotConnect, ConnectionLost, Certificate, Other };
// The sentence for a failure; code is the system's number, shown for Other.
// host is the server tried, named in the sentence; empty for the school server.
std::string HttpErrorText(HttpFailure failure, long code, const std::string& host = "");
// The host of an http(s) address ("api.example.com"), without user or port.
std::string HttpHost(const std::string& url);
// The host a request's failures name: "" for the school server's requests
// (their sentences say "the school server"), the proxy's when it was the
// proxy that failed, else the address's.
std::string FailureHost(const HttpClientRequest& request, bool proxyFailed);
inline constexpr const char* kHttpStopped = "Stopped.";
inline constexpr const char* kHttpTooLarge = "The reply was too large.";
inline constexpr const char* kHttpBadAddress = "Bad address: ";
inline constexpr const char* kHttpUserAgent = "Quorvale";

} // namespace qv::platform
