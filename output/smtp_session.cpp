/*
 * Carries an SMTP conversation over the transport that the Session owns. Open connects, takes the
 * greeting, says hello, turns TLS on if asked and signs in, and sets open at the end; Send refuses
 * to start without it. Command and Hello write a line and leave the answer to ReadReply, which
 * joins the lines of a reply and logs them in the transcript. Hello fills extensions, from which
 * Open then picks STARTTLS and the way to sign in, so it has to run first. Failure comes back as
 * false with the reason in error.
 */
#include "output/smtp_session.h"

#include <cctype>

#include "core/base64.h"
#include "core/text.h"
#include "platform/protect.h"

namespace qv::smtp {

const char* SecurityName(Security security)
{
    switch (security) {
    case Security::Unencrypted: return "Unencrypted";
    case Security::SslTls: return "SSL/TLS";
    case Security::StartTls: return "STARTTLS";
    }
    return "Unencrypted";
}

int DefaultPort(Security security)
{
    return security == Security::SslTls ? 465 : security == Security::StartTls ? 587 : 25;
}

std::string Refusal(int code, const std::string& text) { return "The mail server said: " + std::to_string(code) + " " + text; }

Session::~Session()
{
    for (std::string& secret : secrets_)
        platform::WipeBytes(secret);
}

void Session::AddSecret(const std::string& secret)
{
    // Shorter ones would hide ordinary words (and are no secret anyway).
    if (secret.size() >= 4)
        secrets_.push_back(secret);
}

std::string Session::Scrubbed(std::string line) const
{
    for (const std::string& secret : secrets_)
        for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at))
            line.replace(at, secret.size(), "(hidden)");
    return line;
}

void Session::Fail(std::string& error, std::string text)
{
    error = std::move(text);
    transport->Close();
}

bool Session::ReadReply(int& code, std::string& text, std::string& error)
{
    text.clear();
    code = 0;
    // The whole reply, all its lines, within the time-out.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(replyMs);
    // A reply such as "250-mx" then "250 SIZE 1000" comes back as code 250 with the text "mx", a
    // newline and "SIZE 1000". A hyphen in the fourth place promises another line; the cap of 200
    // ends a reply that keeps promising more within the time-out.
    for (int continuations = 0;;) {
        std::string line;
        if (!transport->ReadLine(line, until, error))
            return false;
        if (!secrets_.empty())
            line = Scrubbed(std::move(line));
        transcript += "S: " + line + "\n";
        if (line.size() < 3 || !std::isdigit((unsigned char)line[0])) {
            error = "The mail server replied in a way this program doesn't understand: " + line;
            return false;
        }
        code = 0;
        for (int i = 0; i < 3; i++)
            code = code * 10 + (std::isdigit((unsigned char)line[size_t(i)]) ? line[size_t(i)] - '0' : 0);
        if (!text.empty())
            text += '\n';
        if (line.size() >= 5)
            text.append(line, 4, std::string::npos);
        if (line.size() == 3 || line[3] != '-')
            return true;
        if (++continuations == 200) {
            error = "The mail server's reply never ended.";
            return false;
        }
    }
}

// An empty shown puts line itself in the transcript, so whoever sends a secret has to pass one.
// The transport stays open after a refusal: closing it is the caller's choice.
bool Session::Command(const std::string& line, int expected, std::string& error, const std::string& shown)
{
    transcript += "C: " + (shown.empty() ? line : shown) + "\n";
    if (!transport->Send(line + "\r\n", error))
        return false;
    int code = 0;
    std::string text;
    if (!ReadReply(code, text, error))
        return false;
    // Expected 250 takes 250 alone, because 250 % 100 is 50; expected 200 would take 221 too, both
    // being in the same hundred.
    const bool accepted = code / 100 == expected / 100 && (expected % 100 == 0 || code == expected);
    if (!accepted) {
        error = Refusal(code, text);
        return false;
    }
    return true;
}

