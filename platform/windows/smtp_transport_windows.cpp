// The mail connection on Windows: Winsock for the socket, Schannel through
// SSPI for TLS, with certificate checking left to Windows.
#include "platform/smtp_transport.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <sspi.h>

#include <mutex>

#include "platform/text.h"

namespace qv::smtp {

namespace {

using namespace transport_text;

// Shared by the handshake and the closing token. ISC_REQ_ALLOCATE_MEMORY has Schannel allocate the
// output tokens, which is why they are freed with FreeContextBuffer.
constexpr ULONG kRequestFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY
    | ISC_RET_EXTENDED_ERROR | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;

// Winsock is started once per process; two threads starting it together call it once.
bool WinsockStarted()
{
    // The result is kept as well: a failed start isn't tried again, and later calls get false too.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        WSADATA data;
        ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return ok;
}

// One mail connection, in the clear or over TLS. Under TLS, bytes go from the socket to received_
// and, decrypted, to lines_, from which ReadLine cuts lines; without TLS they go straight to
// lines_. secure_ picks the path in both directions. The socket, credentials and context belong to
// the object, and Close gives them back.
class WinTransport final : public Transport {
public:
    ~WinTransport() override { Close(); }

    // Drops an earlier connection, then tries the addresses the name resolves to, IPv4 or IPv6,
    // until one connects. With implicitTls the handshake follows at once; if that fails, the
    // socket stays open until Close, the next Connect or the destructor.
    bool Connect(const std::string& host, int port, bool implicitTls, std::string& error) override
    {
        Close();
        if (!WinsockStarted()) {
            error = "Windows networking couldn't start.";
            return false;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
            error = NotFoundText(host);
            return false;
        }
        // socket_ is set only for an address that connected, which also ends the loop. Each
        // attempt starts its own time limit.
        for (addrinfo* a = found; a && socket_ == INVALID_SOCKET; a = a->ai_next) {
            SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (s == INVALID_SOCKET)
                continue;
            DWORD limit = kMailTimeoutMs;
            setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
            setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
            if (ConnectWithin(s, a, FromNow(kMailTimeoutMs)))
                socket_ = s;
            else
                closesocket(s);
        }
        freeaddrinfo(found);
        if (socket_ == INVALID_SOCKET) {
            // A cut-off ends the waits early and would look like a failed connection, so it is
            // asked about first.
            error = CutOffPassed() ? kStopped : CouldntConnectText(host, port);
            return false;
        }
        return !implicitTls || StartSecure(host, error);
    }

    // Upgrades an open connection once the server has agreed to it. Leftover bytes make it fail,
    // since ReadLine would otherwise return cleartext as if it had come through TLS.
    bool StartTls(const std::string& host, std::string& error) override
    {
        // Bytes already here came in the clear after the server's 220.
        if (!lines_.empty() || !received_.empty()) {
            error = kCouldntStart;
            return false;
        }
        return StartSecure(host, error);
    }

    // Under TLS the bytes are cut into records of at most cbMaximumMessage: with a maximum of
    // 16384, 40000 bytes go out as 16384, 16384 and 7232. Empty input sends nothing and succeeds.
    bool Send(const std::string& bytes, std::string& error) override
    {
        if (!secure_)
            return SendRaw(bytes.data(), bytes.size(), error);
        for (size_t at = 0; at < bytes.size();) {
            const size_t piece = std::min<size_t>(sizes_.cbMaximumMessage, bytes.size() - at);
            // EncryptMessage works in place, and the header, data and trailer lie next to each
            // other so that the record can be sent as one block.
            std::string buffer(sizes_.cbHeader + piece + sizes_.cbTrailer, '\0');
            memcpy(buffer.data() + sizes_.cbHeader, bytes.data() + at, piece);
            SecBuffer b[4];
            b[0] = {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, buffer.data()};
            b[1] = {ULONG(piece), SECBUFFER_DATA, buffer.data() + sizes_.cbHeader};
            b[2] = {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, buffer.data() + sizes_.cbHeader + piece};
            b[3] = {0, SECBUFFER_EMPTY, nullptr};
            SecBufferDesc desc{SECBUFFER_VERSION, 4, b};
            const SECURITY_STATUS status = EncryptMessage(&context_, 0, &desc, 0);
            if (status != SEC_E_OK) {
                error = SecurityErrorText(uint32_t(status));
                return false;
            }
            // EncryptMessage sets the real sizes. The trailer can come out shorter than cbTrailer,
            // so the length sent is this sum and not the buffer's size.
            if (!SendRaw(buffer.data(), b[0].cbBuffer + b[1].cbBuffer + b[2].cbBuffer, error))
                return false;
            at += piece;
        }
        return true;
    }

