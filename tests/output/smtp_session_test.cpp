// The SMTP session over the real transport, against a real mail server
// (aiosmtpd) and a scripted one doing what good servers never do. Linux
// only: the servers are Python programs of the tests.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/base64.h"
#include "output/smtp_session.h"
#include "tests/support/mail_server.h"

namespace {

using qv::smtp::Security;
using qv::smtp::Session;
using qv::test::MailServer;

// The spaces around the name are deliberate: sessions opened with these settings still have to
// reach the server, and the scripted test looks for them unchanged in the transcript. A test that
// leaves out the user asks for a session without a login.
qv::smtp::Settings Local(int port, Security security, const std::string& user = "", const std::string& password = "")
{
    qv::smtp::Settings s;
    s.server = " localhost ";
    s.port = port;
    s.security = security;
    s.user = user;
    s.password = password;
    return s;
}

// The text holds a line that is a lone dot, which in SMTP ends the DATA phase, so a message sent
// with it also tries the case where the text could be taken for its own end. The sender has a
// display name, so that the envelope address has to be picked out of it.
qv::smtp::Message Note(std::vector<std::string> to)
{
    qv::smtp::Message m;
    m.from = "Oakfield School <office@school.example.org>";
    m.to = std::move(to);
    m.subject = "Hello";
    m.text = "Hello\n.\n";
    return m;
}

} // namespace

