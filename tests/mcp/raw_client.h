// A bare client on loopback for the bridge's tests: it sends bytes exactly
// as given and reads answers back, so malformed and pipelined requests can
// be written by hand. Also a port nobody listens on.
#pragma once
#include <string>

#include "mcp/http_message.h"
#include "platform/local_socket.h"

#ifdef _WIN32
#include <process.h>
#define QV_TEST_PID _getpid()
#else
#include <unistd.h>
#define QV_TEST_PID getpid()
#endif

namespace qv::test {

// A port free now, different for each test process.
inline int FreePort()
{
    platform::StartSockets();
    for (int i = 0; i < 2000; i++) {
        int port = 20000 + (int(QV_TEST_PID) * 7 + i) % 40000;
        platform::SocketFailure failure;
        platform::SocketHandle s = platform::ListenOnLoopback(port, 1, failure);
        if (s != platform::kNoSocket) {
            platform::CloseSocket(s);
            return port;
        }
    }
    return 0;
}

class RawClient {
public:
    explicit RawClient(int port, int timeoutMs = 20000)
        : reader_([this](char* buffer, size_t size) { return platform::ReceiveSome(socket_, buffer, size); })
    {
        platform::SocketFailure failure;
        socket_ = platform::ConnectToLoopback(port, failure);
        if (socket_ != platform::kNoSocket)
            platform::SetSocketTimeouts(socket_, timeoutMs);
    }
    ~RawClient()
    {
        if (socket_ != platform::kNoSocket)
            platform::CloseSocket(socket_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return socket_ != platform::kNoSocket; }
    bool Send(const std::string& bytes)
    {
        for (size_t sent = 0; sent < bytes.size();) {
            long n = platform::SendSome(socket_, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        return true;
    }
    // One answer, head and body (by Content-Length); "" when the connection
    // ended first.
    std::string ReadAnswer()
    {
        std::string head;
        if (!reader_.ReadHead(head))
            return "";
        platform::HeaderList headers;
        platform::ParseHeaderLines(head, headers);
        std::string body;
        if (platform::ReadBody(reader_, headers, body) != 0)
            return "";
        return head + body;
    }
    // True when the server closed the connection (nothing more comes).
    bool ClosedByServer()
    {
        char c;
        return reader_.buffer.empty() && platform::ReceiveSome(socket_, &c, 1) <= 0;
    }
    // True only when the server closed the connection within the client's
    // time-out, not when the time-out passed first.
    bool ClosedInTime()
    {
        char c;
        return reader_.buffer.empty() && platform::ReceiveSome(socket_, &c, 1) == 0;
    }

private:
    platform::SocketHandle socket_ = platform::kNoSocket;
    platform::SocketReader reader_;
};

// The status of an answer's head ("HTTP/1.1 404 ..." gives 404).
inline int StatusOf(const std::string& answer)
{
    return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

// An answer's body: what follows its head.
inline std::string BodyOf(const std::string& answer)
{
    size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

} // namespace qv::test