bool Session::Hello(const std::string& name, std::string& error)
{
    transcript += "C: EHLO " + name + "\n";
    if (!transport->Send("EHLO " + name + "\r\n", error))
        return false;
    int code = 0;
    std::string text;
    if (!ReadReply(code, text, error))
        return false;
    // The first line of the reply is the server's greeting, so the list starts after the first
    // newline: the lines "mx", "Size 10" and "AUTH PLAIN" yield "SIZE 10" and "AUTH PLAIN".
    // Clearing first matters for the second hello, after TLS, which must not keep entries from the
    // first.
    if (code == 250) {
        extensions.clear();
        size_t start = text.find('\n');
        while (start != std::string::npos) {
            const size_t end = text.find('\n', start + 1);
            std::string ext = TrimBlanks(std::string_view(text).substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
            for (char& c : ext)
                c = char(std::toupper((unsigned char)c));
            extensions.push_back(std::move(ext));
            start = end;
        }
        return true;
    }
    // A server that turns EHLO down gets the older HELO. That names no extensions, so Open finds
    // no STARTTLS and no AUTH entry afterwards.
    extensions.clear();
    return Command("HELO " + name, 250, error);
}

bool Session::Open(const Settings& settings, const std::string& helloName, std::string& error)
{
    transcript.clear();
    open = false;
    const std::string server = TrimBlanks(settings.server);
    if (server.empty()) {
        error = "There's no mail server set.";
        return false;
    }
    const int port = settings.port > 0 ? settings.port : DefaultPort(settings.security);
    transcript += "Connecting to " + settings.server + " port " + std::to_string(port) + " ("
        + SecurityName(settings.security) + ")\n";
    if (!transport->Connect(server, port, settings.security == Security::SslTls, error))
        return false;
    int code = 0;
    std::string text;
    if (!ReadReply(code, text, error)) {
        transport->Close();
        return false;
    }
    if (code != 220) {
        Fail(error, Refusal(code, text));
        return false;
    }
    const std::string name = helloName.empty() ? "localhost" : helloName;
    if (!Hello(name, error)) {
        transport->Close();
        return false;
    }
    if (settings.security == Security::StartTls) {
        bool offered = false;
        // Hello has upper-cased the entries. The blank in the second test keeps a longer word that
        // merely begins with STARTTLS from matching.
        for (const std::string& ext : extensions)
            offered = offered || ext == "STARTTLS" || ext.rfind("STARTTLS ", 0) == 0;
        if (!offered) {
            Fail(error, "The mail server doesn't offer STARTTLS: try SSL/TLS (port 465).");
            return false;
        }
        if (!Command("STARTTLS", 220, error)) {
            transport->Close();
            return false;
        }
        transcript += "(TLS)\n";
        // Hello runs again because what the server offered before TLS no longer counts; the
        // sign-in below reads the new list.
        if (!transport->StartTls(server, error) || !Hello(name, error)) {
            transport->Close();
            return false;
        }
    }
    if (settings.user.empty()) {
        open = true;
        return true;
    }
    std::string mechanisms;
    // Blanks around the names let a whole word be searched for: "AUTH PLAIN LOGIN" becomes " PLAIN
    // LOGIN ", where " LOGIN " is found at the end too.
    for (const std::string& ext : extensions)
        if (ext.size() > 4 && ext.rfind("AUTH", 0) == 0)
            mechanisms += " " + ext.substr(5) + " ";
    bool ok;
    if (mechanisms.size() > 6 && mechanisms.find(" PLAIN ") != std::string::npos) {
        std::string credentials;
        // Reserving the full size, both zero bytes included, keeps the appends from reallocating
        // and leaving a partial copy of the password in freed memory.
        credentials.reserve(settings.user.size() + settings.password.size() + 2);
        credentials += '\0';
        credentials += settings.user;
        credentials += '\0';
        credentials += settings.password;
        std::string line = "AUTH PLAIN " + Base64(credentials);
        // "AUTH PLAIN " is 11 characters long, so this is the encoded part alone. It has to be
        // registered before Command runs, as the reply to that very line may quote it.
        AddSecret(line.substr(11));
        AddSecret(Base64(settings.user));
        AddSecret(Base64(settings.password));
        AddSecret(settings.password);
        ok = Command(line, 235, error, "AUTH PLAIN (your user name and password)");
        platform::WipeBytes(credentials);
        platform::WipeBytes(line);
    } else if ((mechanisms.size() > 6 && mechanisms.find(" LOGIN ") != std::string::npos) || mechanisms.empty()) {
        // A server that named no mechanism may still take LOGIN, but never
        // in the clear: unencrypted, such a session goes on without AUTH.
        if (mechanisms.empty() && settings.security == Security::Unencrypted) {
            open = true;
            return true;
        }
        std::string user = Base64(settings.user), password = Base64(settings.password);
        AddSecret(user);
        AddSecret(password);
        AddSecret(settings.password);
        // The chain stops at the first refusal: the password goes out after the server has
        // answered the user name with 334.
        ok = Command("AUTH LOGIN", 334, error) && Command(user, 334, error, "(your user name)")
            && Command(password, 235, error, "(your password)");
        platform::WipeBytes(password);
    } else {
        Fail(error, "The mail server doesn't take a password in a way this program knows (it offers" + mechanisms + ").");
        return false;
    }
    if (!ok) {
        transport->Close();
        return false;
    }
    open = true;
    return true;
}

bool Session::Send(const Message& message, const std::string& date, const std::string& boundary,
                   const std::string& messageId, std::string& error)
{
    if (!open) {
        error = "Not connected to the mail server.";
        return false;
    }
    if (message.to.empty()) {
        error = "No address to send to.";
        return false;
    }
    if (!Command("MAIL FROM:<" + ExtractAddress(message.from) + ">", 250, error))
        return false;
    // Every recipient must be accepted before DATA; one refusal gives up the message for all of
    // them.
    for (const std::string& to : message.to)
        if (!Command("RCPT TO:<" + ExtractAddress(to) + ">", 250, error)) {
            // RSET drops the sender and recipients taken so far, so the next message can start
            // afresh on this connection. Its own outcome goes to ignored, or it could overwrite
            // the refusal in error.
            std::string ignored;
            Command("RSET", 250, ignored);
            return false;
        }
    if (!Command("DATA", 354, error))
        return false;
    const std::string text = DotStuff(BuildMessage(message, date, boundary, messageId));
    transcript += "C: (the message: " + std::to_string(text.size() / 1024 + 1) + " KB)\n";
    if (!transport->Send(text, error))
        return false;
    int code = 0;
    std::string reply;
    if (!ReadReply(code, reply, error))
        return false;
    if (code != 250) {
        error = Refusal(code, reply);
        return false;
    }
    return true;
}

std::string DotStuff(std::string text)
{
    // Dots are rare in a message (base64 has none): without one at a line's
    // start the text stays where it is and only gains its ending.
    size_t first = std::string::npos;
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1))
        if (dot == 0 || text[dot - 1] == '\n') {
            first = dot;
            break;
        }
    if (first != std::string::npos) {
        std::string out;
        out.reserve(text.size() + 64);
        size_t from = 0;
        // The text up to a leading dot is copied and one dot added; from then stays on the
        // original dot, which goes out with the next stretch. Two lines ".a" and ".b" become "..a"
        // and "..b".
        for (size_t dot = first; dot != std::string::npos; dot = text.find('.', dot + 1))
            if (dot == 0 || text[dot - 1] == '\n') {
                out.append(text, from, dot - from).append(1, '.');
                from = dot;
            }
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    // The size test keeps size() - 2 from wrapping round. An empty text gets a line end too, so
    // the closing "." still stands on a line of its own.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        text += "\r\n";
    text += ".\r\n";
    return text;
}

} // namespace qv::smtp
