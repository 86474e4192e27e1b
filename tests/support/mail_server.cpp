/*
 * Starts Python mail servers as child processes and learns their port from a file in the
 * MailServer's own temporary folder. Start and StartScripted build the argument list; Run launches
 * it and waits for the port. Messages and Facts then read what lies under mail in that folder. One
 * set of certificates, made at first use, serves both kinds of server and TrustTestAuthority.
 */
#include "tests/support/mail_server.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/child_process.h"

namespace qv::test {

namespace {

const char* kPython = "/usr/bin/python3"; // Debian's, with aiosmtpd, cryptography and Pillow

std::string Script(const char* name) { return std::string(QV_SOURCE_DIR "/tests/mail_server/") + name; }

} // namespace

const std::string& MailCertificates()
{
    static TempFolder* folder = new TempFolder("qv_mail_certs"); // kept for the program's life
    // Runs certs.py at the first call only. A failure is kept too, as an empty path, and isn't
    // tried again.
    static const std::string path = [] {
        std::string out;
        if (RunProgram({kPython, Script("certs.py"), folder->Utf8()}, out) != 0)
            return std::string();
        return folder->Utf8();
    }();
    return path;
}

// Sets both variables that OpenSSL looks at, so that the machine's own certificates aren't trusted
// beside the tests' authority.
TrustTestAuthority::TrustTestAuthority()
    : file_("SSL_CERT_FILE", (MailCertificates() + "/authority.pem").c_str()), dir_("SSL_CERT_DIR", MailCertificates().c_str())
{
}

bool MailServer::Run(std::vector<std::string> args)
{
    const std::filesystem::path portFile = folder / "port";
    if (!process_.Start(args))
        return false;
    // A loaded machine may take a while to start Python and its modules.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 20 ms for the port file; the steady clock keeps a change of the system time from
    // stretching or cutting the wait.
    while (std::chrono::steady_clock::now() < until) {
        const std::string text = FileText(portFile);
        if (!text.empty()) {
            port = std::atoi(text.c_str());
            // Text that isn't a number gives 0 from atoi, and so counts as a failed start.
            return port > 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool MailServer::Start(const std::vector<std::string>& options)
{
    std::filesystem::create_directories(folder / "mail");
    std::vector<std::string> args = {kPython, Script("server.py"), "--port-file", (folder / "port").string(),
                                     "--maildir", (folder / "mail").string(), "--certs", MailCertificates()};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args);
}

bool MailServer::StartScripted(const std::string& scenario, bool tls)
{
    std::vector<std::string> args = {kPython, Script("scripted_peer.py"), "--port-file", (folder / "port").string(),
                                     "--log", (folder / "received.log").string(), "--scenario", scenario,
                                     "--certs", MailCertificates()};
    if (tls)
        args.push_back("--tls");
    return Run(args);
}

std::vector<std::string> MailServer::Messages() const
{
    std::vector<std::string> paths;
    for (int i = 1;; i++) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%04d", i);
        const std::filesystem::path eml = folder / "mail" / (std::string(stem) + ".eml");
        if (!std::filesystem::exists(folder / "mail" / (std::string(stem) + ".json")))
            break;
        paths.push_back(eml.string());
    }
    return paths;
}

json::Value MailServer::Facts(size_t i) const
{
    char stem[16];
    // i counts from 0 but the files from 1: Facts(0) reads 0001.json, which belongs to the first
    // path of Messages().
    std::snprintf(stem, sizeof stem, "%04d.json", int(i + 1));
    json::Value v;
    json::Parse(FileText(folder / "mail" / stem), v);
    return v;
}

json::Value ReadMail(const std::string& path)
{
    std::string out;
    json::Value v;
    if (RunProgram({kPython, Script("read_mail.py"), path}, out) != 0 || !json::Parse(out, v))
        return json::Value();
    return v;
}

} // namespace qv::test
