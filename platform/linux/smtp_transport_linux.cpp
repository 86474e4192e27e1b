// The mail connection on Linux: POSIX sockets and OpenSSL. TLS 1.2 or later,
// the server's certificate checked against the system's trust store
// (SSL_CERT_FILE and SSL_CERT_DIR are honoured) and its name against the host.
#include "platform/smtp_transport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace qv::smtp {

namespace {

using namespace transport_text;

class LinuxTransport;

// A socket BIO whose writes never raise SIGPIPE, which waits as the
// transport does (so that a cut-off reaches TLS too), and which remembers
// the errno of its last failed call so that a time-out can be told apart.
struct SocketBio {
    int fd = -1;
    int lastErrno = 0;
    LinuxTransport* owner = nullptr;
    Clock::time_point until; // for reads; writes wait kMailTimeoutMs for progress
};

int BioWrite(BIO* bio, const char* data, int size);
int BioRead(BIO* bio, char* data, int size);

// OpenSSL flushes the BIO during the handshake and takes a zero as failure, so flush answers 1
// although nothing is buffered here. Other commands answer 0.
long BioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

BIO_METHOD* SocketMethod()
{
    // Built on first use and shared by every transport in the process; the language makes that
    // first initialisation thread-safe.
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "qv-mail-socket");
        BIO_meth_set_write(m, BioWrite);
        BIO_meth_set_read(m, BioRead);
        BIO_meth_set_ctrl(m, BioControl);
        BIO_meth_set_create(m, [](BIO* b) {
            // OpenSSL refuses to read from or write to a BIO that isn't marked as initialised.
            BIO_set_init(b, 1);
            return 1;
        });
        return m;
    }();
    return method;
}