    // Bytes after the line stay in lines_ for the next call. The deadline goes into until_, which
    // ReadRaw obeys, so it covers the whole line however many reads that takes.
    bool ReadLine(std::string& line, Clock::time_point until, std::string& error) override
    {
        until_ = until;
        size_t lf;
        while ((lf = lines_.find('\n')) == std::string::npos) {
            // Checked only while no line end has been found, so lines_ can pass the limit by what
            // one read adds before this refuses it.
            if (lines_.size() > kMailLongestLine) {
                error = kLineTooLong;
                return false;
            }
            if (!(secure_ ? ReadRecord(error) : ReadRaw(lines_, error)))
                return false;
        }
        // For "250 OK\r\n" lf is 7 and end goes back to 6, which leaves "250 OK". A bare LF ends a
        // line too, and an empty line comes out as an empty string.
        size_t end = lf;
        if (end > 0 && lines_[end - 1] == '\r')
            end--;
        line.assign(lines_, 0, end);
        lines_.erase(0, lf + 1);
        return true;
    }

    // Can be called more than once: each handle is given back only when its flag or value says it
    // is there, and is then reset. The TLS goodbye comes first because it needs both the context
    // and the socket.
    void Close() override
    {
        if (secure_) {
            DWORD type = SCHANNEL_SHUTDOWN;
            SecBuffer in{sizeof type, SECBUFFER_TOKEN, &type};
            SecBufferDesc inDesc{SECBUFFER_VERSION, 1, &in};
            // ApplyControlToken only marks the context for shutdown; the
            // InitializeSecurityContextW call after it makes the closing bytes. A failure to send
            // them is ignored, as the connection ends either way.
            if (ApplyControlToken(&context_, &inDesc) == SEC_E_OK) {
                SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
                SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
                ULONG attributes = 0;
                InitializeSecurityContextW(&credentials_, &context_, nullptr, kRequestFlags, 0, 0, nullptr, 0, nullptr,
                                           &outDesc, &attributes, nullptr);
                if (out.pvBuffer) {
                    std::string ignored;
                    if (out.cbBuffer > 0)
                        SendRaw(static_cast<const char*>(out.pvBuffer), out.cbBuffer, ignored);
                    FreeContextBuffer(out.pvBuffer);
                }
            }
        }
        if (haveContext_)
            DeleteSecurityContext(&context_);
        if (haveCredentials_)
            FreeCredentialsHandle(&credentials_);
        haveContext_ = haveCredentials_ = secure_ = false;
        context_ = {};
        credentials_ = {};
        if (socket_ != INVALID_SOCKET) {
            closesocket(socket_);
            socket_ = INVALID_SOCKET;
        }
        // Bytes left from this connection must not be read as part of the next one, nor make its
        // StartTls fail.
        lines_.clear();
        received_.clear();
    }

private:
    static Clock::time_point FromNow(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

    // Waits until the socket can be read (or written), looking again every
    // slice so that a cut-off from another thread is seen: nullptr when it
    // can (or failed, for the call to say), else the sentence.
    const char* WaitFor(SOCKET s, bool write, Clock::time_point until) const
    {
        for (;;) {
            // Asked again on each turn, so that a cut-off set during the wait takes effect after
            // one slice at most.
            const Clock::time_point end = Limit(until);
            const Clock::time_point now = Clock::now();
            if (now >= end)
                return CutOffPassed() ? kStopped : kTimedOut;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - now).count();
            const long long wait = std::min<long long>(left, kMailWaitSliceMs * 1000LL);
            // Whole seconds and the rest apart: a wait of 1500000 microseconds becomes 1 and
            // 500000.
            timeval limit{long(wait / 1000000), long(wait % 1000000)};
            fd_set ready, failed;
            FD_ZERO(&ready);
            FD_ZERO(&failed);
            FD_SET(s, &ready);
            // Windows reports a failed non-blocking connect in this set and not in the write set;
            // without it a refused connection would wait out its whole limit.
            FD_SET(s, &failed);
            const int r = ::select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &limit);
            if (r != 0)
                return nullptr;
        }
    }

