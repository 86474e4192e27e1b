#include "server/client.h"

#include <algorithm>
#include <chrono>

#include "server/address.h"
#include "server/reply_judgement.h"
#include "server/web_api.h"

namespace qv::legacy {

namespace {

void Wipe(std::string& text)
{
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); i++) p[i] = 0;
    text.clear();
}

constexpr const char* kUnsafeAddress =
    "The web service's address isn't secure (https), so the password wasn't sent.";

} // namespace

void CallCancel::Cancel()
{
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (cancelled_) return;
        cancelled_ = true;
        action = std::move(action_);
    }
    if (action) action();
}

bool CallCancel::Cancelled() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return cancelled_;
}

void CallCancel::OnCancel(std::function<void()> action)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!cancelled_) {
            action_ = std::move(action);
            return;
        }
    }
    if (action) action();
}

Client::~Client() { Stop(); }

void Client::SetConnection(const ConnectionSettings& settings)
{
    std::lock_guard<std::mutex> hold(lock_);
    Wipe(settings_.proxy.password);
    settings_ = settings;
}

void Client::SetWebSignIn(const std::string& licence, const std::string& login, const std::string& password)
{
    std::lock_guard<std::mutex> hold(lock_);
    Wipe(session_.password);
    Wipe(session_.token);
    session_ = {licence, login, password, ""};
}

void Client::Start(HttpSender sender, std::function<void()> wake)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (worker_.joinable()) return;
    stop_ = false;
    sender_ = std::move(sender);
    wake_ = std::move(wake);
    worker_ = std::thread([this] { Work(); });
}

bool Client::Running() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return worker_.joinable() && !stop_;
}

void Client::Send(const std::string& name, const std::string& body, int write, Continuation then,
                  Preparation prepare)
{
    Queue({name, body, write, std::move(then), true, std::move(prepare)});
}

void Client::SendForText(const std::string& name, const std::string& body, int write, Continuation then,
                         Preparation prepare)
{
    Queue({name, body, write, std::move(then), false, std::move(prepare)});
}

void Client::Prepare(const std::string& name, std::string text, Continuation then, Preparation prepare)
{
    Queue({name, std::move(text), 0, std::move(then), false, std::move(prepare), true});
}

void Client::Queue(Pending request)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        queued_.push_back(std::move(request));
        inFlight_++;
    }
    wakeWorker_.notify_one();
}

void Client::Work()
{
    for (;;) {
        Pending request;
        ConnectionSettings settings;
        std::shared_ptr<CallCancel> cancel = std::make_shared<CallCancel>();
        {
            std::unique_lock<std::mutex> hold(lock_);
            wakeWorker_.wait(hold, [this] { return stop_ || !queued_.empty(); });
            if (stop_) return;
            request = std::move(queued_.front());
            queued_.pop_front();
            settings = settings_;
            current_ = cancel;
        }
        std::string answeredBy;
        Reply reply;
        if (request.local) {
            reply.ok = true;
            reply.text = std::move(request.body);
        } else {
            reply = Perform(request, settings, *cancel, answeredBy);
        }
        Wipe(settings.proxy.password);
        if (request.prepare) {
            bool stopped = false;
            {
                std::unique_lock<std::mutex> hold(lock_);
                auto released = [&] { return holdPreparations_ != request.name || stop_; };
                preparationHeld_ = !released();
                wakeWorker_.wait(hold, released);
                preparationHeld_ = false;
                // Stop cancels the call only after it lifts the hold.
                stopped = stop_;
            }
            if (!stopped && !cancel->Cancelled()) request.prepare(reply, *cancel);
        }
        std::function<void()> wake;
        {
            std::lock_guard<std::mutex> hold(lock_);
            current_.reset();
            if (stop_) return;
            finished_.push_back({std::move(request.then), std::move(reply), std::move(answeredBy)});
            wake = wake_;
        }
        if (wake) wake();
    }
}

void Client::DeliverReplies()
{
    if (delivering_) return; // a continuation that asks again waits for the next frame
    std::vector<Finished> ready;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ready.swap(finished_);
        generation = generation_;
    }
    delivering_ = true;
    for (Finished& f : ready) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (generation_ != generation) break; // stopped by an earlier continuation
            inFlight_--;
            if (!f.answeredBy.empty()) answeredBy_ = f.answeredBy;
        }
        if (f.then) f.then(f.reply);
    }
    delivering_ = false;
}

int Client::Stop()
{
    std::shared_ptr<CallCancel> running;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
        holdPreparations_.clear(); // a test's hold ends with the worker
        running = current_;
    }
    wakeWorker_.notify_all();
    if (running) running->Cancel();
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> hold(lock_);
    worker_ = std::thread();
    int outstanding = inFlight_;
    inFlight_ = 0;
    queued_.clear();
    finished_.clear();
    generation_++;
    Wipe(session_.password);
    Wipe(session_.token);
    session_ = {};
    return outstanding;
}

void Client::SignOut()
{
    ConnectionSettings settings;
    std::string token;
    HttpSender sender;
    {
        std::lock_guard<std::mutex> hold(lock_);
        settings = settings_;
        token = session_.token;
        Wipe(session_.token);
        sender = sender_;
    }
    if (!settings.web || token.empty() || !sender) return;
    std::string base = BaseAddress(settings.addressOverride.empty() ? settings.webBase : settings.addressOverride,
                                   settings.ssl);
    HttpCall call{"DELETE", base + "/sessions/current", "", {{"Authorization", "Bearer " + token}},
                  kSignOutTimeoutMs, settings.proxy, kSignOutTimeoutMs};
    CallCancel cancel;
    sender(call, cancel); // whatever it answers, the session is over here
    Wipe(token);
    Wipe(call.headers[0].second);
}

