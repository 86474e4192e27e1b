// One conversation with the school's outgoing mail server (RFC 5321) over a
// transport: greeting, EHLO or HELO, STARTTLS, AUTH PLAIN or LOGIN, then any
// number of messages. Keeps a transcript for the user in which the user name
// and password never appear, in any encoding.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/mime_message.h"
#include "platform/smtp_transport.h"

namespace qv::smtp {

enum class Security : int32_t { Unencrypted = 0, SslTls = 1, StartTls = 2 };

// "Unencrypted", "SSL/TLS", "STARTTLS".
const char* SecurityName(Security security);
// 25, 465, 587.
int DefaultPort(Security security);

struct Settings {
    std::string server;
    int32_t port = 0; // 0 or less: the mode's default
    Security security = Security::StartTls;
    std::string user; // empty: no authentication
    std::string password;
};

class Session {
public:
    explicit Session(std::unique_ptr<Transport> t) : transport(std::move(t)) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Open(const Settings& settings, const std::string& helloName, std::string& error);
    bool Send(const Message& message, const std::string& date, const std::string& boundary,
              const std::string& messageId, std::string& error);
    // Sends line, reads the reply and checks its code against expected (a
    // multiple of 100 accepts any code of that hundred). shown is what the
    // transcript says in place of line when it carries a secret.
    bool Command(const std::string& line, int expected, std::string& error, const std::string& shown = "");
    bool ReadReply(int& code, std::string& text, std::string& error);
    bool Hello(const std::string& name, std::string& error);

    std::unique_ptr<Transport> transport;
    bool open = false;
    std::string transcript;
    std::vector<std::string> extensions; // trimmed, upper-cased
    int replyMs = kMailTimeoutMs;        // the whole of each reply

private:
    void Fail(std::string& error, std::string text);
    // What was sent to sign in, in every form sent: a server quoting it
    // back has it hidden before the transcript or an error shows it.
    void AddSecret(const std::string& secret);
    std::string Scrubbed(std::string line) const;
    std::vector<std::string> secrets_;
};

// "The mail server said: " + code + " " + text.
std::string Refusal(int code, const std::string& text);

// The text as sent after DATA: leading dots doubled, ending in CR LF, then
// the terminating ".".
std::string DotStuff(std::string text);

} // namespace qv::smtp