    // The socket is non-blocking during the attempt, so that connect returns at once and WaitFor
    // bounds the wait. It goes back to blocking whatever the outcome, as the sends and receives
    // expect.
    bool ConnectWithin(SOCKET s, const addrinfo* a, Clock::time_point until) const
    {
        u_long on = 1, off = 0;
        ioctlsocket(s, FIONBIO, &on);
        bool ok = ::connect(s, a->ai_addr, int(a->ai_addrlen)) == 0;
        if (!ok && WSAGetLastError() == WSAEWOULDBLOCK && !WaitFor(s, true, until)) {
            int problem = 0;
            int size = sizeof problem;
            // An end to the wait says only that the attempt is over; SO_ERROR tells how it went,
            // with 0 for connected.
            ok = getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&problem), &size) == 0 && problem == 0;
        }
        ioctlsocket(s, FIONBIO, &off);
        return ok;
    }

    // Sends all the bytes or fails. The time limit starts anew for each piece, so a long message
    // may take longer in all as long as it keeps moving.
    bool SendRaw(const char* data, size_t size, std::string& error)
    {
        // Small pieces, so that a send never blocks for long once writable.
        constexpr size_t kPiece = 65536;
        for (size_t at = 0; at < size;) {
            if (const char* why = WaitFor(socket_, true, FromNow(kMailTimeoutMs))) {
                // This compares pointers and not text, which works because WaitFor returns
                // kStopped itself. A timeout is reported as a lost send.
                error = why == kStopped ? kStopped : kSendLost;
                return false;
            }
            const int n = ::send(socket_, data + at, int(std::min(kPiece, size - at)), 0);
            if (n <= 0) {
                error = kSendLost;
                return false;
            }
            // send may take fewer bytes than it was given; the loop goes on from where it stopped.
            at += size_t(n);
        }
        return true;
    }

    // Appends what a single recv brings, at least one byte on success. The deadline is until_, so
    // ReadLine or StartSecure must have set it before.
    bool ReadRaw(std::string& into, std::string& error)
    {
        if (const char* why = WaitFor(socket_, false, until_)) {
            error = why;
            return false;
        }
        char buffer[kMailRead];
        const int n = ::recv(socket_, buffer, int(sizeof buffer), 0);
        // 0 means that the server closed its side in an orderly way; errors are negative.
        if (n == 0) {
            error = kClosed;
            return false;
        }
        if (n < 0) {
            error = WSAGetLastError() == WSAETIMEDOUT ? kTimedOut : kLost;
            return false;
        }
        into.append(buffer, size_t(n));
        return true;
    }

    // Credentials, handshake and record sizes come in this order, as each step needs the one
    // before. secure_ is set last because Send builds its buffers from sizes_.
    bool StartSecure(const std::string& host, std::string& error)
    {
        SCHANNEL_CRED data{};
        data.dwVersion = SCHANNEL_CRED_VERSION;
        data.dwFlags = 0x400030; // strong cryptography, the server checked by Windows, no default client certificate
        TimeStamp expiry;
        SECURITY_STATUS status = AcquireCredentialsHandleW(nullptr, const_cast<LPWSTR>(UNISP_NAME_W),
                                                           SECPKG_CRED_OUTBOUND, nullptr, &data, nullptr, nullptr,
                                                           &credentials_, &expiry);
        if (status != SEC_E_OK) {
            error = SecurityErrorText(uint32_t(status));
            return false;
        }
        haveCredentials_ = true;
        // Passed on the first handshake call; Windows checks the server's certificate against this
        // name.
        serverName_ = platform::ToWide(host);
        until_ = FromNow(kMailTimeoutMs); // the whole handshake
        if (!Handshake(true, error))
            return false;
        if (QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_) != SEC_E_OK) {
            error = kCouldntStart;
            return false;
        }
        secure_ = true;
        return true;
    }

    // Trades tokens with the server until Schannel reports SEC_E_OK. first is true for a new
    // context; in a renegotiation it is false, and the existing context goes on with what
    // received_ holds, under the deadline ReadLine set.
    bool Handshake(bool first, std::string& error)
    {
        bool needMore = false;
        for (int round = 0;; round++) {
            if (round > 0 && needMore && !ReadRaw(received_, error))
                return false;
            needMore = false;
            // The second, empty buffer is where Schannel reports input it didn't use.
            SecBuffer in[2] = {{ULONG(received_.size()), SECBUFFER_TOKEN, received_.data()}, {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
            SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
            SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
            ULONG attributes = 0;
            TimeStamp expiry;
            const bool firstCall = first && round == 0;
            // The first call has no context and no input, and makes context_; later calls pass it
            // back in with the server's bytes.
            const SECURITY_STATUS status = InitializeSecurityContextW(&credentials_, firstCall ? nullptr : &context_,
                firstCall ? serverName_.data() : nullptr, kRequestFlags, 0, 0, firstCall ? nullptr : &inDesc, 0,
                firstCall ? &context_ : nullptr, &outDesc, &attributes, &expiry);
            if (firstCall)
                haveContext_ = true;
            // Sent before the status is looked at: a finished handshake can still have a last
            // token for the server, and a failed one an alert.
            if (out.pvBuffer) {
                const bool sent = out.cbBuffer == 0 || SendRaw(static_cast<const char*>(out.pvBuffer), out.cbBuffer, error);
                FreeContextBuffer(out.pvBuffer);
                if (!sent)
                    return false;
            }
            // The token is only partly here, so received_ is kept whole and the next read adds to
            // it.
            if (status == SEC_E_INCOMPLETE_MESSAGE) {
                needMore = true;
            } else {
                if (!firstCall) {
                    // Unused bytes lie at the end of the input: with 500 received and 120 left
                    // over, those from position 380 on are kept. They may be the next token or
                    // already the first encrypted data.
                    if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0)
                        received_ = received_.substr(received_.size() - in[1].cbBuffer);
                    else
                        received_.clear();
                }
                if (status == SEC_E_OK)
                    return true;
                if (status == SEC_I_CONTINUE_NEEDED) {
                    // Leftover bytes may hold the next token, so they are tried before waiting for
                    // more.
                    needMore = received_.empty();
                } else {
                    error = status == SEC_I_INCOMPLETE_CREDENTIALS ? std::string(kClientCertificate)
                                                                   : SecurityErrorText(uint32_t(status));
                    return false;
                }
            }
            // Gives up on an exchange that hasn't settled after 64 rounds.
            if (round + 1 >= 64) {
                error = kNeverStarted;
                return false;
            }
        }
    }

    // Decrypts one record into lines_, reading only when received_ is empty or holds just part of
    // a record. Success may add no text at all; ReadLine then asks again.
    bool ReadRecord(std::string& error)
    {
        if (received_.empty() && !ReadRaw(received_, error))
            return false;
        for (;;) {
            SecBuffer b[4] = {{ULONG(received_.size()), SECBUFFER_DATA, received_.data()}, {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}, {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc desc{SECBUFFER_VERSION, 4, b};
            const SECURITY_STATUS status = DecryptMessage(&context_, &desc, 0, nullptr);
            if (status == SEC_E_OK || status == SEC_I_RENEGOTIATE) {
                // Decryption happens in place, so the buffers point into received_. The extra
                // bytes, which start the next record, are copied out before received_ is replaced.
                std::string extra;
                for (const SecBuffer& x : b) {
                    if (x.BufferType == SECBUFFER_DATA)
                        lines_.append(static_cast<const char*>(x.pvBuffer), x.cbBuffer);
                    if (x.BufferType == SECBUFFER_EXTRA)
                        extra.assign(static_cast<const char*>(x.pvBuffer), x.cbBuffer);
                }
                received_ = std::move(extra);
                return status == SEC_E_OK || Handshake(false, error);
            }
            // The server has ended the TLS session, which counts as a closed connection and not as
            // an error in the data.
            if (status == SEC_I_CONTEXT_EXPIRED) {
                error = kClosed;
                return false;
            }
            if (status != SEC_E_INCOMPLETE_MESSAGE) {
                error = SecurityErrorText(uint32_t(status));
                return false;
            }
            if (!ReadRaw(received_, error))
                return false;
        }
    }

    SOCKET socket_ = INVALID_SOCKET;
    CredHandle credentials_{};
    CtxtHandle context_{};
    bool haveCredentials_ = false;
    bool haveContext_ = false;
    bool secure_ = false;
    // Filled in by StartSecure after the handshake; meaningful only while secure_ is true.
    SecPkgContext_StreamSizes sizes_{};
    std::wstring serverName_;
    std::string received_; // encrypted bytes not yet decrypted
    std::string lines_;    // plain bytes not yet returned as lines
    Clock::time_point until_; // when the read under way must be done
};

} // namespace

std::unique_ptr<Transport> MakeTransport() { return std::make_unique<WinTransport>(); }

} // namespace qv::smtp
