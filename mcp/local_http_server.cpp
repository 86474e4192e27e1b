#include "mcp/local_http_server.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/text.h"
#include "platform/local_socket.h"

namespace qv::platform {

struct LocalHttpServer::State {
    // One open connection, as the accept loop sees it.
    struct Client {
        SocketHandle socket;
        bool waiting = true; // on its client: for its next request, head or body
        std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
        bool closed = false; // shut down to make room: its head, should it come, is dropped
    };
    Handler handler;
    HeadCheck check;
    int headTimeMs = kHeadTimeMs;
    int bodyTimeMs = kBodyTimeMs;
    std::mutex lock; // guards clients, answering, threads and finished
    SocketHandle listener = kNoSocket;
    std::vector<Client> clients;
    std::vector<SocketHandle> answering; // running the handler or sending its answer
    std::condition_variable answered;    // one of them has finished
    std::vector<std::thread> threads;
    std::vector<std::thread::id> finished; // connection threads that have ended, not yet joined
    std::atomic<bool> stopping{false};
    std::atomic<bool> cutting{false}; // Stop's grace is over: answers still being sent are abandoned
};

namespace {

using Client = LocalHttpServer::State::Client;
constexpr int kStepMs = 100;

// Sends everything; a send waiting on a client that doesn't read gives up
// once abandon says so or the time-out passes.
bool SendAll(SocketHandle socket, const std::string& bytes, const std::atomic<bool>* abandon = nullptr,
    int timeoutMs = kServerTimeoutMs)
{
    for (size_t sent = 0; sent < bytes.size();) {
        for (int waited = 0;; waited += kStepMs) {
            if ((abandon && *abandon) || waited >= timeoutMs)
                return false;
            int ready = WaitSocket(socket, true, kStepMs);
            if (ready < 0)
                return false;
            if (ready > 0)
                break;
        }
        long n = SendSome(socket, bytes.data() + sent, std::min(bytes.size() - sent, kSendPiece));
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

HttpResponse PlainAnswer(int status, std::string text)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain";
    response.body = std::move(text);
    return response;
}

Client* FindClient(LocalHttpServer::State& state, SocketHandle socket)
{
    for (Client& c : state.clients)
        if (c.socket == socket)
            return &c;
    return nullptr;
}

// Marks the connection as waiting on its client or not (its wait counted
// from when it began); false when it was shut down to make room meanwhile.
bool SetWaiting(LocalHttpServer::State& state, SocketHandle socket, bool waiting)
{
    std::lock_guard<std::mutex> hold(state.lock);
    Client* c = FindClient(state, socket);
    if (!c || c->closed)
        return false;
    if (waiting && !c->waiting)
        c->since = std::chrono::steady_clock::now();
    c->waiting = waiting;
    return true;
}

// One connection, on its own thread, until it closes.
void Serve(const std::shared_ptr<LocalHttpServer::State>& state, SocketHandle socket)
{
    using Clock = std::chrono::steady_clock;
    SetSocketTimeouts(socket, kServerTimeoutMs);
    bool readingHead = false;
    // When what is being read must be whole: the head's first byte plus its
    // time, the head's end plus the body's; none while waiting for a head.
    std::optional<Clock::time_point> until;
    // In short steps, so that Stop ends a connection waiting for a request
    // on every system, and a request sent slowly is given up on time.
    SocketReader reader([&](char* buffer, size_t size) -> long {
        for (int waited = 0; waited < kServerTimeoutMs && !state->stopping; waited += kStepMs) {
            if (until && Clock::now() > *until)
                return -1;
            int ready = WaitSocket(socket, false, kStepMs);
            if (ready < 0)
                return -1;
            if (ready > 0) {
                long n = ReceiveSome(socket, buffer, size);
                if (n > 0 && readingHead && !until)
                    until = Clock::now() + std::chrono::milliseconds(state->headTimeMs);
                return n;
            }
        }
        return -1;
    });
    auto within = [](int ms) { return Clock::now() + std::chrono::milliseconds(ms); };
    const std::atomic<bool>* cut = &state->cutting;
    for (;;) {
        std::string head;
        readingHead = true;
        until.reset();
        if (!reader.buffer.empty())
            until = within(state->headTimeMs); // pipelined: it has begun already
        if (!SetWaiting(*state, socket, true) || !reader.ReadHead(head))
            break;
        readingHead = false;
        until = within(state->bodyTimeMs);
        HttpRequest request;
        bool http10 = false;
        if (!ParseRequestHead(head, request, http10)) {
            SendAll(socket, FormatResponse(PlainAnswer(400, "Bad request line"), false), cut);
            break;
        }
        if (state->check) {
            std::optional<HttpResponse> refusal;
            try {
                refusal = state->check(request);
            } catch (...) {
                refusal = PlainAnswer(500, "The request couldn't be handled.");
            }
            if (refusal) {
                // A small body is read and dropped first: closing with it
                // unread would reset the connection, and the client could
                // lose the refusal. A large one is never read.
                std::string ignored;
                until = within(kRefusalDrainMs);
                if (AnnouncedLength(request.headers) <= kHeadLimit && ToLower(request.Header("expect")) != "100-continue")
                    ReadBody(reader, request.headers, ignored);
                SendAll(socket, FormatResponse(*refusal, false), cut);
                break;
            }
        }
        if (ToLower(request.Header("expect")) == "100-continue") {
            if (!SendAll(socket, "HTTP/1.1 100 Continue\r\n\r\n", cut))
                break;
            until = within(state->bodyTimeMs); // the client waited for this to send it
        }
        int bodyResult = ReadBody(reader, request.headers, request.body);
        until.reset();
        if (bodyResult != 0) {
            HttpResponse refusal = bodyResult == 413 ? PlainAnswer(413, "The body is too large.")
                                                     : PlainAnswer(400, "The body couldn't be read.");
            SendAll(socket, FormatResponse(refusal, false), cut);
            break;
        }
        if (!SetWaiting(*state, socket, false))
            break; // closed to make room while its body came
        {
            std::lock_guard<std::mutex> hold(state->lock);
            state->answering.push_back(socket);
        }
        HttpResponse response;
        try {
            response = state->handler(request);
        } catch (...) {
            response = PlainAnswer(500, "The request couldn't be handled.");
        }
        bool keepAlive = !http10 && ToLower(request.Header("connection")) != "close" && !state->stopping;
        bool sent = SendAll(socket, FormatResponse(response, keepAlive), cut);
        {
            std::lock_guard<std::mutex> hold(state->lock);
            state->answering.erase(std::find(state->answering.begin(), state->answering.end(), socket));
        }
        state->answered.notify_all();
        if (!sent || !keepAlive)
            break;
    }
    // Out of the list first, so Stop never shuts down a number reused by another socket.
    {
        std::lock_guard<std::mutex> hold(state->lock);
        std::erase_if(state->clients, [socket](const Client& c) { return c.socket == socket; });
        state->finished.push_back(std::this_thread::get_id());
    }
    ShutdownSocket(socket);
    CloseSocket(socket);
}

// Joins the connection threads that have ended, so the list doesn't grow by
// one thread per connection.
void JoinFinished(LocalHttpServer::State& state)
{
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        for (std::thread::id id : state.finished) {
            auto it = std::find_if(state.threads.begin(), state.threads.end(),
                [id](const std::thread& t) { return t.get_id() == id; });
            if (it != state.threads.end()) {
                done.push_back(std::move(*it));
                state.threads.erase(it);
            }
        }
        state.finished.clear();
    }
    for (std::thread& t : done)
        t.join();
}

void AcceptLoop(std::shared_ptr<LocalHttpServer::State> state)
{
    while (!state->stopping) {
        SocketHandle socket = AcceptConnection(state->listener);
        if (socket == kNoSocket) {
            if (state->stopping)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptRetryMs));
            continue;
        }
        JoinFinished(*state);
        std::unique_lock<std::mutex> hold(state->lock);
        if (state->stopping) {
            hold.unlock();
            CloseSocket(socket);
            return;
        }
        if (std::count_if(state->clients.begin(), state->clients.end(), [](const Client& c) { return !c.closed; })
            >= std::ptrdiff_t(kMaxConnections)) {
            // Room is made by the connection that has waited longest on its
            // client; it ends once its thread sees its socket shut.
            Client* idle = nullptr;
            for (Client& c : state->clients)
                if (c.waiting && !c.closed && (!idle || c.since < idle->since))
                    idle = &c;
            if (!idle) {
                hold.unlock();
                SendAll(socket, FormatResponse(PlainAnswer(503, "Too many connections at once: try again."), false), nullptr, 1000);
                ShutdownSocket(socket);
                CloseSocket(socket);
                continue;
            }
            idle->closed = true;
            ShutdownSocket(idle->socket);
        }
        state->clients.push_back({socket});
        try {
            state->threads.emplace_back(Serve, state, socket);
        } catch (const std::system_error&) {
            // No thread to spare: this connection is refused by closing it.
            state->clients.pop_back();
            hold.unlock();
            CloseSocket(socket);
        }
    }
}

} // namespace

