// HTTP and HTTPS through WinHTTP, synchronous: one session, connection and
// request per call. A cancel closes the request handle, which ends the
// blocked call; so does the deadline, from a watch of its own.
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

// Closes the request's handle when the deadline passes first: WinHTTP has
// time-outs for each step only. Ended (and joined) before the handles close.
class DeadlineWatch {
public:
    DeadlineWatch(std::shared_ptr<HttpCancel> record, int ms) : record_(std::move(record))
    {
        if (ms <= 0) return;
        thread_ = std::thread([this, ms] {
            std::unique_lock<std::mutex> hold(lock_);
            if (wake_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return done_; })) return;
            passed_ = true;
            std::lock_guard<std::mutex> handle(record_->lock);
            if (record_->request) {
                WinHttpCloseHandle((HINTERNET)record_->request);
                record_->request = nullptr;
            }
        });
    }
    ~DeadlineWatch()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool Passed()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return passed_;
    }

private:
    std::shared_ptr<HttpCancel> record_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false, passed_ = false;
    std::thread thread_;
};

// The failure of a send, receive or read: "Stopped." after a cancel, the
// time-out after the deadline, else the system's sentence, with the
// certificate flag for those codes.
HttpClientResult FailedCall(const HttpClientRequest& request, DeadlineWatch& deadline, DWORD code)
{
    if (IsCancelled(request)) return Failed(kHttpStopped);
    if (deadline.Passed()) return Failed(TextFor(request, ERROR_WINHTTP_TIMEOUT));
    HttpClientResult result = Failed(TextFor(request, code));
    result.certificateProblem = IsCertificateCode(code);
    return result;
}

// Handles closed on every path; the request's only when the cancelling side
// hasn't closed it already.
struct Handles {
    HINTERNET session = nullptr, connection = nullptr, request = nullptr;
    std::shared_ptr<HttpCancel> cancel;

    ~Handles()
    {
        if (request) {
            if (cancel) {
                std::lock_guard<std::mutex> hold(cancel->lock);
                if (cancel->request == request) {
                    cancel->request = nullptr;
                    WinHttpCloseHandle(request);
                }
            } else {
                WinHttpCloseHandle(request);
            }
        }
        if (connection) WinHttpCloseHandle(connection);
        if (session) WinHttpCloseHandle(session);
    }
};

} // namespace

void HttpCancel::Cancel()
{
    std::lock_guard<std::mutex> hold(lock);
    cancelled = true;
    if (request) {
        WinHttpCloseHandle((HINTERNET)request);
        request = nullptr;
    }
}

HttpClientResult HttpSend(const HttpClientRequest& request)
{
    if (IsCancelled(request)) return Failed(kHttpStopped);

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
    // The deadline closes the handle through a record of its own when the
    // caller gave none.
    h.cancel = request.cancel ? request.cancel : std::make_shared<HttpCancel>();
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
    h.request = WinHttpOpenRequest(h.connection, method.c_str(), target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_REFRESH | (secure ? WINHTTP_FLAG_SECURE : 0));
    if (!h.request) return Failed(TextFor(request, GetLastError()));
    {
        std::lock_guard<std::mutex> hold(h.cancel->lock);
        if (h.cancel->cancelled) return Failed(kHttpStopped); // came while the request was being made
        h.cancel->request = h.request;
    }
    DeadlineWatch deadline(h.cancel, request.deadlineMs);

    if (!request.proxy.host.empty() && !request.proxy.user.empty()) {
        std::wstring user = ToWide(request.proxy.user), password = ToWide(request.proxy.password);
        WinHttpSetOption(h.request, WINHTTP_OPTION_PROXY_USERNAME, user.data(), (DWORD)user.size());
        WinHttpSetOption(h.request, WINHTTP_OPTION_PROXY_PASSWORD, password.data(), (DWORD)password.size());
        SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    }
    DWORD noCookies = WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(h.request, WINHTTP_OPTION_DISABLE_FEATURE, &noCookies, sizeof noCookies);
    // Bodies carry the password digest: a redirect is handed back, never followed.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(h.request, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

    std::string headerText;
    for (const auto& [name, value] : request.headers) headerText += name + ": " + value + "\r\n";
    std::wstring headers = ToWide(headerText);
    void* body = request.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(request.body.data()); // only read
    DWORD bodySize = (DWORD)request.body.size();
    if (!WinHttpSendRequest(h.request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : (DWORD)-1L, body, bodySize, bodySize, 0)
        || !WinHttpReceiveResponse(h.request, nullptr))
        return FailedCall(request, deadline, GetLastError());

    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(h.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);

    // A body shorter than the length the server announced was cut off: the
    // connection was lost, whatever the reads said (Wine says nothing).
    DWORD announced = 0;
    size = sizeof announced;
    bool known = WinHttpQueryHeaders(h.request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                                     WINHTTP_HEADER_NAME_BY_INDEX, &announced, &size, WINHTTP_NO_HEADER_INDEX);

    HttpClientResult result;
    result.status = (int)status;
    wchar_t type[256] = {};
    size = sizeof type;
    if (WinHttpQueryHeaders(h.request, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, type, &size,
            WINHTTP_NO_HEADER_INDEX))
        for (const wchar_t* c = type; *c; c++) result.contentType += *c < 128 ? char(*c) : '?';
    std::string chunk;
    size_t total = 0;
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(h.request, &available)) return FailedCall(request, deadline, GetLastError());
        if (available == 0) break;
        chunk.resize(available);
        DWORD read = 0;
        if (!WinHttpReadData(h.request, chunk.data(), available, &read)) return FailedCall(request, deadline, GetLastError());
        if (read == 0) break;
        total += read;
        if (request.onData) {
            if (!request.onData(chunk.data(), read)) {
                result.body.clear();
                result.error = kHttpStopped;
                return result;
            }
        } else {
            if (result.body.size() + read > kHttpMostBody) return Failed(kHttpTooLarge);
            result.body.append(chunk.data(), read);
        }
    }
    if (IsCancelled(request)) return Failed(kHttpStopped);
    if (deadline.Passed()) return Failed(TextFor(request, ERROR_WINHTTP_TIMEOUT));
    if (known && total < announced) return Failed(TextFor(request, ERROR_WINHTTP_CONNECTION_ERROR));
    return result;
}

} // namespace qv::platform
