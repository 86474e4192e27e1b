// HTTP and HTTPS through libcurl. The transfer runs in a multi handle of its
// own so that a cancel can wake the wait at once, and the idle time-out and
// the deadline are kept here: curl's own low-speed limit counts whole seconds.
#include "platform/http.h"

#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace qv::platform {

namespace {

// What OnBody shares with HttpSend during one transfer. curl reports a refused write with the same
// code whatever the cause, so the two flags keep the reason until HttpSend picks the result.
struct Transfer {
    const HttpClientRequest* request = nullptr;
    std::string body;
    bool tooLarge = false;
    bool stoppedByReader = false;
};

// curl always passes 1 as the size, so count is the length in bytes. Returning less than count
// makes curl end the transfer with a write error.
size_t OnBody(char* bytes, size_t, size_t count, void* user)
{
    Transfer& t = *(Transfer*)user;
    // A request with its own reader gets the bytes as they arrive: nothing is gathered in body,
    // and kHttpMostBody does not apply.
    if (t.request->onData) {
        if (t.request->onData(bytes, count)) return count;
        t.stoppedByReader = true;
        return 0;
    }
    // Tested before appending, so body never grows past the limit; a reply of exactly
    // kHttpMostBody bytes still passes.
    if (t.body.size() + count > kHttpMostBody) {
        t.tooLarge = true;
        return 0;
    }
    t.body.append(bytes, count);
    return count;
}

// Called all through the transfer, before the first byte goes out too, so
// a cancel that came early is seen before anything is sent.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const HttpCancel* cancel = (const HttpCancel*)user;
    // Anything but 0 makes curl abort the transfer. The pointer is null for a request without a
    // cancel record.
    return cancel && cancel->cancelled.load() ? 1 : 0;
}

bool IsCancelled(const HttpClientRequest& r) { return r.cancel && r.cancel->cancelled.load(); }

HttpClientResult Failed(std::string error, bool certificate = false)
{
    HttpClientResult result;
    result.error = std::move(error);
    result.certificateProblem = certificate;
    return result;
}

HttpClientResult ForCode(CURLcode code, const HttpClientRequest& request)
{
    // A proxy whose name can't be resolved is the one case where the error text should name the
    // proxy's host and not the server's.
    const std::string host = FailureHost(request, code == CURLE_COULDNT_RESOLVE_PROXY);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return Failed(HttpErrorText(HttpFailure::TimedOut, code, host));
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Failed(HttpErrorText(HttpFailure::NameNotFound, code, host));
    case CURLE_COULDNT_CONNECT: return Failed(HttpErrorText(HttpFailure::CannotConnect, code, host));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return Failed(HttpErrorText(HttpFailure::ConnectionLost, code, host));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    // These codes alone set certificateProblem, so a caller can tell a failed TLS check from a
    // lost connection.
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return Failed(HttpErrorText(HttpFailure::Certificate, code, host), true);
    default: return Failed(HttpErrorText(HttpFailure::Other, code, host));
    }
}

bool HasScheme(const std::string& url)
{
    auto starts = [&](const char* scheme) { return curl_strnequal(url.c_str(), scheme, strlen(scheme)) != 0; };
    return starts("http://") || starts("https://");
}

// The address as curl reads it, or false when it isn't a plain http(s) one.
bool GoodAddress(const std::string& url)
{
    if (!HasScheme(url)) return false;
    CURLU* parts = curl_url();
    bool ok = parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* host = nullptr;
    // The host is curl's own allocation and is freed below. Both curl_free and curl_url_cleanup
    // accept null, so each failure can run through the same two calls.
    ok = ok && curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
    curl_free(host);
    curl_url_cleanup(parts);
    return ok;
}

// The running transfer's handle sits in the cancel record while it runs.
void Publish(const std::shared_ptr<HttpCancel>& cancel, CURLM* multi)
{
    if (!cancel) return;
    // The same lock is held in HttpCancel::Cancel, so a wake-up can't reach a multi handle that
    // HttpSend has already withdrawn and is cleaning up.
    std::lock_guard<std::mutex> hold(cancel->lock);
    cancel->request = multi;
}

} // namespace

void HttpCancel::Cancel()
{
    std::lock_guard<std::mutex> hold(lock);
    // Set even when no transfer is published yet: HttpSend then finds the flag at its start, in
    // OnProgress or in its loop. The wake-up only shortens the wait in curl_multi_poll.
    cancelled = true;
    if (request) curl_multi_wakeup((CURLM*)request);
}

