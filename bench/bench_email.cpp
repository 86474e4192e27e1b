// E-mail: the MIME text and dot-stuffing of a report with a 5 MiB PDF beside
// OpenSSL's EVP_EncodeBlock of the same bytes (aim: within 2 times), and a
// class of 30 sent as PDFs over STARTTLS with a password to a real mail
// server on loopback (aim: under 10 s).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/run_recorder.h"
#include "output/email_job.h"
#include "output/smtp_session.h"
#include "school/demo_school.h"

namespace {

// Repeatable noise from a fixed start, with the arithmetic wrapping at 32 bits. Bits 16 to 23 are
// used because the low bits of such a generator repeat quickly. The first step gives x =
// 3554416254, so the first byte is 220.
std::string Bytes(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245 + 12345;
        s[i] = char(x >> 16);
    }
    return s;
}

const std::string& Pdf()
{
    static const std::string pdf = Bytes(5 << 20);
    return pdf;
}

void BuildAndStuff(benchmark::State& state)
{
    qv::smtp::Message m;
    m.from = "Oakfield School <office@school.example.org>";
    m.to = {"parent@home.example.com"};
    m.subject = "School report for Tom Brown";
    m.text = "Please find attached the school report.\n";
    // The PDF is copied into the message once, before the loop, so this copy isn't timed.
    m.attachments = {{"A100 - Brown, Tom - Summer.pdf", "application/pdf", Pdf()}};
    for (auto _ : state) {
        // The date and the identifiers are fixed, so each pass builds the same text.
        std::string text = qv::smtp::DotStuff(qv::smtp::BuildMessage(m, "Thu, 05 Mar 2026 09:05:07 +0000",
                                                                     "qv-0123456789abcdef01234567", "id@school.example.org"));
        benchmark::DoNotOptimize(text.data());
    }
    // Counts the PDF's bytes, not the longer encoded text, as EvpEncodeBlock does, so the two
    // rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Pdf().size()));
}

void EvpEncodeBlock(benchmark::State& state)
{
    // Four characters for every three bytes, rounded up, and one for the terminating zero
    // EVP_EncodeBlock writes: 5242880 bytes need 1747627 * 4 + 1 = 6990509.
    std::string out((Pdf().size() + 2) / 3 * 4 + 1, '\0');
    for (auto _ : state) {
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(Pdf().data()),
                        int(Pdf().size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Pdf().size()));
}

// A real mail server of the tests (tests/mail_server), started for the run.
struct Server {
    // Stays -1 if the server was never forked or the fork failed. The destructor must test for
    // this, since kill with -1 would signal every process it may.
    pid_t pid = -1;
    int port = 0;
    std::filesystem::path folder;

    bool Start()
    {
        // An array, not a pointer to a literal, because mkdtemp writes the final name into it.
        char name[] = "/tmp/qv_bench_mail_XXXXXX";
        if (!mkdtemp(name))
            return false;
        // Set as soon as the folder exists, so the destructor removes it even when a later step
        // fails.
        folder = name;
        const std::string certs = (folder / "certs").string();
        if (std::system(("/usr/bin/python3 '" QV_SOURCE_DIR "/tests/mail_server/certs.py' '" + certs + "'").c_str()) != 0)
            return false;
        std::filesystem::create_directories(folder / "mail");
        // OpenSSL's default trust settings read this variable, so it is set in this process before
        // any mail is sent.
        setenv("SSL_CERT_FILE", (certs + "/authority.pem").c_str(), 1);
        pid = fork();
        if (pid == 0) {
            const std::string portFile = (folder / "port").string(), mail = (folder / "mail").string();
            execl("/usr/bin/python3", "python3", QV_SOURCE_DIR "/tests/mail_server/server.py", "--port-file",
                  portFile.c_str(), "--maildir", mail.c_str(), "--certs", certs.c_str(), "--security", "starttls",
                  "--user", "office@school.example.org", "--password", "bench-pass", nullptr);
            // Reached only when execl fails. _exit ends the child without running the exit
            // handlers or flushing the buffers it shares in copy with the parent.
            _exit(127);
        }
        // Up to 3000 looks 20 ms apart, about a minute in all. The port stays 0 while the file is
        // missing or has no number yet.
        for (int i = 0; i < 3000 && port == 0; i++) {
            std::ifstream in(folder / "port");
            in >> port;
            if (port == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return port > 0;
    }
    ~Server()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            // Waits for the server to end before its folder is removed, and leaves no zombie
            // process.
            waitpid(pid, nullptr, 0);
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
};

void ClassOf30(benchmark::State& state)
{
    // Started before the timed loop, so making the certificates and waiting for the port aren't
    // counted.
    Server server;
    if (!server.Start()) {
        state.SkipWithError("the mail server didn't start (python3-aiosmtpd)");
        return;
    }
    for (auto _ : state) {
        qv::EmailRequest r;
        r.output.view = qv::MakeDemoReportSetView();
        r.output.school = qv::MakeDemoSchoolInfo();
        r.output.producer = "Quorvale";
        // The user name and password must match those given to the server in Start.
        r.smtp = {"localhost", server.port, qv::smtp::Security::StartTls, "office@school.example.org", "bench-pass"};
        r.from = "Oakfield School <office@school.example.org>";
        r.subject = "School report for [forename] [surname]";
        r.message = "Please find attached the report for [name].";
        r.attachPdf = true;
        for (int i = 0; i < 30; i++) {
            qv::EmailRecipient row;
            // Goes round the pupils again when there are fewer than 30: with 12, row 14 would be
            // pupil 2.
            row.pupil = int(i % r.output.view.pupils.size());
            row.name = "Pupil " + std::to_string(i);
            row.addresses = {"family" + std::to_string(i) + "@home.example.com"};
            r.recipients.push_back(row);
        }
        qv::EmailJob job;
        job.Start(nullptr, std::move(r));
        // Looking every 5 ms can add about that much to the time, which is little beside an aim of
        // 10 s.
        while (job.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> hold(job.lock);
        // Any other summary, such as one for a partly sent class, becomes the benchmark's error,
        // so a quick failure can't pass as a quick run.
        if (job.summary != "30 emails sent.")
            state.SkipWithError(job.summary.c_str());
    }
}

} // namespace

BENCHMARK(BuildAndStuff)->Unit(benchmark::kMillisecond);
BENCHMARK(EvpEncodeBlock)->Unit(benchmark::kMillisecond);
// Wall-clock time, because this thread mostly sleeps while the job runs and its processor time
// would say little.
BENCHMARK(ClassOf30)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        // A ratio of two times in the same unit: 9 ms against 5 ms gives 1.8, within the aim.
        aims.AtMost("the MIME text of a 5 MiB PDF beside EVP_EncodeBlock", runs.Ms("BuildAndStuff") / runs.Ms("EvpEncodeBlock"),
                    2, "times");
        // The name includes the iteration and real-time settings from the registration.
        // Milliseconds are divided by 1000 to compare with the aim in seconds.
        aims.AtMost("a class of 30 over STARTTLS", runs.Ms("ClassOf30/iterations:1/real_time") / 1000, 10, "s");
    });
}
