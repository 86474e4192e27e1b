// HTTP and HTTPS through WinHTTP, synchronous: one session, connection and
// request per call, run on a thread of its own so that a cancel or the
// deadline returns at once.
#include "platform/http.h"

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/text.h"

namespace qv::platform {

namespace {

// Wine's WinHTTP says "secure channel error" where Windows says "secure
// failure" for a certificate nothing vouches for.
bool IsCertificateCode(DWORD code)
{
    switch (code) {
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_FAILURE: return true;
    default: return false;
    }
}

std::string TextFor(const HttpClientRequest& request, DWORD code)
{
    const std::string host = FailureHost(request, false);
    switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT: // Wine hands on the socket's own code
        return HttpErrorText(HttpFailure::TimedOut, (long)code, host);
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return HttpErrorText(HttpFailure::NameNotFound, (long)code, host);
    case ERROR_WINHTTP_CANNOT_CONNECT: return HttpErrorText(HttpFailure::CannotConnect, (long)code, host);
    case ERROR_WINHTTP_CONNECTION_ERROR: return HttpErrorText(HttpFailure::ConnectionLost, (long)code, host);
    default:
        return HttpErrorText(IsCertificateCode(code) ? HttpFailure::Certificate : HttpFailure::Other, (long)code, host);
    }
}

bool IsCancelled(const HttpClientRequest& r) { return r.cancel && r.cancel->cancelled.load(); }

HttpClientResult Failed(std::string error)
{
    HttpClientResult result;
    result.error = std::move(error);
    return result;
}

// One request's run on a thread of its own. A cancel or the deadline lets
// the caller go at once; the run ends at its next step or on its own
// time-out later, holding nothing of the caller's. Its handles are closed
// only on its own thread: closing a request from another thread doesn't end
// a blocked receive under Wine, and the receive, woken later by the server,
// reads from the connection the close took away and the process crashes.
struct Run {
    std::mutex lock;
    std::condition_variable change;
    bool finished = false, stopped = false, inCall = false;
    HttpClientResult result;

    bool Stopped()
    {
        std::lock_guard<std::mutex> hold(lock);
        return stopped;
    }
    void Stop()
    {
        std::lock_guard<std::mutex> hold(lock);
        stopped = true;
        change.notify_all();
    }
};

// The failure of a send, receive or read: "Stopped." after a cancel, else the
// system's sentence, with the certificate flag for those codes.
HttpClientResult FailedCall(const HttpClientRequest& request, Run& run, DWORD code)
{
    if (run.Stopped()) return Failed(kHttpStopped);
    HttpClientResult result = Failed(TextFor(request, code));
    result.certificateProblem = IsCertificateCode(code);
    return result;
}

// Handles closed on every path, on the run's thread.
struct Handles {
    HINTERNET session = nullptr, connection = nullptr, request = nullptr;

    ~Handles()
    {
        if (request) WinHttpCloseHandle(request);
        if (connection) WinHttpCloseHandle(connection);
        if (session) WinHttpCloseHandle(session);
    }
};

// Hands a chunk to the caller's onData unless the run was stopped; HttpSend
// waits for a chunk in hand before it returns.
bool Deliver(Run& run, const HttpClientRequest& request, const char* bytes, size_t count)
{
    {
        std::lock_guard<std::mutex> hold(run.lock);
        if (run.stopped) return false;
        run.inCall = true;
    }
    const bool more = request.onData(bytes, count);
    std::lock_guard<std::mutex> hold(run.lock);
    run.inCall = false;
    run.change.notify_all();
    return more;
}

// Runs the request to its end, or until Stop. Only run and the caller's copy of
// the request are touched, so an abandoned run is harmless.
HttpClientResult SendNow(const HttpClientRequest& request, Run& run)
{
    std::wstring url = ToWide(request.url);
    std::wstring host(256, L'\0'), path(4096, L'\0'), query(4096, L'\0');
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = (DWORD)host.size();
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = (DWORD)path.size();
    parts.lpszExtraInfo = query.data();
    parts.dwExtraInfoLength = (DWORD)query.size();
    if (!WinHttpCrackUrl(url.c_str(), (DWORD)url.size(), 0, &parts)
        || (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) || parts.dwHostNameLength == 0)
        return Failed(kHttpBadAddress + request.url);
    host.resize(parts.dwHostNameLength);
    std::wstring target = path.substr(0, parts.dwUrlPathLength) + query.substr(0, parts.dwExtraInfoLength);
    if (target.empty()) target = L"/";
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    Handles h;
    std::wstring agent = ToWide(kHttpUserAgent);
    if (!request.proxy.host.empty()) {
        std::wstring proxy = ToWide(request.proxy.host + ":" + std::to_string(request.proxy.port));
        h.session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
    } else {
        h.session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0);
        if (!h.session)
            h.session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    }
    if (!h.session) return Failed(TextFor(request, GetLastError()));