bool LocalHttpServer::Start(int portIn, Handler handler, std::string& error, HeadCheck check)
{
    Stop();
    if (!StartSockets()) {
        error = "The network couldn't be started.";
        return false;
    }
    SocketFailure failure = SocketFailure::None;
    SocketHandle listener = ListenOnLoopback(portIn, kListenBacklog, failure);
    if (listener == kNoSocket) {
        error = failure == SocketFailure::NoSocket
            ? "No socket could be made."
            : "Port " + std::to_string(portIn) + " is being used by another program: choose another.";
        return false;
    }
    auto fresh = std::make_shared<State>();
    fresh->handler = std::move(handler);
    fresh->check = std::move(check);
    fresh->headTimeMs = headTimeMs;
    fresh->bodyTimeMs = bodyTimeMs;
    fresh->listener = listener;
    try {
        acceptThread = std::thread(AcceptLoop, fresh);
    } catch (const std::system_error&) {
        CloseSocket(listener);
        error = "No socket could be made.";
        return false;
    }
    state = std::move(fresh);
    port = portIn;
    running = true;
    return true;
}

void LocalHttpServer::Stop()
{
    if (!state)
        return;
    state->stopping = true;
    // Ends the accept waiting on it.
    ShutdownSocket(state->listener);
    CloseSocket(state->listener);
    if (acceptThread.joinable())
        acceptThread.join();
    std::vector<std::thread> threads;
    {
        // Connections waiting for a request end now. One whose answer is
        // on its way gets a moment to deliver it: a client that lost an
        // answer to a change would send the change again.
        std::unique_lock<std::mutex> hold(state->lock);
        auto isAnswering = [&](SocketHandle s) {
            return std::find(state->answering.begin(), state->answering.end(), s) != state->answering.end();
        };
        for (const Client& client : state->clients)
            if (!isAnswering(client.socket))
                ShutdownSocket(client.socket);
        state->answered.wait_for(hold, std::chrono::milliseconds(kAnswerGraceMs), [&] { return state->answering.empty(); });
        state->cutting = true;
        for (const Client& client : state->clients)
            ShutdownSocket(client.socket);
        threads.swap(state->threads);
    }
    for (std::thread& t : threads)
        if (t.joinable())
            t.join();
    state.reset();
    running = false;
    port = 0;
}

