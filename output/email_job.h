// E-mailing reports: one e-mail per pupil to the addresses in the pupil's
// record, sent over one SMTP session on a worker thread while the window
// shows progress, plus the one-off test e-mail. Everything a run needs is
// copied into its request, so the school data may change meanwhile.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/font_library.h"
#include "output/mime_message.h"
#include "output/output_request.h"
#include "output/smtp_session.h"

namespace qv {

class Host;

// The placeholders' values for one pupil.
struct EmailFields {
    std::string forename; // the known-as name when set
    std::string surname;
    std::string report;
    std::string teacher; // "A, B and C"
    std::string className;
    std::string head;
};

// One row of the send list: a pupil, or the test.
struct EmailRecipient {
    int32_t pupil = -1; // index into the request's view.pupils; -1 for the test
    std::string upn;
    std::string name; // "Surname, Forename"; "Test"
    std::vector<std::string> addresses; // each passes smtp::IsValidAddress
    EmailFields fields;
    std::string status;
    bool sent = false;
    bool done = false;
};

struct EmailRequest {
    OutputRequest output; // what to render from; its pupils list is empty
    smtp::Settings smtp;
    std::string from;
    std::string subject;
    std::string message;
    bool higherQuality = false;
    bool attachPdf = false;
    bool test = false;
    std::vector<EmailRecipient> recipients;
};

inline constexpr const char* kEmailUnavailable = "Email isn't available on this computer.";

class EmailJob {
public:
    EmailJob() = default;
    ~EmailJob(); // stops a run and waits for its worker
    EmailJob(const EmailJob&) = delete;
    EmailJob& operator=(const EmailJob&) = delete;

    // False, the request dropped, while a run is under way. A worker that
    // can't be made leaves the job idle with kEmailUnavailable as its summary.
    bool Start(Host* host, EmailRequest request);
    // Asks the run to end: the pupil in hand is finished while the server
    // keeps up, but no wait on the server lasts more than a few seconds more.
    void Stop();

    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<int32_t> done{0};
    std::atomic<int32_t> total{0};
    std::mutex lock; // guards the three below
    std::vector<EmailRecipient> results;
    std::string log;
    std::string summary;
    Host* host = nullptr;
    // Makes the transport of a run; tests put one here that gives none.
    std::function<std::unique_ptr<smtp::Transport>()> makeTransport = smtp::MakeTransport;
    // Makes the worker thread; tests put one here that fails.
    std::function<std::thread(std::function<void()>)> makeThread;

private:
    void Run(EmailRequest request);
    void SetResult(size_t row, bool sent, const std::string& text, bool test);
    void AppendLog(const std::string& text);
    void Finish();

    smtp::Transport* transport_ = nullptr; // the run's connection, under lock, for Stop
};

// How long Stop lets the pupil in hand take.
inline constexpr int kEmailStopGraceMs = 3000;

// The attachments of the pupil's report: one PDF, or one picture per page
// ("page1of2.png"). Empty, with error set, when they can't be made: a page
// that fails to render fails them all, so no partial report is sent.
std::vector<smtp::Attachment> MakeEmailAttachments(const EmailRequest& request, int pupil, render::FontLibrary& fonts,
                                                   std::string& error);

// The template with "[name]", "[forename]", "[surname]", "[report]",
// "[teacher]", "[class]" and "[head]" filled in, in any case; other brackets
// stay as typed.
std::string FillEmailTemplate(const std::string& text, const EmailFields& fields);

// 2n lower-case hexadecimal digits from one shared, well-seeded generator.
std::string RandomHex(int n);

// The RFC 5322 date of a moment in UTC: "Thu, 05 Mar 2026 09:05:07 +0000".
std::string MailDate(int64_t unixSeconds);

namespace smtp {
// The text after the address's first at sign; "localhost" without one.
std::string DomainOf(const std::string& address);
} // namespace smtp

} // namespace qv