    const int timeout = request.timeoutMs > 0 ? request.timeoutMs : 1;
    WinHttpSetTimeouts(h.session, timeout, timeout, timeout, timeout);
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(h.session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
        protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
        WinHttpSetOption(h.session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
    }

    h.connection = WinHttpConnect(h.session, host.c_str(), parts.nPort, 0);
    if (!h.connection) return Failed(TextFor(request, GetLastError()));
    std::wstring method = ToWide(request.method);
    HINTERNET handle = h.request = WinHttpOpenRequest(h.connection, method.c_str(), target.c_str(), nullptr,
        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_REFRESH | (secure ? WINHTTP_FLAG_SECURE : 0));
    if (!handle) return Failed(TextFor(request, GetLastError()));
    if (run.Stopped()) return Failed(kHttpStopped); // came while the request was being made

    if (!request.proxy.host.empty() && !request.proxy.user.empty()) {
        std::wstring user = ToWide(request.proxy.user), password = ToWide(request.proxy.password);
        WinHttpSetOption(handle, WINHTTP_OPTION_PROXY_USERNAME, user.data(), (DWORD)user.size());
        WinHttpSetOption(handle, WINHTTP_OPTION_PROXY_PASSWORD, password.data(), (DWORD)password.size());
        SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    }
    DWORD noCookies = WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);
    // Bodies carry the password digest: a redirect is handed back, never followed.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(handle, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

    std::string headerText;
    for (const auto& [name, value] : request.headers) headerText += name + ": " + value + "\r\n";
    std::wstring headers = ToWide(headerText);
    void* body = request.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(request.body.data()); // only read
    DWORD bodySize = (DWORD)request.body.size();
    if (!WinHttpSendRequest(handle, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : (DWORD)-1L, body, bodySize, bodySize, 0)
        || !WinHttpReceiveResponse(handle, nullptr))
        return FailedCall(request, run, GetLastError());

    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);

    // A body shorter than the length the server announced was cut off: the
    // connection was lost, whatever the reads said (Wine says nothing).
    DWORD announced = 0;
    size = sizeof announced;
    bool known = WinHttpQueryHeaders(handle, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                                     WINHTTP_HEADER_NAME_BY_INDEX, &announced, &size, WINHTTP_NO_HEADER_INDEX);

    HttpClientResult result;
    result.status = (int)status;
    wchar_t type[256] = {};
    size = sizeof type;
    if (WinHttpQueryHeaders(handle, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, type, &size,
            WINHTTP_NO_HEADER_INDEX))
        for (const wchar_t* c = type; *c; c++) result.contentType += *c < 128 ? char(*c) : '?';
    std::string chunk;
    size_t total = 0;
    for (;;) {
        if (run.Stopped()) return Failed(kHttpStopped);
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(handle, &available)) return FailedCall(request, run, GetLastError());
        if (available == 0) break;
        chunk.resize(available);
        DWORD read = 0;
        if (!WinHttpReadData(handle, chunk.data(), available, &read)) return FailedCall(request, run, GetLastError());
        if (read == 0) break;
        total += read;
        if (request.onData) {
            if (!Deliver(run, request, chunk.data(), read)) {
                result.body.clear();
                result.error = kHttpStopped;
                return result;
            }
        } else {
            if (result.body.size() + read > kHttpMostBody) return Failed(kHttpTooLarge);
            result.body.append(chunk.data(), read);
        }
    }
    if (run.Stopped()) return Failed(kHttpStopped);
    if (known && total < announced) return Failed(TextFor(request, ERROR_WINHTTP_CONNECTION_ERROR));
    return result;
}

} // namespace

void HttpCancel::Cancel()
{
    std::lock_guard<std::mutex> hold(lock);
    cancelled = true;
    if (request) static_cast<Run*>(request)->Stop();
}

HttpClientResult HttpSend(const HttpClientRequest& request)
{
    if (IsCancelled(request)) return Failed(kHttpStopped);
    auto run = std::make_shared<Run>();
    // The caller's record points at the run while we wait on it.
    const std::shared_ptr<HttpCancel> record = request.cancel ? request.cancel : std::make_shared<HttpCancel>();
    {
        std::lock_guard<std::mutex> hold(record->lock);
        if (record->cancelled) return Failed(kHttpStopped);
        record->request = run.get();
    }
    HttpClientRequest copy = request;
    copy.cancel = nullptr; // the run has its own way to stop
    std::thread([run, copy = std::move(copy)] {
        HttpClientResult result = SendNow(copy, *run);
        std::lock_guard<std::mutex> hold(run->lock);
        run->result = std::move(result);
        run->finished = true;
        run->change.notify_all();
    }).detach();

    HttpClientResult result;
    {
        std::unique_lock<std::mutex> hold(run->lock);
        auto ended = [&] { return run->finished || run->stopped; };
        bool passed = false;
        if (request.deadlineMs > 0)
            passed = !run->change.wait_for(hold, std::chrono::milliseconds(request.deadlineMs), ended);
        else
            run->change.wait(hold, ended);
        if (passed || (run->stopped && !run->finished)) {
            // Stop the run and wait out a chunk being handed on, so the
            // caller's onData is never called once we return.
            run->stopped = true;
            run->change.wait(hold, [&] { return !run->inCall; });
            result = Failed(passed && !IsCancelled(request) ? TextFor(request, ERROR_WINHTTP_TIMEOUT) : kHttpStopped);
        } else {
            result = std::move(run->result);
        }
    }
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->request = nullptr;
    }
    run->Stop(); // a run left behind ends at its next step
    return result;
}

} // namespace qv::platform
