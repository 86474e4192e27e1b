/*
 * Wraps the system's TCP calls for IPv4 connections on the loopback address, with file descriptors
 * as the handles. A server listens and then accepts, a client connects, and both then use the same
 * calls to send, receive and wait. Whoever receives a handle must close it; when opening fails,
 * the descriptor is closed here and the reason is left in the failure argument. Calls that may
 * block are repeated when a signal interrupts them.
 */
#include "platform/local_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace qv::platform {

static sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool StartSockets()
{
    return true;
}

SocketHandle ListenOnLoopback(int port, int backlog, SocketFailure& failure)
{
    // Close-on-exec keeps the port from staying open in programs started from this one.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s < 0) {
        failure = SocketFailure::NoSocket;
        return kNoSocket;
    }
    // Lets a restart bind while old connections linger in TIME_WAIT; a port
    // another socket listens on is still refused.
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = Loopback(port);
    // The range is tested before bind because Loopback keeps only 16 bits: 65616 would become port
    // 80. Port 0 lets the system choose.
    if (port < 0 || port > 65535 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(s, backlog) != 0) {
        close(s);
        failure = SocketFailure::Refused;
        return kNoSocket;
    }
    failure = SocketFailure::None;
    return s;
}

SocketHandle AcceptConnection(SocketHandle listener)
{
    int s;
    do
        s = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    while (s < 0 && errno == EINTR);
    return s < 0 ? kNoSocket : s;
}

SocketHandle ConnectToLoopback(int port, SocketFailure& failure)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s < 0) {
        failure = SocketFailure::NoSocket;
        return kNoSocket;
    }
    sockaddr_in address = Loopback(port);
    int result;
    do
        result = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (port < 0 || port > 65535 || result != 0) {
        close(s);
        failure = SocketFailure::Refused;
        return kNoSocket;
    }
    failure = SocketFailure::None;
    return s;
}

void SetSocketTimeouts(SocketHandle socket, int milliseconds)
{
    timeval t{};
    t.tv_sec = milliseconds / 1000;
    // 2500 ms becomes 2 s and 500000 µs. Zero in both fields means waiting without limit.
    t.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

long ReceiveSome(SocketHandle socket, char* buffer, size_t size)
{
    ssize_t n;
    do
        n = recv(static_cast<int>(socket), buffer, size, 0);
    while (n < 0 && errno == EINTR);
    // 0 means the other side has finished sending; a time-out set above comes back as -1.
    return static_cast<long>(n);
}

long SendSome(SocketHandle socket, const char* data, size_t size)
{
    ssize_t n;
    // Without MSG_NOSIGNAL, writing to a connection the other side closed would raise SIGPIPE and
    // by default end the process. Fewer bytes than size may be taken.
    do
        n = send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

int WaitSocket(SocketHandle socket, bool forWrite, int milliseconds)
{
    pollfd p{static_cast<int>(socket), short(forWrite ? POLLOUT : POLLIN), 0};
    int n;
    do
        n = poll(&p, 1, milliseconds);
    while (n < 0 && errno == EINTR);
    // 1 also covers an error or hang-up, which the next send or receive then reports.
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

void ShutdownSocket(SocketHandle socket)
{
    // Wakes a thread blocked in a receive on this socket; the descriptor stays taken until
    // CloseSocket.
    shutdown(static_cast<int>(socket), SHUT_RDWR);
}

void CloseSocket(SocketHandle socket)
{
    close(static_cast<int>(socket));
}

} // namespace qv::platform