bool TimedOut(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == ETIMEDOUT; }
// WaitFor gives ECANCELED for a cut-off and ETIMEDOUT for a passed deadline. Any other value, 0
// included, reads as a lost connection.
const char* FailureText(int e) { return e == ECANCELED ? kStopped : TimedOut(e) ? kTimedOut : kLost; }
Clock::time_point FromNow(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// One mail connection. Connect opens fd_, and StartSecure lays ctx_ and ssl_ over it, either at
// once or later through StartTls. Send and ReadLine use TLS whenever ssl_ is set, and OpenSSL's
// own traffic comes back through BioWrite and BioRead to SendOn and ReceiveOn, so plain and
// encrypted bytes both wait in WaitFor. After a failed handshake the socket and TLS objects stay
// until Close, which Connect and the destructor also call.
class LinuxTransport final : public Transport {
public:
    ~LinuxTransport() override { Close(); }

    bool Connect(const std::string& host, int port, bool implicitTls, std::string& error) override
    {
        Close();
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
            error = NotFoundText(host);
            return false;
        }
        // The addresses are tried in the resolver's order until one connects. Each gets the whole
        // kMailTimeoutMs, so a host with several dead addresses can take several times that.
        for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0)
                continue;
            if (ConnectWithin(fd, a, FromNow(kMailTimeoutMs))) {
                timeval limit{kMailTimeoutMs / 1000, 0};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
                fd_ = fd;
            } else {
                ::close(fd);
            }
        }
        freeaddrinfo(found);
        if (fd_ < 0) {
            // ConnectWithin returns only false for a cut-off, as for a refusal, so the cut-off is
            // asked about again to choose the message.
            error = CutOffPassed() ? kStopped : CouldntConnectText(host, port);
            return false;
        }
        return !implicitTls || StartSecure(host, error);
    }

    bool StartTls(const std::string& host, std::string& error) override
    {
        if (fd_ < 0) {
            error = kLost;
            return false;
        }
        // Bytes already here came in the clear after the server's 220: they
        // must not be taken as if they had come over TLS.
        char peek;
        // lines_ holds what ReadLine took in beyond the last reply, and recv looks at what the
        // kernel still holds without removing it or waiting. A silent socket gives -1 and passes.
        if (!lines_.empty() || ::recv(fd_, &peek, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
            error = kCouldntStart;
            return false;
        }
        return StartSecure(host, error);
    }

    bool Send(const std::string& bytes, std::string& error) override
    {
        // A plain send may take less than the piece offered, so the position moves by what was
        // really taken: if 10 bytes are offered and 6 go, the next piece starts at 6. Empty input
        // succeeds without touching the socket.
        for (size_t at = 0; at < bytes.size();) {
            const size_t piece = std::min(kMailChunk, bytes.size() - at);
            int n;
            if (ssl_) {
                // SSL_write can fail without reaching the BIO, and an errno left by an earlier
                // call would then be taken for this one's.
                bio_.lastErrno = 0;
                n = SSL_write(ssl_, bytes.data() + at, int(piece));
                if (n <= 0 && bio_.lastErrno == ECANCELED) {
                    error = kStopped;
                    return false;
                }
            } else {
                int problem = 0;
                n = SendSome(bytes.data() + at, piece, problem);
                if (n <= 0 && problem == ECANCELED) {
                    error = kStopped;
                    return false;
                }
            }
            if (n <= 0) {
                error = kSendLost;
                return false;
            }
            at += size_t(n);
        }
        return true;
    }

    bool ReadLine(std::string& line, Clock::time_point until, std::string& error) override
    {
        // SSL_read has no parameter for a deadline, so BioRead finds it here.
        bio_.until = until;
        size_t lf;
        while ((lf = lines_.find('\n', scanned_)) == std::string::npos) {
            // The next search starts where this one ended. With "250 O" held and no LF, scanned_
            // becomes 5 and only newly read bytes are looked at.
            scanned_ = lines_.size();
            // Tested before each further read, so a server that never sends LF can't make lines_
            // grow beyond this limit plus one read of kMailRead bytes.
            if (lines_.size() > kMailLongestLine) {
                error = kLineTooLong;
                return false;
            }
            if (!ReadMore(until, error))
                return false;
        }
        size_t end = lf;
        if (end > 0 && lines_[end - 1] == '\r')
            end--;
        // With "250 OK\r\n354" held, lf is 7 and end is 6: the line is "250 OK", 8 bytes are
        // erased and "354" stays for the next call. scanned_ returns to 0 because the rest may
        // already hold another LF.
        line.assign(lines_, 0, end);
        lines_.erase(0, lf + 1);
        scanned_ = 0;
        return true;
    }

    void Close() override
    {
        // TLS goes first, since the closing alert is written through the BIO to fd_. Each handle
        // is reset once released, so calling Close again does nothing.
        if (ssl_) {
            SSL_shutdown(ssl_); // the closing alert; whether it arrives doesn't matter
            SSL_free(ssl_);     // frees the BIO too
            ssl_ = nullptr;
        }
        if (ctx_) {
            SSL_CTX_free(ctx_);
            ctx_ = nullptr;
        }
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        lines_.clear();
        scanned_ = 0;
    }

private:
    // Waits until fd is ready for events, looking again every slice so that
    // a cut-off from another thread is seen: 0 when ready (or failed, for
    // the call to say), else ETIMEDOUT or ECANCELED.
    int WaitFor(int fd, short events, Clock::time_point until) const
    {
        for (;;) {
            const Clock::time_point end = Limit(until);
            const Clock::time_point now = Clock::now();
            if (now >= end)
                return CutOffPassed() ? ECANCELED : ETIMEDOUT;
            // The cast drops fractions, so 0.4 ms left would become 0 and poll would spin without
            // sleeping; adding 1 makes it wait 1 ms.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
            pollfd p{fd, events, 0};
            const int r = ::poll(&p, 1, int(std::min<long long>(left, kMailWaitSliceMs)));
            if (r > 0 || (r < 0 && errno != EINTR))
                return 0;
        }
    }

    // One receive or send of what the socket takes now, after waiting for
    // it; -1 with problem set when it failed.
    ssize_t ReceiveSome(int fd, char* data, size_t size, Clock::time_point until, int& problem) const
    {
        for (;;) {
            if ((problem = WaitFor(fd, POLLIN, until)) != 0)
                return -1;
            // Readiness can be gone by the time of the call, so recv mustn't block, or a cut-off
            // would go unseen. EAGAIN leads back to waiting under the same deadline.
            const ssize_t n = ::recv(fd, data, size, MSG_DONTWAIT);
            if (n >= 0)
                return n;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                problem = errno;
                return -1;
            }
        }
    }

    int SendSome(const char* data, size_t size, int& problem) const { return SendOn(fd_, data, size, problem); }

