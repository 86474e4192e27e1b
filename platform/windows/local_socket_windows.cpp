#include "platform/local_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

namespace qv::platform {

static sockaddr_in Loopback(int port)
{
    // Port and address are stored in network byte order, hence htons and htonl.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

static SOCKET Raw(SocketHandle socket)
{
    return static_cast<SOCKET>(socket);
}

bool StartSockets()
{
    // WSAStartup runs once however many threads call, and later calls return the first result, a
    // failure included.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

SocketHandle ListenOnLoopback(int port, int backlog, SocketFailure& failure)
{
    SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        failure = SocketFailure::NoSocket;
        return kNoSocket;
    }
    BOOL on = TRUE;
    // Has to come before bind: it stops another socket from sharing the port through SO_REUSEADDR.
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address = Loopback(port);
    // The range is tested before bind because the cast to u_short wraps: 65616 would become port
    // 80. Port 0 passes, and the system then picks a free port.
    if (port < 0 || port > 65535 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(s, backlog) != 0) {
        closesocket(s);
        failure = SocketFailure::Refused;
        return kNoSocket;
    }
    failure = SocketFailure::None;
    return static_cast<SocketHandle>(s);
}

SocketHandle AcceptConnection(SocketHandle listener)
{
    SOCKET s = accept(Raw(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    // Programs this one starts never hold a connection open.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return static_cast<SocketHandle>(s);
}

SocketHandle ConnectToLoopback(int port, SocketFailure& failure)
{
    SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        failure = SocketFailure::NoSocket;
        return kNoSocket;
    }
    sockaddr_in address = Loopback(port);
    if (port < 0 || port > 65535 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        failure = SocketFailure::Refused;
        return kNoSocket;
    }
    failure = SocketFailure::None;
    return static_cast<SocketHandle>(s);
}

void SetSocketTimeouts(SocketHandle socket, int milliseconds)
{
    DWORD t = static_cast<DWORD>(milliseconds);
    setsockopt(Raw(socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
    setsockopt(Raw(socket), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
}

// Gives the bytes read, 0 once the peer has closed its side, or -1 on an error or timeout.
long ReceiveSome(SocketHandle socket, char* buffer, size_t size)
{
    return recv(Raw(socket), buffer, static_cast<int>(size), 0);
}

// May send fewer bytes than asked for, so the caller has to go on from the returned count.
long SendSome(SocketHandle socket, const char* data, size_t size)
{
    return send(Raw(socket), data, static_cast<int>(size), 0);
}

int WaitSocket(SocketHandle socket, bool forWrite, int milliseconds)
{
    WSAPOLLFD p{Raw(socket), short(forWrite ? POLLOUT : POLLIN), 0};
    int n = WSAPoll(&p, 1, milliseconds);
    // 1 means that poll has something to report, which can be a hang-up or an error as well as
    // readiness; 0 is a timeout and -1 a failed poll.
    return n == SOCKET_ERROR ? -1 : n > 0 ? 1 : 0;
}

void ShutdownSocket(SocketHandle socket)
{
    // Ends traffic both ways but keeps the handle, which still needs CloseSocket.
    shutdown(Raw(socket), SD_BOTH);
}

void CloseSocket(SocketHandle socket)
{
    closesocket(Raw(socket));
}

} // namespace qv::platform