TEST(SmtpScripted, ServersThatMisbehaveGetTheirSentence)
{
    ASSERT_FALSE(qv::test::MailCertificates().empty());
    // Locals are destroyed in reverse order, so being declared here it outlives each server and
    // session made in the loop below.
    qv::test::TrustTestAuthority trust;
    // An empty string in the last three fields means there is nothing to check, and an empty error
    // also means that Open must succeed. The fields are independent: "starttls-pipelined" fails
    // and yet must have sent STARTTLS. "ehlo-502" comes twice because the outcome depends on
    // encryption: in the clear the session falls back to HELO and opens without sending AUTH,
    // while over TLS it goes on to AUTH LOGIN.
    struct Case {
        const char* scenario;
        bool tls;
        Security security;
        const char* user;
        const char* error; // "" for success
        const char* received; // a line the server must have had, or ""
        const char* never;    // a text the server must never have had, or ""
    } cases[] = {
        {"split-greeting", false, Security::Unencrypted, "", "", "EHLO school.example.org", ""},
        {"greeting-554", false, Security::Unencrypted, "", "The mail server said: 554 5.3.2 No service for you", "", "EHLO"},
        {"ehlo-502", false, Security::Unencrypted, "u", "", "HELO school.example.org", "AUTH"},
        {"ehlo-502", true, Security::SslTls, "u", "", "AUTH LOGIN", ""},
        {"auth-equals", false, Security::Unencrypted, "u", "", "AUTH LOGIN", "AUTH PLAIN"},
        {"cram-only", false, Security::Unencrypted, "u",
         "The mail server doesn't take a password in a way this program knows (it offers CRAM-MD5 ).", "", "AUTH"},
        {"well", false, Security::Unencrypted, "", "", "EHLO school.example.org", "AUTH"},
        {"bare-250", false, Security::StartTls, "", "The mail server doesn't offer STARTTLS: try SSL/TLS (port 465).", "",
         "STARTTLS"},
        {"two-characters", false, Security::Unencrypted, "",
         "The mail server replied in a way this program doesn't understand: 22", "", ""},
        {"endless-reply", false, Security::Unencrypted, "", "The mail server's reply never ended.", "", ""},
        {"huge-line", false, Security::Unencrypted, "", "The mail server sent a line too long to read.", "", ""},
        {"starttls-pipelined", false, Security::StartTls, "", "The secure connection couldn't start.", "STARTTLS", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        MailServer server;
        ASSERT_TRUE(server.StartScripted(c.scenario, c.tls));
        Session session(qv::smtp::MakeTransport());
        std::string error;
        // The password is given in every case, even those with no user. "well" therefore shows
        // that a password alone doesn't start a login.
        const bool opened = session.Open(Local(server.port, c.security, c.user, "pw"), "school.example.org", error);
        // The first character of an empty string is its terminator, so !*c.error is true exactly
        // for the cases that should open.
        EXPECT_EQ(opened, !*c.error);
        if (*c.error) {
            EXPECT_EQ(error, c.error);
        }
        // QUIT is sent only where Open succeeded; a failed case goes straight to Close.
        if (opened) {
            std::string ignored;
            session.Command("QUIT", 221, ignored);
        }
        session.transport->Close();
        // The log is read after the conversation has ended, so the search for forbidden text also
        // covers what was sent after opening.
        const std::string log = server.Log();
        if (*c.received) {
            EXPECT_NE(log.find(c.received), std::string::npos) << log;
        }
        if (*c.never) {
            EXPECT_EQ(log.find(c.never), std::string::npos) << log;
        }
        // Position 0 means that the transcript starts with this line, in the failing cases too.
        // The doubled spaces are the sentence's own plus those in the server name from Local.
        EXPECT_EQ(session.transcript.find("Connecting to  localhost  port "), 0u) << session.transcript;
    }
}

TEST(SmtpScripted, AGreetingInPiecesIsOneLineAndAClosedDataEndsTheSend)
{
    MailServer server;
    ASSERT_TRUE(server.StartScripted("split-greeting"));
    Session session(qv::smtp::MakeTransport());
    std::string error;
    // With an empty second argument the session introduces itself as "localhost", as the EHLO line
    // checked below shows; the other tests pass a domain and see that instead.
    ASSERT_TRUE(session.Open(Local(server.port, Security::Unencrypted), "", error)) << error;
    EXPECT_NE(session.transcript.find("S: 220 mail.test ready for you\n"), std::string::npos) << session.transcript;
    EXPECT_NE(session.transcript.find("C: EHLO localhost\n"), std::string::npos);
    // The EHLO reply of two lines: the extension after the first.
    EXPECT_EQ(session.extensions, (std::vector<std::string>{"AUTH PLAIN LOGIN"}));
    EXPECT_TRUE(session.Send(Note({"a@home.example.com"}), "D", "B", "I", error)) << error;
    // Only the address between the angle brackets of the sender goes into the envelope, without
    // the school's name.
    EXPECT_NE(server.Log().find("MAIL FROM:<office@school.example.org>"), std::string::npos);

    MailServer closing;
    ASSERT_TRUE(closing.StartScripted("close-in-data"));
    Session lost(qv::smtp::MakeTransport());
    ASSERT_TRUE(lost.Open(Local(closing.port, Security::Unencrypted), "", error)) << error;
    EXPECT_FALSE(lost.Send(Note({"a@home.example.com"}), "D", "B", "I", error));
    // Which sentence appears depends on where the lost connection is noticed, so each of the three
    // is accepted, but no other.
    EXPECT_TRUE(error == "The mail server closed the connection." || error == "The connection to the mail server was lost."
                || error == "The connection to the mail server was lost while sending.")
        << error;
}

TEST(SmtpScripted, AReplyTrickledInEndsAtItsDeadlineOrACutOff)
{
    ASSERT_FALSE(qv::test::MailCertificates().empty());
    qv::test::TrustTestAuthority trust;
    // A byte every two seconds is never quiet for the time-out, in the clear
    // or over TLS: the reply's own deadline ends it, and so does a cut-off
    // from another thread, while it waits.
    for (bool tls : {false, true}) {
        for (bool cut : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "tls" : "plain") + (cut ? ", cut off" : ", deadline"));
            MailServer server;
            ASSERT_TRUE(server.StartScripted("trickle-greeting", tls));
            Session session(qv::smtp::MakeTransport());
            // With a cut-off the deadline is ten minutes away, so it can't be what ends the wait;
            // without one, 1.5 seconds keeps the test short. It has to be set before Open, which
            // waits for the greeting.
            session.replyMs = cut ? 600000 : 1500;
            std::string error;
            // Declared outside the if so that it can be joined after Open. Without a cut-off it
            // stays empty and isn't joinable, hence the check before the join.
            std::thread stopper;
            if (cut)
                stopper = std::thread([&] {
                    // Half a second lets Open get as far as waiting for the greeting, so that the
                    // cut-off arrives in the middle of a read.
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    session.transport->CutOff(0);
                });
            // An EXPECT and not an ASSERT: an ASSERT would return from the test on failure, and
            // destroying a thread that is still joinable ends the whole program.
            EXPECT_FALSE(session.Open(Local(server.port, tls ? Security::SslTls : Security::Unencrypted), "", error));
            // The thread uses the session by reference, so it must have finished before the
            // session goes out of scope at the end of this round.
            if (stopper.joinable())
                stopper.join();
            EXPECT_EQ(error, cut ? "Stopped." : "The mail server didn't reply in time.");
        }
    }
}

