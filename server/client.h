// The one school-server client: requests are queued with a continuation, one
// worker thread sends them one at a time in queue order, and the replies are
// handed back on the user-interface thread once a frame.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/json.h"
#include "server/hosts.h"

namespace qv::legacy {

struct Reply {
    bool ok = false;
    bool offline = false; // the server couldn't be reached at all
    std::string message;  // for the teacher when not ok
    json::Value json;     // the parsed reply; members are found ignoring case
    std::string text;     // the reply exactly as received
};

struct Proxy {
    std::string host; // empty: no proxy
    int port = 80;
    std::string user;
    std::string password; // memory only
};

struct ConnectionSettings {
    std::string mainHost{kMainHost};
    std::string alternateHost{kAlternateHost};
    bool ssl = true;
    Proxy proxy;
    std::string addressOverride; // a base address (QV_SERVER or QV_WEB_SERVER); empty for none
    bool web = false;            // the school uses the newer web service
    std::string webBase{kWebBase};
    int requestDeadlineMs = kRequestDeadlineMs; // each request, all its tries together
};

// One HTTP call as the worker asks for it, and what came back. The program
// carries them with its HTTP client; tests can carry them with anything.
struct HttpCall {
    std::string method;
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int timeoutMs = kRequestTimeoutMs;
    Proxy proxy;
    int deadlineMs = 0; // for this call, the whole of it; 0 for none
};

struct HttpAnswer {
    int status = 0;         // 0: no complete answer
    std::string body;
    std::string error;      // the HTTP client's sentence when status is 0
    bool notSent = false;   // it failed before anything reached the server
    bool certificateProblem = false;
};

// Lets Stop end the call the worker is making. A cancel is never lost: the
// action set for a call runs at once when the cancel came first.
class CallCancel {
public:
    void Cancel();
    bool Cancelled() const;
    void OnCancel(std::function<void()> action);

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
    std::function<void()> action_;
};

using HttpSender = std::function<HttpAnswer(const HttpCall&, CallCancel&)>;
// When a request's time is up, all its tries together.
using Deadline = std::chrono::steady_clock::time_point;

class Client {
public:
    // The continuation is the last to see its reply, so it may take what it
    // keeps out of it instead of copying.
    using Continuation = std::function<void(Reply&)>;
    // Work done on the worker once a reply is judged (ok or not), before it
    // is handed back, such as reading a large reply's rows, so the window's
    // thread only takes them. It may give up early once cancel is cancelled
    // (Stop): the reply is then dropped.
    using Preparation = std::function<void(Reply&, const CallCancel& cancel)>;

    Client() = default;
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Copied in under the lock; the next request uses them.
    void SetConnection(const ConnectionSettings& settings);
    // A web school's sign-in, kept to sign in again when the service refuses
    // the token; the token is emptied.
    void SetWebSignIn(const std::string& licence, const std::string& login, const std::string& password);
    // Starts the worker when it isn't running. wake is called from the worker
    // whenever a reply is ready.
    void Start(HttpSender sender, std::function<void()> wake);
    bool Running() const;

    // Queues a request and returns at once. write 0: a read, which may be
    // tried again on the other host; 1: a write, tried a second time only
    // when the first try never reached the server.
    void Send(const std::string& name, const std::string& body, int write, Continuation then,
              Preparation prepare = {});
    // As Send, for a large reply its continuation reads from reply.text: the
    // reply isn't read into values, so reply.json holds only the reply's
    // top-level members that aren't arrays or objects ("status", "message").
    void SendForText(const std::string& name, const std::string& body, int write, Continuation then,
                     Preparation prepare = {});
    // Work for the worker with no request, in queue order: prepare runs
    // there with an ok reply holding text, which then goes to the
    // continuation as a reply would. name is for HoldPreparations.
    void Prepare(const std::string& name, std::string text, Continuation then, Preparation prepare);
    // User-interface thread, once a frame: runs the continuations of finished
    // replies in queue order.
    void DeliverReplies();
    // Ends the worker (cancelling the request it is making) and waits for it;
    // drops queued requests and finished replies without their continuations;
    // forgets the kept password and the token. Returns how many were outstanding.
    int Stop();
    // Ends a web session: DELETE of the current session with the token,
    // waited for a short while; the token is forgotten whatever happens.
    void SignOut();

    // Tests: the worker waits before the preparation of a reply to the
    // request so named, as a slow computer would take its time over it,
    // until released ("") or stopped (which lifts the hold).
    void HoldPreparations(const std::string& request);
    bool PreparationHeld() const; // the worker is waiting so

    // Requests queued, on their way or waiting for their continuation.
    int InFlight() const;
    // host[:port] of the server that answered the latest delivered reply.
    std::string AnsweredBy() const;

private:
    struct Pending {
        std::string name;
        std::string body;
        int write = 0;
        Continuation then;
        bool values = true; // the reply read into reply.json
        Preparation prepare;
        bool local = false; // no request: body is the reply's text
    };
    struct Finished {
        Continuation then;
        Reply reply;
        std::string answeredBy;
    };
    struct WebSession {
        std::string licence, login, password, token;
    };

    void Queue(Pending request);
    void Work();
    Reply Perform(const Pending& request, const ConnectionSettings& settings, CallCancel& cancel,
                  std::string& answeredBy);
    Reply PerformWeb(const Pending& request, const ConnectionSettings& settings, CallCancel& cancel,
                     std::string& answeredBy, Deadline deadline);
    bool WebSignIn(const ConnectionSettings& settings, CallCancel& cancel, HttpAnswer& answer, Deadline deadline);

    mutable std::mutex lock_;
    std::condition_variable wakeWorker_;
    std::thread worker_;
    bool stop_ = false;
    ConnectionSettings settings_;
    WebSession session_;
    HttpSender sender_;
    std::function<void()> wake_;
    std::deque<Pending> queued_;
    std::vector<Finished> finished_;
    std::shared_ptr<CallCancel> current_;
    int inFlight_ = 0;
    uint64_t generation_ = 0; // counts Stops, so a Stop inside a continuation drops the rest
    bool delivering_ = false;
    std::string holdPreparations_;
    bool preparationHeld_ = false;
    std::string answeredBy_;
};

} // namespace qv::legacy
