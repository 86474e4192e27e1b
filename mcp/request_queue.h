// Requests that passed the front checks, on their way from the server's
// connection threads to the user-interface thread, which owns the school's
// data and so answers every request itself. A connection thread queues its
// request, wakes the main loop and waits; once a frame the user-interface
// thread answers everything queued, in arrival order.
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mcp/http_message.h"
#include "mcp/protocol_server.h"

namespace qv::mcp {

inline constexpr std::chrono::milliseconds kWaitStep{100};
inline constexpr std::chrono::seconds kAnswerLimit{300};

inline constexpr const char* kClosingText = "The program is closing.";
inline constexpr const char* kNoAnswerText = "The program didn't answer.";
// Requests that may wait for the user-interface thread at once; those beyond
// are answered 503 with kBusyText straight away.
inline constexpr size_t kMaxQueued = 16;
// The bodies being read into values or waiting in the queue, together: a
// body and what it is read into take up to four times its size at their
// peak, so a few requests at the largest size the server takes would
// otherwise hold hundreds of megabytes. A body past the
// budget is answered 503 with kBusyText before it is read; one always goes
// in when nothing else is held, and bodies this small always go in.
inline constexpr size_t kHeldBodyBytes = 20u << 20;
inline constexpr size_t kSmallBody = 65536;
inline constexpr const char* kBusyText = "The program is busy with other requests: try again in a moment.";

// What a request's headers tell the protocol server (header names in any case).
CallContext CallContextOf(const platform::HttpRequest& request);

// What the user-interface thread gives for a request: the answer, and what
// is left to do on the request's own connection thread before it is sent.
struct Reply {
    platform::HttpResponse response;
    std::function<void(platform::HttpResponse&)> finish;
};
// A protocol answer as a reply: its pictures are made by finish.
Reply ReplyOf(Answer answer);

class RequestQueue {
public:
    struct Item {
        platform::HttpRequest request;
        std::promise<Reply> reply; // fulfilled once
        // Under the lock: the user-interface thread is answering it, or its
        // connection thread has answered 503 and left, so it must never run.
        bool taken = false;
        bool givenUp = false;
        // The body read on the connection thread, answered on the
        // user-interface thread in one step or over several frames.
        std::unique_ptr<Exchange> exchange;
    };
    // Answers a request, or nothing yet: it goes on at the next pump.
    using Answerer = std::function<std::optional<Reply>(Item&)>;

    std::mutex lock; // guards everything below but wake
    std::string token; // what the front checks compare with
    bool closing = false; // new requests are refused with refusal
    std::string refusal = kClosingText;
    std::deque<std::shared_ptr<Item>> queue; // oldest first
    std::shared_ptr<Item> current;           // taken and not yet answered
    std::function<void()> wake; // ends the main loop's idle wait; any thread
    std::chrono::steady_clock::duration answerLimit = kAnswerLimit;
    size_t heldBytes = 0; // the bodies admitted and not yet answered

    // The front checks alone: the server runs them on a head, before it
    // reads the body. A refusal, or nothing when the request may go on.
    std::optional<platform::HttpResponse> CheckHead(const platform::HttpRequest& request);
    // The server's handler (a connection thread): the front checks, then the
    // request queued and waited for. 503 when the program closes or doesn't
    // answer in time; a request answered so never runs afterwards. The body
    // is moved into the queued item, so it is held once.
    platform::HttpResponse Handle(platform::HttpRequest& request);

    // User-interface thread: answers queued requests in arrival order with
    // answer (one that throws is answered 500) while more() says so, always
    // at least one step, and with no more() every one, those that arrive
    // meanwhile too. A request left unfinished is taken up first next time.
    // True when requests are left.
    bool Pump(const Answerer& answer, const std::function<bool()>& more = {});
    // From now on refuses new requests with 503 and text; answers every
    // queued one so too, and the one left unfinished.
    void Close(const std::string& text);
    // Takes requests again, compared with token.
    void Open(const std::string& newToken);
};

} // namespace qv::mcp
