// The byte connection under the SMTP session: TCP to the school's mail
// server, in the clear, over TLS from the first byte, or switched to TLS in
// the middle (STARTTLS), handing the session whole lines. One
// implementation per target (platform/<os>/smtp_transport_*.cpp); each
// belongs to one worker thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace qv::smtp {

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
    // The next line without its LF and one CR before it.
    virtual bool ReadLine(std::string& line, std::string& error) = 0;
    // Never fails; safe when nothing is open.
    virtual void Close() = 0;
};

// Null only when this computer can't provide one.
std::unique_ptr<Transport> MakeTransport();

// Limits both targets keep.
inline constexpr size_t kMailChunk = 1048576;   // bytes per send call
inline constexpr size_t kMailRead = 16384;      // bytes per receive call
inline constexpr size_t kMailLongestLine = 1048576;
inline constexpr int kMailTimeoutMs = 30000;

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