TEST(SmtpReal, CertificatesAreCheckedInBothSecureModes)
{
    ASSERT_FALSE(qv::test::MailCertificates().empty());
    qv::test::TrustTestAuthority trust;
    struct Case {
        const char* cert;
        const char* error;
    } cases[] = {
        {"good", ""},
        {"wrongname", "The mail server's certificate is for a different name: check the server's name."},
        {"expired", "The mail server's certificate has expired."},
        {"selfsigned", "The mail server's certificate isn't from an authority this computer trusts."},
    };
    // Two modes by four certificates make eight rounds, each with a server of its own. The same
    // sentence is expected in both modes.
    for (Security security : {Security::StartTls, Security::SslTls})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.cert) + " " + qv::smtp::SecurityName(security));
            MailServer server;
            ASSERT_TRUE(server.Start({"--security", security == Security::SslTls ? "tls" : "starttls", "--cert", c.cert}));
            Session session(qv::smtp::MakeTransport());
            std::string error;
            EXPECT_EQ(session.Open(Local(server.port, security), "", error), !*c.error);
            // Compared for the good certificate as well: a successful Open must leave the error
            // empty.
            EXPECT_EQ(error, c.error);
            if (security == Security::StartTls) {
                // Holds for the bad certificates too, since the server agrees to STARTTLS in the
                // clear before it shows its certificate.
                EXPECT_NE(session.transcript.find("C: STARTTLS\nS: 220"), std::string::npos) << session.transcript;
            }
            session.transport->Close();
        }
}

TEST(SmtpReal, PasswordsOverStartTlsNeverShowAndRefusalsKeepTheSessionOpen)
{
    qv::test::TrustTestAuthority trust;
    MailServer server;
    ASSERT_TRUE(server.Start({"--security", "starttls", "--user", "office@school.example.org", "--password",
                              "s3cret-Pa55", "--refuse", "nobody@home.example.com"}));
    std::string error;
    Session wrong(qv::smtp::MakeTransport());
    EXPECT_FALSE(wrong.Open(Local(server.port, Security::StartTls, "office@school.example.org", "nope"), "", error));
    // rfind with position 0 looks only at the start of the string. What follows the code is the
    // server's own wording, so it isn't compared.
    EXPECT_EQ(error.rfind("The mail server said: 535 ", 0), 0u) << error;

    Session session(qv::smtp::MakeTransport());
    ASSERT_TRUE(session.Open(Local(server.port, Security::StartTls, "office@school.example.org", "s3cret-Pa55"),
                             "school.example.org", error))
        << error;
    // The transcript has a description in place of the credentials, directly followed by the
    // server's acceptance.
    EXPECT_NE(session.transcript.find("C: AUTH PLAIN (your user name and password)\nS: 235"), std::string::npos)
        << session.transcript;
    // One refused recipient fails the whole message, even though the other address is good:
    // nothing is delivered to "mum" by this call.
    EXPECT_FALSE(session.Send(Note({"mum@home.example.com", "nobody@home.example.com"}), "D", "B", "I", error));
    EXPECT_EQ(error.rfind("The mail server said: 550 ", 0), 0u) << error;
    // RSET drops the half-made envelope, which is what lets the next Send use the same connection
    // without logging in again.
    EXPECT_NE(session.transcript.find("C: RSET\nS: 250"), std::string::npos);
    ASSERT_TRUE(session.Send(Note({"mum@home.example.com"}), "D", "B", "I", error)) << error;
    EXPECT_NE(session.transcript.find("C: (the message: 1 KB)\n"), std::string::npos);
    std::string ignored;
    session.Command("QUIT", 221, ignored);
    session.transport->Close();

    ASSERT_EQ(server.Messages().size(), 1u); // the refused one went nowhere
    const qv::json::Value facts = server.Facts(0);
    EXPECT_EQ(facts.GetString("user"), "office@school.example.org");
    // One recipient, as in the second Send; the address accepted before the refusal hasn't carried
    // over.
    EXPECT_EQ(facts.Get("to").items.size(), 1u);
    for (const std::string& secret : {std::string("s3cret-Pa55"), qv::Base64(std::string("\0office@school.example.org\0s3cret-Pa55", 39)),
                                     qv::Base64("s3cret-Pa55")})
        EXPECT_EQ(session.transcript.find(secret), std::string::npos) << secret;
}

