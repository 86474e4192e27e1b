// The loopback HTTP server through which outside assistants reach the
// program, and the matching client the "-mcp" bridge posts with. HTTP/1.1 on
// 127.0.0.1 only: one accept thread, one thread per connection, every
// complete request handed to one handler. No routing, TLS, streaming or
// sessions: the handler judges every request.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "mcp/http_message.h"

namespace qv::platform {

inline constexpr int kListenBacklog = 16;
inline constexpr int kServerTimeoutMs = 60000;  // each accepted socket, receive and send
inline constexpr int kClientTimeoutMs = 300000; // the client's socket, receive and send
inline constexpr int kAcceptRetryMs = 50;
// How long Stop lets answers already on their way finish sending.
inline constexpr int kAnswerGraceMs = 2000;
// Connections served at once, so that a local program can't tie up the
// program's threads and memory. When one more comes, the connection that has
// waited longest on its client (for its next request, head or body) is
// closed to make room; when every one is busy, the newcomer is answered 503
// and closed.
inline constexpr size_t kMaxConnections = 32;
// A request's head must arrive whole within this of its first byte, and its
// body within kBodyTimeMs of the head, so that requests sent a byte at a
// time can't hold connections.
inline constexpr int kHeadTimeMs = 10000;
inline constexpr int kBodyTimeMs = 30000;
// A refused request's small body is read and dropped for at most this, so
// that the refusal isn't lost to a reset; whatever hasn't come by then isn't
// waited for.
inline constexpr int kRefusalDrainMs = 1000;

class LocalHttpServer {
public:
    // Runs on a connection thread, once per complete request, with no lock
    // held; several may run at once, and it may block. It may take the
    // body (moved out, so a large one isn't held twice); the headers are
    // read again afterwards.
    using Handler = std::function<HttpResponse(HttpRequest&)>;
    // Runs on the request's head before its body is read (body empty): an
    // answer refuses the request, which is then closed unread, so nobody who
    // fails it gets more than a head into memory.
    using HeadCheck = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
    struct State;

    LocalHttpServer() = default;
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer() { Stop(); }

    // Stops first, so Start on a running server restarts it. False with the
    // user-facing text in error when it can't listen; the server then stays
    // stopped. User-interface thread.
    bool Start(int port, Handler handler, std::string& error, HeadCheck check = {});
    // Stops listening, ends every connection and joins every thread the
    // server started; returns at once when stopped. Answers being sent get
    // up to kAnswerGraceMs to finish; a handler still blocked keeps Stop
    // waiting until it returns, so callers answer what their handler waits
    // for first.
    void Stop();

    std::shared_ptr<State> state; // empty while stopped
    std::thread acceptThread;
    std::atomic<bool> running{false};
    int port = 0; // 0 when stopped
    int headTimeMs = kHeadTimeMs; // taken by Start
    int bodyTimeMs = kBodyTimeMs; // taken by Start
};

// Posts body to path on 127.0.0.1:port and reads the whole answer, whatever
// its status. False with the user-facing text in error when no complete
// answer came. Blocks for up to kClientTimeoutMs.
bool PostToLocalServer(int port, const std::string& path, const HeaderList& headers, const std::string& body,
    int& status, std::string& responseBody, std::string& error);

} // namespace qv::platform
