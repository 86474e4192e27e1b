// The mail servers of the e-mail tests (tests/mail_server), Linux only: a
// real one (aiosmtpd) and a scripted one that misbehaves, each started per
// test on a free loopback port and ended with the object; and the messages
// the real one kept, read back by Python's email package.
#pragma once
#include <string>
#include <vector>

#include "core/json.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace qv::test {

// The folder of the tests' certificates (authority.pem, good, wrongname,
// expired, selfsigned), made once per test program; empty when they can't be.
const std::string& MailCertificates();

// While it lives, this program trusts the tests' authority alone.
class TrustTestAuthority {
public:
    TrustTestAuthority();

private:
    ScopedEnv file_;
    ScopedEnv dir_;
};

class MailServer {
public:
    // tests/mail_server/server.py with these options (its port file and
    // mail folder added); false when it didn't start listening.
    bool Start(const std::vector<std::string>& options);
    // tests/mail_server/scripted_peer.py in that scenario.
    bool StartScripted(const std::string& scenario, bool tls = false);

    int port = 0;
    // The messages kept so far, oldest first, as the files' paths.
    std::vector<std::string> Messages() const;
    // Envelope facts of message i (from, to, tls, user).
    json::Value Facts(size_t i) const;
    // Every line the scripted peer received.
    std::string Log() const { return FileText(folder / "received.log"); }

    TempFolder folder{"qv_mail"};

private:
    bool Run(std::vector<std::string> args);
    ChildProcess process_;
};

// What Python's email package (policy.default) reads in the message: subject,
// fromName, fromAddress, to (addresses), date (UTC, ISO form), text, and
// attachments (name, type, size; pictures with width and height by Pillow;
// PDFs with qpdfOk and pages by qpdf and pdfinfo). Null when it can't be read.
json::Value ReadMail(const std::string& path);

} // namespace qv::test