TEST(SmtpReal, AuthLoginOverImplicitTls)
{
    qv::test::TrustTestAuthority trust;
    MailServer server;
    ASSERT_TRUE(server.Start({"--security", "tls", "--user", "u", "--password", "p"}));
    Session session(qv::smtp::MakeTransport());
    std::string error;
    ASSERT_TRUE(session.Open(Local(server.port, Security::SslTls, "u", "p"), "", error)) << error;
    ASSERT_TRUE(session.Send(Note({"a@home.example.com"}), "D", "B", "I", error)) << error;
    session.transport->Close();
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(server.Facts(0).GetString("tls"), "true");
}

TEST(SmtpConnect, NamesAndPortsThatDontAnswer)
{
    Session session(qv::smtp::MakeTransport());
    std::string error;
    // The port stays 1 for all the attempts below; only the server name changes. The same session
    // is used throughout, so a failed Open must leave it fit for another try.
    qv::smtp::Settings s = Local(1, Security::Unencrypted);
    s.server = "";
    EXPECT_FALSE(session.Open(s, "", error));
    EXPECT_EQ(error, "There's no mail server set.");
    // The .invalid ending is reserved and never resolves, so the failure is in the name lookup and
    // not in connecting.
    s.server = "no-such-host.invalid";
    EXPECT_FALSE(session.Open(s, "", error));
    EXPECT_EQ(error, "The mail server \"no-such-host.invalid\" couldn't be found: check its name.");
    s.server = "127.0.0.1";
    EXPECT_FALSE(session.Open(s, "", error));
    EXPECT_EQ(error, "Couldn't connect to 127.0.0.1 on port 1: check the server, port and encryption.");
    // After the failed attempts Send has to report that there is no connection, and not try to
    // write to one.
    EXPECT_FALSE(session.Send(Note({"a@b.c"}), "D", "B", "I", error));
    EXPECT_EQ(error, "Not connected to the mail server.");
    qv::smtp::MakeTransport()->Close(); // never connected: nothing to do
}

// Runs the fixtures against a client that shares no code with the session, which helps to tell a
// broken fixture from a broken session when the tests above fail.
TEST(SmtpSwaks, AnotherClientAgreesWithEachServerFixture)
{
    qv::test::TrustTestAuthority trust;
    // The first list starts the server and the second is added to the swaks command, so the two
    // must agree on encryption and login.
    struct Case {
        std::vector<std::string> server, swaks;
    } cases[] = {
        {{"--security", "plain"}, {}},
        {{"--security", "starttls", "--user", "u", "--password", "p"}, {"--tls", "--auth", "LOGIN", "--auth-user", "u", "--auth-password", "p"}},
        {{"--security", "tls"}, {"--tls-on-connect"}},
    };
    for (const Case& c : cases) {
        MailServer server;
        ASSERT_TRUE(server.Start(c.server));
        std::vector<std::string> args = {"/usr/bin/swaks", "--server", "localhost", "--port", std::to_string(server.port),
            "--from", "a@school.example.org", "--to", "b@home.example.com", "--tls-verify", "--tls-ca-path",
            qv::test::MailCertificates() + "/authority.pem"};
        args.insert(args.end(), c.swaks.begin(), c.swaks.end());
        std::string out;
        EXPECT_EQ(qv::test::RunProgram(args, out), 0) << out;
        EXPECT_EQ(server.Messages().size(), 1u);
    }
}

TEST(SmtpText, DotStuffingAndTheEndOfData)
{
    // Even an empty text gets a line end before the closing dot, since the dot counts only on a
    // line of its own.
    EXPECT_EQ(qv::smtp::DotStuff(""), "\r\n.\r\n");
    // A dot that starts a line is doubled, at the very start of the text too, because the receiver
    // removes one. The last line has no ending, so one is added before the final dot.
    EXPECT_EQ(qv::smtp::DotStuff(".a\r\n.b\r\nc"), "..a\r\n..b\r\nc\r\n.\r\n");
    // The text already ends in CRLF, so no second one is added and the message gains no blank
    // line.
    EXPECT_EQ(qv::smtp::DotStuff("x\r\n"), "x\r\n.\r\n");
    // A bare line feed doesn't count as a line end: it is kept as it is and a full CRLF still
    // follows.
    EXPECT_EQ(qv::smtp::DotStuff("\n"), "\n\r\n.\r\n");
}
#endif
