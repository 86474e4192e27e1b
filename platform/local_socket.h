// Loopback TCP sockets, for the bridge's local server and its client: the few
// socket calls they make, the same on every system (POSIX sockets here,
// Winsock on Windows). Only 127.0.0.1 is ever bound or connected to.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv::platform {

// A socket; kNoSocket when there is none (Winsock's INVALID_SOCKET reads so).
using SocketHandle = intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Starts the system's sockets once per process (Winsock 2.2; nothing to do
// elsewhere) and tells, then and every later time, whether that worked.
// Thread-safe. Winsock is never cleaned up.
bool StartSockets();

enum class SocketFailure { None, NoSocket, Refused };

// A socket listening on 127.0.0.1:port that no other program can share.
// kNoSocket and why on failure (Refused: the bind or the listen failed).
SocketHandle ListenOnLoopback(int port, int backlog, SocketFailure& failure);
// Waits for the next connection; kNoSocket when accept fails.
SocketHandle AcceptConnection(SocketHandle listener);
// Connects to 127.0.0.1:port; kNoSocket and why on failure.
SocketHandle ConnectToLoopback(int port, SocketFailure& failure);

// Receive and send time-outs, each in milliseconds.
void SetSocketTimeouts(SocketHandle socket, int milliseconds);
// Bytes received (at most size), 0 when the peer closed, below 0 on an error
// or a time-out.
long ReceiveSome(SocketHandle socket, char* buffer, size_t size);
// Bytes sent, 0 or below on failure. A closed peer never raises a signal.
long SendSome(SocketHandle socket, const char* data, size_t size);
// Waits up to milliseconds until the socket can be read (or, with forWrite,
// written): 1 when it can, 0 on a time-out, below 0 on an error.
int WaitSocket(SocketHandle socket, bool forWrite, int milliseconds);
// Ends both directions. A receive waiting on it in another thread returns at
// once here, but not on every Windows: wait with WaitSocket in short steps.
void ShutdownSocket(SocketHandle socket);
void CloseSocket(SocketHandle socket);

} // namespace qv::platform