public:
    // For the BIO: one send, or one receive within the BIO's time, as above.
    int SendOn(int fd, const char* data, size_t size, int& problem) const
    {
        for (;;) {
            // The deadline is renewed on each pass and each call, so it limits the time without
            // progress, not the time a long message takes.
            if ((problem = WaitFor(fd, POLLOUT, FromNow(kMailTimeoutMs))) != 0)
                return -1;
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0)
                return int(n);
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                problem = errno;
                return -1;
            }
        }
    }
    int ReceiveOn(SocketBio& bio, char* data, size_t size) const
    {
        // The reason for a failure is left in lastErrno, where ReadMore and StartSecure look for
        // it once OpenSSL has returned.
        const ssize_t n = ReceiveSome(bio.fd, data, size, bio.until, bio.lastErrno);
        return int(n);
    }

private:
    bool ConnectWithin(int fd, const addrinfo* a, Clock::time_point until) const
    {
        const int flags = fcntl(fd, F_GETFL, 0);
        // A blocking connect would ignore both the deadline and a cut-off. The old flags are put
        // back afterwards, whatever the outcome.
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            int problem = 0;
            socklen_t size = sizeof problem;
            // A socket also turns writable when its connection attempt fails, so only a zero
            // SO_ERROR means that it is connected.
            r = WaitFor(fd, POLLOUT, until) == 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &size) == 0
                    && problem == 0
                ? 0
                : -1;
        }
        fcntl(fd, F_SETFL, flags);
        return r == 0;
    }

    bool ReadMore(Clock::time_point until, std::string& error)
    {
        char buffer[kMailRead];
        if (!ssl_) {
            int problem = 0;
            const ssize_t n = ReceiveSome(fd_, buffer, sizeof buffer, until, problem);
            if (n == 0) {
                error = kClosed;
                return false;
            }
            if (n < 0) {
                error = FailureText(problem);
                return false;
            }
            lines_.append(buffer, size_t(n));
            return true;
        }
        bio_.lastErrno = 0;
        const int n = SSL_read(ssl_, buffer, int(sizeof buffer));
        if (n > 0) {
            lines_.append(buffer, size_t(n));
            return true;
        }
        // SSL_get_error consults the thread's error queue, so the queue is cleared only after it.
        const int kind = SSL_get_error(ssl_, n);
        ERR_clear_error();
        // The first case is the server's closing alert; the second is a receive of 0 bytes, the
        // connection ended without one. Both count as closed.
        if (kind == SSL_ERROR_ZERO_RETURN || (kind == SSL_ERROR_SYSCALL && bio_.lastErrno == 0))
            error = kClosed;
        else
            error = FailureText(bio_.lastErrno);
        return false;
    }

    bool StartSecure(const std::string& host, std::string& error)
    {
        // Errors left on this thread by earlier OpenSSL calls would mislead SSL_get_error after
        // the handshake.
        ERR_clear_error();
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (!ctx_) {
            error = kCouldntStart;
            return false;
        }
        SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
        SSL_CTX_set_default_verify_paths(ctx_);
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        ssl_ = SSL_new(ctx_);
        BIO* bio = BIO_new(SocketMethod());
        if (!ssl_ || !bio) {
            // The BIO belongs to ssl_ only after SSL_set_bio, so here it must be freed separately.
            // ctx_ and ssl_ are left to Close.
            BIO_free(bio);
            error = kCouldntStart;
            return false;
        }
        bio_.fd = fd_;
        bio_.owner = this;
        bio_.until = FromNow(kMailTimeoutMs); // the whole handshake
        BIO_set_data(bio, &bio_);
        // One BIO serves both directions, and ssl_ takes over its single reference.
        SSL_set_bio(ssl_, bio, bio);
        SSL_set_tlsext_host_name(ssl_, host.c_str());
        // SSL_VERIFY_PEER alone checks the chain, not the name: without this, a trusted
        // certificate for another host would be accepted. The line before only tells the server
        // which host is wanted.
        SSL_set1_host(ssl_, host.c_str());
        bio_.lastErrno = 0;
        const int r = SSL_connect(ssl_);
        if (r == 1) {
            lines_.clear();
            scanned_ = 0;
            return true;
        }
        // A rejected certificate also shows up as a general TLS error, so the verify result is
        // looked at first to give the more exact message. It stays X509_V_OK when the handshake
        // failed for another reason, such as a cut-off.
        const long verify = SSL_get_verify_result(ssl_);
        // Peeking leaves the queue intact for SSL_get_error on the next line.
        const unsigned long code = ERR_peek_last_error();
        const int kind = SSL_get_error(ssl_, r);
        ERR_clear_error();
        if (verify != X509_V_OK) {
            error = VerifyText(verify);
        } else if (kind == SSL_ERROR_SYSCALL || kind == SSL_ERROR_ZERO_RETURN) {
            error = bio_.lastErrno == 0 ? kClosed : FailureText(bio_.lastErrno);
        } else if (ERR_GET_LIB(code) == ERR_LIB_SSL
                   && (ERR_GET_REASON(code) == SSL_R_NO_SHARED_CIPHER
                       || ERR_GET_REASON(code) == SSL_R_UNSUPPORTED_PROTOCOL
                       || ERR_GET_REASON(code) == SSL_R_TLSV1_ALERT_PROTOCOL_VERSION
                       || ERR_GET_REASON(code) == SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE
                       || ERR_GET_REASON(code) == SSL_R_NO_PROTOCOLS_AVAILABLE)) {
            error = TlsProblemText(TlsProblem::NoCommonCipher, 0, "this computer");
        } else if (ERR_GET_LIB(code) == ERR_LIB_SSL && ERR_GET_REASON(code) == SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED) {
            error = kClientCertificate;
        } else {
            error = TlsProblemText(TlsProblem::Other, uint32_t(code), "this computer");
        }
        return false;
    }

    static std::string VerifyText(long verify)
    {
        // Reasons not listed, such as a self-signed certificate, share the untrusted root message.
        switch (verify) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH: return TlsProblemText(TlsProblem::WrongName, 0, "this computer");
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID: return TlsProblemText(TlsProblem::Expired, 0, "this computer");
        default: return TlsProblemText(TlsProblem::UntrustedRoot, 0, "this computer");
        }
    }

    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    // The BIO keeps this member's address, so the transport must not move in memory while ssl_
    // exists.
    SocketBio bio_;
    std::string lines_;  // plain bytes not yet returned as lines
    size_t scanned_ = 0; // bytes of lines_ known to hold no LF
};

int BioWrite(BIO* bio, const char* data, int size)
{
    auto* s = static_cast<SocketBio*>(BIO_get_data(bio));
    const int n = s->owner->SendOn(s->fd, data, size_t(size), s->lastErrno);
    return n;
}

int BioRead(BIO* bio, char* data, int size)
{
    auto* s = static_cast<SocketBio*>(BIO_get_data(bio));
    // No retry flag is set on failure, so OpenSSL ends the call instead of asking for another try;
    // the waiting has already been done below.
    return s->owner->ReceiveOn(*s, data, size_t(size));
}

} // namespace

std::unique_ptr<Transport> MakeTransport() { return std::make_unique<LinuxTransport>(); }

} // namespace qv::smtp
