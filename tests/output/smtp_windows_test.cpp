// The SMTP session over the Windows transport (Winsock and Schannel), under
// Wine, against the run's real mail server (aiosmtpd with STARTTLS and a
// password, tests/mail_server/fixture.py). The tests' authority goes into
// the current user's root store first, as an administrator would add a
// school's own. What Wine's Schannel doesn't check of a certificate (a wrong
// name, an expired one) is checked on Linux only.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <random>
#include <string>

#include "core/base64.h"
#include "output/smtp_session.h"
#include "platform/files.h"
#include "tests/support/mail_fixture.h"

namespace {

using qv::smtp::Security;
using qv::smtp::Session;

// A PEM certificate's DER bytes added to the current user's root store.
bool TrustAuthority(const std::string& pemPath)
{
    std::string pem, der;
    if (!qv::platform::ReadFile(pemPath, pem))
        return false;
    const size_t begin = pem.find('\n', pem.find("-----BEGIN CERTIFICATE-----"));
    const size_t end = pem.find("-----END CERTIFICATE-----");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return false;
    std::string body;
    for (char c : pem.substr(begin, end - begin))
        if (c != '\n' && c != '\r')
            body += c;
    if (!qv::Base64Decode(body, der))
        return false;
    HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
    if (!store)
        return false;
    const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
        reinterpret_cast<const BYTE*>(der.data()), DWORD(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added != FALSE;
}

class SmtpUnderWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        mail = qv::test::RunMailServer();
        if (mail.port == 0)
            GTEST_SKIP() << "no mail server (run the tests through ctest)";
        ASSERT_TRUE(TrustAuthority(mail.certs + "/authority.pem"));
    }
    qv::smtp::Settings Settings(const std::string& password) const
    {
        qv::smtp::Settings s;
        s.server = "localhost";
        s.port = mail.port;
        s.security = Security::StartTls;
        s.user = mail.user;
        s.password = password;
        return s;
    }
    qv::test::MailFixture mail;
};

} // namespace

TEST_F(SmtpUnderWindows, StartTlsAndAPasswordBringTheMessageToTheServer)
{
    // A subject of this run's own: the server keeps every run's messages.
    const std::string subject = "Report " + std::to_string(std::random_device()());
    qv::smtp::Message m;
    m.from = "Oakfield School <office@school.example.org>";
    m.to = {"mum@home.example.com"};
    m.subject = subject;
    m.text = "Hello\n.\n";

    Session session(qv::smtp::MakeTransport());
    std::string error;
    ASSERT_TRUE(session.Open(Settings(mail.password), "school.example.org", error)) << error << "\n" << session.transcript;
    EXPECT_NE(session.transcript.find("C: STARTTLS\nS: 220"), std::string::npos) << session.transcript;
    EXPECT_NE(session.transcript.find("S: 235"), std::string::npos) << session.transcript;
    ASSERT_TRUE(session.Send(m, "D", "B", "I", error)) << error << "\n" << session.transcript;
    std::string ignored;
    session.Command("QUIT", 221, ignored);
    session.transport->Close();
    EXPECT_EQ(session.transcript.find(mail.password), std::string::npos) << session.transcript;

    bool found = false;
    for (const std::string& eml : qv::test::KeptMessages(mail))
        if (eml.find("Subject: " + subject) != std::string::npos) {
            found = true;
            EXPECT_NE(eml.find(qv::Base64("Hello\r\n.\r\n")), std::string::npos) << eml; // the text, lines ended CRLF
        }
    EXPECT_TRUE(found) << "the server kept no message \"" << subject << "\"";
}

TEST_F(SmtpUnderWindows, AWrongPasswordIsRefusedInPlainWords)
{
    Session session(qv::smtp::MakeTransport());
    std::string error;
    EXPECT_FALSE(session.Open(Settings("not-the-password"), "school.example.org", error));
    EXPECT_EQ(error.rfind("The mail server said: 535", 0), 0u) << error << "\n" << session.transcript;
    session.transport->Close();
}
#endif
