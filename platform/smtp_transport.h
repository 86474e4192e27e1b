// The byte connection under the SMTP session: TCP to the school's mail
// server, in the clear, over TLS from the first byte, or switched to TLS in
// the middle (STARTTLS), handing the session whole lines. One
// implementation per target (platform/<os>/smtp_transport_*.cpp); each
// belongs to one worker thread at a time.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace qv::smtp {

using Clock = std::chrono::steady_clock;

// Every failing call returns false with exactly one sentence for the user in
// error; nothing is thrown.
class Transport {
public:
    virtual ~Transport() = default;
    // Closes whatever was open first.
    virtual bool Connect(const std::string& host, int port, bool implicitTls, std::string& error) = 0;
    // Turns the open plain connection into TLS, checking the server's
    // certificate against host.
    virtual bool StartTls(const std::string& host, std::string& error) = 0;
    virtual bool Send(const std::string& bytes, std::string& error) = 0;
    // The next line without its LF and one CR before it, whole by until: a
    // server that sends a byte now and then is never quiet long enough for
    // a time-out of its own.
    virtual bool ReadLine(std::string& line, Clock::time_point until, std::string& error) = 0;
    // Never fails; safe when nothing is open.
    virtual void Close() = 0;

    // From any thread: every wait, the one under way too, ends by afterMs
    // from now (what is in hand may still finish while the server keeps up),
    // and the call that is cut fails with kStopped. Only ever sooner.
    void CutOff(int afterMs)
    {
        const Clock::rep at = (Clock::now() + std::chrono::milliseconds(afterMs)).time_since_epoch().count();
        Clock::rep was = cutOff_.load();
        while (at < was && !cutOff_.compare_exchange_weak(was, at)) {
        }
    }

protected:
    // The earlier of until and the cut-off, and whether the cut-off is what
    // ended a wait; waits look again at least every kMailWaitSliceMs.
    Clock::time_point Limit(Clock::time_point until) const
    {
        return std::min(until, Clock::time_point(Clock::duration(cutOff_.load())));
    }
    bool CutOffPassed() const { return Clock::now().time_since_epoch().count() >= cutOff_.load(); }

private:
    std::atomic<Clock::rep> cutOff_{Clock::time_point::max().time_since_epoch().count()};
};

// Null only when this computer can't provide one.
std::unique_ptr<Transport> MakeTransport();

// Limits both targets keep.
inline constexpr size_t kMailChunk = 1048576;   // bytes per send call
inline constexpr size_t kMailRead = 16384;      // bytes per receive call
inline constexpr size_t kMailLongestLine = 1048576;
inline constexpr int kMailTimeoutMs = 30000; // a quiet connection, and the whole of each reply
inline constexpr int kMailWaitSliceMs = 100;

// The sentences both targets give.
namespace transport_text {
inline constexpr const char* kSendLost = "The connection to the mail server was lost while sending.";
inline constexpr const char* kTimedOut = "The mail server didn't reply in time.";
inline constexpr const char* kLost = "The connection to the mail server was lost.";
inline constexpr const char* kClosed = "The mail server closed the connection.";
inline constexpr const char* kLineTooLong = "The mail server sent a line too long to read.";
inline constexpr const char* kNeverStarted = "The secure connection to the mail server never finished starting.";
inline constexpr const char* kClientCertificate = "The mail server asked for a client certificate.";
inline constexpr const char* kCouldntStart = "The secure connection couldn't start.";
inline constexpr const char* kStopped = "Stopped.";
} // namespace transport_text

std::string NotFoundText(const std::string& host);
std::string CouldntConnectText(const std::string& host, int port);

// Why a secure connection failed, by kind; system names whose trust and
// encryption are meant ("Windows", "this computer").
enum class TlsProblem { WrongName, UntrustedRoot, Expired, NoCommonCipher, Other };
std::string TlsProblemText(TlsProblem problem, uint32_t code, const char* system);

// Schannel's status codes as sentences (the Windows transport's).
std::string SecurityErrorText(uint32_t status);

} // namespace qv::smtp
