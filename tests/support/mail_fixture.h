// The test run's one mail server for programs that can't start Python
// themselves (the Windows ones, under Wine): tests/mail_server/fixture.py,
// started by the mail_server step of tests/CMakeLists.txt, with STARTTLS and
// a password. Its facts come from the file that step writes.
#pragma once
#include <string>
#include <vector>

namespace qv::test {

struct MailFixture {
    int port = 0; // 0 when no server runs
    std::string certs;   // its certificates' folder (authority.pem among them)
    std::string maildir; // where it keeps N.eml with N.json beside it
    std::string user, password;
};
MailFixture RunMailServer();

// The messages kept so far, as the texts of their files, oldest first.
std::vector<std::string> KeptMessages(const MailFixture& mail);

} // namespace qv::test