bool PostToLocalServer(int port, const std::string& path, const HeaderList& headers, const std::string& body,
    int& status, std::string& responseBody, std::string& error)
{
    status = 0;
    responseBody.clear();
    if (!StartSockets()) {
        error = "The network couldn't be started.";
        return false;
    }
    SocketFailure failure = SocketFailure::None;
    SocketHandle socket = ConnectToLoopback(port, failure);
    if (socket == kNoSocket) {
        error = failure == SocketFailure::NoSocket ? "No socket could be made."
                                                   : "Nothing is listening on port " + std::to_string(port) + ".";
        return false;
    }
    SetSocketTimeouts(socket, kClientTimeoutMs);
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
        + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "\r\n";
    request += body;
    auto fail = [&](const char* text) {
        CloseSocket(socket);
        error = text;
        return false;
    };
    if (!SendAll(socket, request, nullptr, kClientTimeoutMs))
        return fail("The request couldn't be sent.");
    SocketReader reader([socket](char* buffer, size_t size) { return ReceiveSome(socket, buffer, size); });
    std::string head;
    if (!reader.ReadHead(head))
        return fail("No answer came back.");
    size_t space = head.find(' ');
    status = space == std::string::npos ? 0 : std::atoi(head.c_str() + space + 1);
    HeaderList answerHeaders;
    ParseHeaderLines(head, answerHeaders);
    if (ReadBody(reader, answerHeaders, responseBody) != 0)
        return fail("The answer couldn't be read.");
    CloseSocket(socket);
    return true;
}

} // namespace qv::platform