HttpClientResult HttpSend(const HttpClientRequest& request)
{
    if (IsCancelled(request)) return Failed(kHttpStopped);
    if (!GoodAddress(request.url)) return Failed(kHttpBadAddress + request.url);
    static std::once_flag started;
    // Global set-up must not race between threads in every build of curl, so the first request
    // does it once for all.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return Failed(HttpErrorText(HttpFailure::Other, CURLE_OUT_OF_MEMORY));
    }

    Transfer transfer;
    transfer.request = &request;
    // A time-out of zero or less becomes 1 ms, because curl would read 0 as its own default
    // connect time-out.
    const long timeout = request.timeoutMs > 0 ? request.timeoutMs : 1;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Bodies carry the password digest: a redirect is handed back, never followed.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kHttpUserAgent);
    // Keeps curl from using signals for its time-outs, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // This is the lowest version accepted; newer ones may still be negotiated.
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, (long)CURL_SSLVERSION_TLSv1_2);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // Without this curl never calls OnProgress.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, request.cancel.get());

    if (!request.proxy.host.empty()) {
        std::string proxy = request.proxy.host + ":" + std::to_string(request.proxy.port);
        // curl copies string options, so proxy may go out of scope before the transfer runs. The
        // body and the header list further down are not copied.
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYTYPE, (long)CURLPROXY_HTTP);
        if (!request.proxy.user.empty()) {
            // Name and password are set apart, so a colon in the user name isn't taken for the
            // separator.
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, request.proxy.user.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, request.proxy.password.c_str());
        }
    }

    // curl would add a form content type to a body, and wait for "100
    // Continue" before a large one; neither is wanted.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    bool typed = false;
    for (const auto& [name, value] : request.headers) {
        typed = typed || curl_strequal(name.c_str(), "Content-Type");
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    // A name with nothing after the colon tells curl to leave that header out. It is added only
    // when the caller gave no content type, in whatever case the name was written.
    if (!typed) headers = curl_slist_append(headers, "Content-Type:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // Changes only the verb. A PUT with a body is still sent through the POST fields below,
        // and one without a body sends none.
        if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || !request.body.empty()) {
            // The explicit size lets the body contain NUL bytes. curl keeps only the pointer to
            // the data, so request.body must stay unchanged until the handle is cleaned up.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.body.size());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    curl_multi_add_handle(multi, easy);
    Publish(request.cancel, multi);

    // The idle time-out: no byte in either direction for timeoutMs; and the
    // deadline for the whole request.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    Clock::time_point lastMove = begun;
    // No real total is -1, so the first pass always counts as movement and starts the idle clock.
    curl_off_t lastBytes = -1;
    bool timedOut = false;
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        bool done = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                done = true;
            }
        if (done || running == 0) break;
        if (IsCancelled(request)) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Also ends a transfer that keeps moving but takes too long. A deadlineMs of 0 means no
        // limit.
        if (request.deadlineMs > 0 && Clock::now() - begun > std::chrono::milliseconds(request.deadlineMs)) {
            timedOut = true;
            break;
        }
        curl_off_t up = 0, down = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        // With timeoutMs 500, bytes last seen moving at 200 ms let the request run until a pass
        // after 700 ms; any change in the total starts the 500 ms again.
        if (up + down != lastBytes) {
            lastBytes = up + down;
            lastMove = Clock::now();
        } else if (Clock::now() - lastMove > std::chrono::milliseconds(timeout)) {
            timedOut = true;
            break;
        }
        // Returns early on socket activity or on the wake-up from Cancel; otherwise the 100 ms
        // bound sets how late a time-out can be noticed.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Must come before the multi handle is cleaned up, or Cancel could wake a freed one.
    Publish(request.cancel, nullptr);

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const char* type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    // The pointer belongs to the easy handle, so the text is copied before the clean-up.
    std::string contentType = type ? type : "";
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    // Freed last, since the easy handle refers to this list until it is gone.
    curl_slist_free_all(headers);

    HttpClientResult result;
    // The order decides which cause is reported: the flags come before curl's code, which would
    // show only a write error or an abort. A reader's stop keeps the HTTP status; a cancel wins
    // even over a transfer that has just finished.
    if (transfer.stoppedByReader) {
        result.status = (int)status;
        result.error = kHttpStopped;
    } else if (IsCancelled(request)) {
        result = Failed(kHttpStopped);
    } else if (transfer.tooLarge) {
        result = Failed(kHttpTooLarge);
    } else if (timedOut) {
        result = Failed(HttpErrorText(HttpFailure::TimedOut, CURLE_OPERATION_TIMEDOUT, FailureHost(request, false)));
    } else if (code != CURLE_OK) {
        result = ForCode(code, request);
    } else {
        // A status such as 404 is no failure here: it is returned with its body and an empty
        // error. With onData the body stays empty, as the reader has had the bytes.
        result.status = (int)status;
        result.body = std::move(transfer.body);
        result.contentType = std::move(contentType);
    }
    return result;
}

} // namespace qv::platform