void Client::HoldPreparations(const std::string& request)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        holdPreparations_ = request;
    }
    wakeWorker_.notify_all();
}

bool Client::PreparationHeld() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return preparationHeld_;
}

int Client::InFlight() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return inFlight_;
}

std::string Client::AnsweredBy() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return answeredBy_;
}

// The tries of one request: a read goes to each address in turn until one
// answers; a write goes again only when nothing reached the server, so a
// save or a new record is never made twice. Each try has what is left of the
// request's deadline; none is made once it has passed, but for the first,
// which then fails at once with the HTTP client's own words.
static HttpAnswer Try(const HttpSender& send, HttpCall call, const std::vector<std::string>& urls, bool write,
                      CallCancel& cancel, std::string& answeredBy, Deadline deadline)
{
    HttpAnswer answer;
    for (size_t i = 0; i < urls.size(); i++) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (i > 0 && left.count() <= 0) break;
        call.deadlineMs = int(std::clamp<long long>(left.count(), 1, INT32_MAX));
        const std::string& url = urls[i];
        call.url = url;
        answer = send(call, cancel);
        if (answer.status != 0) {
            answeredBy = HostOfAddress(url);
            break;
        }
        if (cancel.Cancelled() || (write && !answer.notSent)) break;
    }
    return answer;
}

Reply Client::Perform(const Pending& request, const ConnectionSettings& settings, CallCancel& cancel,
                      std::string& answeredBy)
{
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.requestDeadlineMs);
    if (settings.web) return PerformWeb(request, settings, cancel, answeredBy, deadline);
    std::vector<std::string> bases;
    if (!settings.addressOverride.empty())
        bases.assign(2, BaseAddress(settings.addressOverride, settings.ssl));
    else
        bases = {BaseAddress(settings.mainHost, settings.ssl), BaseAddress(settings.alternateHost, settings.ssl)};
    for (std::string& base : bases) base += "/live/" + request.name;
    HttpCall call{"POST", "", request.body, {{"Content-Type", std::string(kJsonContentType)}}, kRequestTimeoutMs,
                  settings.proxy};
    HttpAnswer answer = Try(sender_, call, bases, request.write != 0, cancel, answeredBy, deadline);
    return JudgeReply(answer.status, std::move(answer.body), answer.error, request.values);
}

static std::string WebBase(const ConnectionSettings& settings)
{
    return BaseAddress(settings.addressOverride.empty() ? settings.webBase : settings.addressOverride, settings.ssl);
}

bool Client::WebSignIn(const ConnectionSettings& settings, CallCancel& cancel, HttpAnswer& answer, Deadline deadline)
{
    std::string base = WebBase(settings);
    if (!MaySendPassword(base)) {
        answer = HttpAnswer{};
        answer.error = kUnsafeAddress;
        return false;
    }
    WebSession session;
    {
        std::lock_guard<std::mutex> hold(lock_);
        session = session_;
    }
    WebCall signIn = WebSignInCall(session.licence, session.login, session.password);
    HttpCall call{signIn.method, "", signIn.body, {{"Content-Type", std::string(kJsonContentType)}},
                  kRequestTimeoutMs, settings.proxy};
    std::string unused;
    answer = Try(sender_, call, {base + signIn.path, base + signIn.path}, false, cancel, unused, deadline);
    Wipe(session.password);
    Wipe(call.body);
    Wipe(signIn.body);
    if (answer.status != 200) return false;
    std::string token = TokenOf(answer.body);
    std::lock_guard<std::mutex> hold(lock_);
    if (stop_) return false;
    session_.token = token;
    return !token.empty();
}

Reply Client::PerformWeb(const Pending& request, const ConnectionSettings& settings, CallCancel& cancel,
                         std::string& answeredBy, Deadline deadline)
{
    std::string base = WebBase(settings);
    HttpAnswer answer;
    if (request.name == "validate") {
        WebSignIn(settings, cancel, answer, deadline);
        if (answer.status != 0) answeredBy = HostOfAddress(base);
    } else {
        WebCall web = WebCallFor(request.name, request.body);
        HttpCall call{web.method, "", web.body, {}, kRequestTimeoutMs, settings.proxy};
        if (!web.body.empty()) call.headers.emplace_back("Content-Type", std::string(kJsonContentType));
        std::vector<std::string> urls(2, base + web.path);
        auto send = [&] {
            HttpCall c = call;
            if (web.withToken) {
                std::lock_guard<std::mutex> hold(lock_);
                c.headers.emplace_back("Authorization", "Bearer " + session_.token);
            }
            answer = Try(sender_, c, urls, request.write != 0, cancel, answeredBy, deadline);
            if (web.withToken) Wipe(c.headers.back().second);
        };
        bool haveToken = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            haveToken = !session_.token.empty();
        }
        if (!web.withToken || haveToken || WebSignIn(settings, cancel, answer, deadline)) {
            send();
            // A refused token: sign in again, silently, and try once more.
            HttpAnswer signIn;
            if (web.withToken && answer.status == 401 && !cancel.Cancelled() && WebSignIn(settings, cancel, signIn, deadline))
                send();
        }
    }
    if (answer.status == 200) answer.body = LegacyReplyText(request.name, answer.body);
    return JudgeReply(answer.status, std::move(answer.body), answer.error, request.values);
}

} // namespace qv::legacy
