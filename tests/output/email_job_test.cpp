// The e-mail job against a real mail server on loopback: each family gets
// its report, as Python's email package, Pillow, qpdf and pdfinfo read it;
// refusals, lost connections, stopping and the test e-mail end as the window
// tells them. Linux only: the servers are Python programs of the tests.
#include <gtest/gtest.h>

#include "output/email_job.h"

#ifndef _WIN32

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/base64.h"
#include "output/report_output.h"
#include "platform/folders.h"
#include "school/demo_school.h"
#include "tests/support/mail_server.h"

namespace {

using namespace qv;
using test::MailServer;

// The name in the list and the fields for the templates differ on purpose of telling them apart:
// the log shows "Pupil, Tom", while the e-mail's text is filled with "Tom Brown".
EmailRecipient Row(int pupil, std::vector<std::string> addresses, const std::string& forename = "Tom")
{
    EmailRecipient r;
    r.pupil = pupil;
    r.upn = "U" + std::to_string(pupil);
    r.name = "Pupil, " + forename;
    r.addresses = std::move(addresses);
    r.fields.forename = forename;
    r.fields.surname = "Brown";
    r.fields.report = "Summer 2027";
    return r;
}

EmailRequest Request(int port, smtp::Security security, std::vector<EmailRecipient> rows)
{
    EmailRequest r;
    r.output.view = MakeDemoReportSetView();
    r.output.school = MakeDemoSchoolInfo();
    r.output.producer = "Quorvale";
    r.smtp.server = "localhost";
    r.smtp.port = port;
    r.smtp.security = security;
    r.smtp.user = "office@school.example.org";
    r.smtp.password = "s3cret-Pa55";
    r.from = "Oakfield School <office@school.example.org>";
    r.subject = "School report for [Forename] [surname]";
    r.message = "Dear parent,\n\nPlease find attached the report for [name].\n";
    r.recipients = std::move(rows);
    return r;
}

// A request to a server that asks for no login.
EmailRequest NoLogin(int port, std::vector<EmailRecipient> rows)
{
    // Clearing the user is enough to go without a login; the password stays in the request.
    EmailRequest r = Request(port, smtp::Security::Unencrypted, std::move(rows));
    r.smtp.user.clear();
    return r;
}

// Waits (bounded, for a loaded machine) until the run has ended; false when
// it never did.
bool Ended(const EmailJob& job)
{
    // The steady clock keeps the limit right even if the system's time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (job.running && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !job.running;
}

// Runs the request to its end (bounded, for a loaded machine) and returns
// the rows, the log and the summary as the window takes them.
struct Outcome {
    std::vector<EmailRecipient> rows;
    std::string log, summary;
};

// The job comes from the caller, who can set its makeTransport before the run, look at its other
// fields afterwards, or run it a second time.
Outcome RunJob(EmailJob& job, EmailRequest request)
{
    // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a function
    // that returns one.
    EXPECT_TRUE(job.Start(nullptr, std::move(request)));
    EXPECT_TRUE(Ended(job)) << "the run never ended";
    EXPECT_TRUE(job.finished);
    // The rows, log and summary belong to the job's lock. They are copied while it is held, so the
    // caller can read the outcome without it.
    std::lock_guard<std::mutex> hold(job.lock);
    return {job.results, job.log, job.summary};
}

// Counts the pages by laying out the same demo report, so the expected numbers follow the demo
// data instead of being written into the tests.
int PagesOf(int pupil)
{
    EmailRequest r = Request(0, smtp::Security::StartTls, {});
    render::FontLibrary fonts;
    return int(LayOutForPrint(r.output, pupil, fonts).pages.size());
}

// Searches for the password as typed and also in Base64, which anyone can turn back, so a log
// holding that form would give it away just as much. If Request gets another password, this list
// must change with it, or it searches for something never sent.
void NoSecretsIn(const std::string& text)
{
    for (const std::string& secret : {std::string("s3cret-Pa55"), Base64("s3cret-Pa55"),
                                      Base64(std::string("\0office@school.example.org\0s3cret-Pa55", 39))})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

} // namespace

TEST(EmailJob, EachFamilyGetsItsPagesAsPicturesOverStartTls)
{
    test::TrustTestAuthority trust;
    // This server takes the login of Request and refuses one address, so a single run meets a
    // pupil who gets the e-mail, one with no address and one turned down.
    MailServer server;
    ASSERT_TRUE(server.Start({"--security", "starttls", "--user", "office@school.example.org", "--password",
                              "s3cret-Pa55", "--refuse", "gone@home.example.com"}));
    EmailJob job;
    const Outcome out = RunJob(job, Request(server.port, smtp::Security::StartTls,
        {Row(0, {"Mum <mum@home.example.com>", "dad@home.example.com"}, "Zo\xC3\xAB"), Row(1, {}),
         Row(2, {"gone@home.example.com"})}));
    ASSERT_EQ(out.rows.size(), 3u);
    EXPECT_EQ(out.rows[0].status, "Sent");
    EXPECT_TRUE(out.rows[0].sent);
    EXPECT_EQ(out.rows[1].status, "No email address");
    // rfind with position 0 looks only at the start, so this is a "begins with" check. The rest of
    // the server's wording is left open.
    EXPECT_EQ(out.rows[2].status.rfind("The mail server said: 550 ", 0), 0u) << out.rows[2].status;
    // Three rows, but the counts add up to two: the pupil without an address is in neither number
    // and shows only in the row and the log.
    EXPECT_EQ(out.summary, "1 email sent, 1 not sent (see the list).");
    EXPECT_NE(out.log.find("Pupil, Tom: No email address\n"), std::string::npos);
    // The refusal of one recipient doesn't break the session: it still ends with QUIT and the
    // server's 221.
    EXPECT_NE(out.log.find("C: QUIT\nS: 221"), std::string::npos);
    NoSecretsIn(out.log);

    const std::vector<std::string> kept = server.Messages();
    // Pupil 0 has two addresses but gets one message, naming both in its To line.
    ASSERT_EQ(kept.size(), 1u);
    const json::Value mail = test::ReadMail(kept[0]);
    // ReadMail gives an object only when Python could read the message. Stopping here keeps the
    // checks below from failing one by one for that single reason.
    ASSERT_EQ(mail.type, json::TypeObject) << "Python couldn't read " << kept[0];
    EXPECT_EQ(mail.GetString("subject"), "School report for Zo\xC3\xAB Brown");
    EXPECT_EQ(mail.GetString("fromName"), "Oakfield School");
    EXPECT_EQ(mail.GetString("fromAddress"), "office@school.example.org");
    EXPECT_EQ(mail.Get("to").AsString(), "[\"mum@home.example.com\",\"dad@home.example.com\"]");
    EXPECT_EQ(mail.GetString("dateIsUtc"), "true");
    EXPECT_EQ(mail.GetString("defects"), "0");
    EXPECT_NE(mail.GetString("text").find("the report for Zo\xC3\xAB Brown."), std::string::npos);
    const std::string id = mail.GetString("messageId");
    // The Message-ID is 32 characters, the two angle brackets and "@" with the sender's domain: 32
    // + 2 + 19 = 53.
    EXPECT_EQ(id.size(), 32u + 2 + std::string("@school.example.org").size()) << id;

    const int pages = PagesOf(0);
    const json::Value& files = mail.Get("attachments");
    ASSERT_EQ(int(files.items.size()), pages);
    // Renders the first page at scale 1 as the measure for every attachment, which relies on the
    // report's pages being of one size. The pictures are half of that, and the tolerance of 1
    // pixel allows for rounding an odd width or height.
    EmailRequest sizes = Request(0, smtp::Security::StartTls, {});
    render::FontLibrary fonts;
    render::Bitmap full;
    int count = 0;
    ASSERT_TRUE(RenderReportPage(sizes.output, 0, 0, 1.0f, fonts, full, count));
    for (int i = 0; i < pages; i++) {
        const json::Value& f = files.items[size_t(i)];
        EXPECT_EQ(f.GetString("name"), "page" + std::to_string(i + 1) + "of" + std::to_string(pages) + ".png");
        EXPECT_EQ(f.GetString("type"), "image/png");
        EXPECT_NEAR(double(f.GetInt("width", 0)), full.width / 2.0, 1.0); // half size
        EXPECT_NEAR(double(f.GetInt("height", 0)), full.height / 2.0, 1.0);
    }
    EXPECT_EQ(server.Facts(0).GetString("tls"), "true");
}

TEST(EmailJob, APdfPassesQpdfAndLeavesNoTemporaryFile)
{
    test::TrustTestAuthority trust;
    MailServer server;
    ASSERT_TRUE(server.Start({"--security", "tls", "--user", "office@school.example.org", "--password", "s3cret-Pa55"}));
    // SslTls encrypts from the first byte, unlike StartTls, which begins in plain text and
    // switches over, so the server is started in its matching mode.
    EmailRequest request = Request(server.port, smtp::Security::SslTls, {Row(1, {"a@home.example.com"})});
    // With this set the report goes as one PDF holding all its pages, instead of one picture a
    // page.
    request.attachPdf = true;
    EmailJob job;
    const Outcome out = RunJob(job, std::move(request));
    EXPECT_EQ(out.summary, "1 email sent.");
    ASSERT_EQ(server.Messages().size(), 1u);
    const json::Value mail = test::ReadMail(server.Messages()[0]);
    ASSERT_EQ(mail.Get("attachments").items.size(), 1u);
    const json::Value& pdf = mail.Get("attachments").items[0];
    EXPECT_EQ(pdf.GetString("type"), "application/pdf");
    EXPECT_EQ(pdf.GetString("qpdfOk"), "true");
    EXPECT_EQ(pdf.GetInt("pages", 0), PagesOf(1));
    const std::string name = pdf.GetString("name");
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    // RunJob has waited for the run to end, so a file with the job's prefix still here was left
    // behind. Other files in the folder don't matter.
    const std::filesystem::path folder = platform::PrivateTempFolder("qv-email");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind("qv-email-", 0), 0u) << entry.path();
}

// With no font at all the pages would reach the family blank: nothing is
// attached, so nothing is sent, and the row says why.
TEST(EmailJob, WithNoFontAtAllNoBlankReportIsAttached)
{
    for (bool pdf : {false, true}) {
        EmailRequest request = Request(0, smtp::Security::StartTls, {});
        request.attachPdf = pdf;
        // Made from an empty set of font files, unlike the default library of the other tests. The
        // attachments are asked for directly, so neither a job nor a server is needed, and both
        // the pictures and the PDF are tried.
        render::FontLibrary fonts{render::FontFiles{}};
        std::string error;
        EXPECT_TRUE(MakeEmailAttachments(request, 0, fonts, error).empty()) << pdf;
        EXPECT_EQ(error, kNoFontNothingSent);
    }
}

TEST(EmailJob, TheTestEmailAndAWrongPassword)
{
    test::TrustTestAuthority trust;
    MailServer server;
    ASSERT_TRUE(server.Start({"--security", "starttls", "--user", "office@school.example.org", "--password", "s3cret-Pa55"}));
    // A test request carries one row that is no pupil, addressed to the school's own office. Only
    // the password varies between the two runs.
    auto testRequest = [&](const std::string& password) {
        EmailRequest r = Request(server.port, smtp::Security::StartTls, {});
        r.test = true;
        r.smtp.password = password;
        EmailRecipient row;
        row.name = "Test";
        row.addresses = {"office@school.example.org"};
        r.recipients = {row};
        return r;
    };
    EmailJob job;
    // The same job runs twice, so the second outcome also shows that a finished job can be started
    // again and replaces its summary and rows.
    Outcome out = RunJob(job, testRequest("s3cret-Pa55"));
    EXPECT_EQ(out.summary, "The test email was sent to office@school.example.org: check it arrived.");
    EXPECT_EQ(out.rows[0].status, "Sent (with nothing attached)");
    // The log calls the row "Test email", not by the name it was given.
    EXPECT_NE(out.log.find("Test email: Sent (with nothing attached)\n"), std::string::npos);
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(test::ReadMail(server.Messages()[0]).Get("attachments").items.size(), 0u);

    // 535 is the mail server's refusal of a login, and the summary passes it on after its own
    // words.
    out = RunJob(job, testRequest("wrong"));
    EXPECT_EQ(out.summary.rfind("The test failed: The mail server said: 535 ", 0), 0u) << out.summary;
    EXPECT_FALSE(out.rows[0].done); // the session never opened
    NoSecretsIn(out.log);
}

TEST(EmailJob, ALostConnectionStopsTheRunAndLeavesTheRestUnhandled)
{
    MailServer server;
    ASSERT_TRUE(server.StartScripted("close-in-data"));
    EmailJob job;
    // The connection goes during the first e-mail, so the second row must stay untouched for the
    // user to see who is still to be sent to.
    const Outcome out =
        RunJob(job, NoLogin(server.port, {Row(0, {"a@home.example.com"}), Row(1, {"b@home.example.com"})}));
    EXPECT_EQ(out.summary.rfind("Stopped: The ", 0), 0u) << out.summary;
    // Nothing had gone out before the loss, so the summary has no words about earlier e-mails.
    EXPECT_EQ(out.summary.find("sent before"), std::string::npos);
    // A row's done and the job's done differ: the first row was dealt with, though it failed,
    // while the job's count stays at 0.
    EXPECT_TRUE(out.rows[0].done);
    EXPECT_FALSE(out.rows[1].done);
    EXPECT_EQ(job.done, 0);
}

namespace {

// The real transport, asking the job to stop as the third message begins.
class StopAtThird final : public smtp::Transport {
public:
    // Keeps a reference, so the job must outlive the transport it is given.
    StopAtThird(EmailJob& job) : job_(job) {}
    bool Connect(const std::string& h, int p, bool t, std::string& e) override { return real_->Connect(h, p, t, e); }
    bool StartTls(const std::string& h, std::string& e) override { return real_->StartTls(h, e); }
    bool Send(const std::string& bytes, std::string& e) override
    {
        // Each message opens with one MAIL FROM, so counting them counts messages; other lines
        // stop at the first condition and leave the count alone. The flag is set before the line
        // is passed on, which puts the stop inside the third message every time, without depending
        // on timing.
        if (bytes.rfind("MAIL FROM:", 0) == 0 && ++mails_ == 3)
            job_.stop = true;
        return real_->Send(bytes, e);
    }
    bool ReadLine(std::string& l, smtp::Clock::time_point until, std::string& e) override
    {
        return real_->ReadLine(l, until, e);
    }
    void Close() override { real_->Close(); }

private:
    EmailJob& job_;
    std::unique_ptr<smtp::Transport> real_ = smtp::MakeTransport();
    int mails_ = 0;
};

} // namespace

TEST(EmailJob, StopFinishesThePupilInHandAndTheWorkerThatCantStartSaysSo)
{
    MailServer server;
    ASSERT_TRUE(server.Start({"--security", "plain"}));
    std::vector<EmailRecipient> rows;
    for (int i = 0; i < 5; i++)
        rows.push_back(Row(0, {"p" + std::to_string(i) + "@home.example.com"}));
    EmailJob job;
    // Must be set before the run starts, as the job asks for its transport then. Every other call
    // goes on to the real transport, so the server sees an ordinary session.
    job.makeTransport = [&job] { return std::make_unique<StopAtThird>(job); };
    const Outcome out = RunJob(job, NoLogin(server.port, rows));
    // The stop came as the third message began, and that one is still finished: three are counted
    // and kept by the server, and the fourth row is never begun.
    EXPECT_EQ(out.summary, "Stopped after 3 emails.");
    EXPECT_EQ(server.Messages().size(), 3u);
    EXPECT_FALSE(out.rows[3].done);

    // A factory that returns null stands for a computer without e-mail support. The run ends with
    // a summary instead of using the null transport, and port 1 is never connected to.
    EmailJob none;
    none.makeTransport = [] { return std::unique_ptr<smtp::Transport>(); };
    EXPECT_EQ(RunJob(none, Request(1, smtp::Security::StartTls, {Row(0, {"a@b.example.com"})})).summary,
              "Stopped: Email isn't available on this computer.");

    EmailJob refused;
    // Throws what std::thread itself throws when the system can't give another thread. Start
    // catches it and still returns true, with the job already finished, so the summary can be read
    // at once: there is no worker to wait for or to lock against.
    refused.makeThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    EXPECT_TRUE(refused.Start(nullptr, Request(1, smtp::Security::StartTls, {})));
    EXPECT_FALSE(refused.running);
    EXPECT_TRUE(refused.finished);
    EXPECT_EQ(refused.summary, kEmailUnavailable);
}

namespace {

// Waits (bounded, for a loaded machine) until the scripted server has had a
// line holding text.
bool ServerHad(const MailServer& server, const std::string& text)
{
    // Watches the server's log instead of sleeping for a fixed time, so a test can act at a known
    // point of the session on a slow machine too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (server.Log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

TEST(EmailJob, StopAndClosingEndARunWhoseServerTrickles)
{
    // The greeting comes a byte every two seconds: Stop ends the wait for it.
    {
        MailServer server;
        ASSERT_TRUE(server.StartScripted("trickle-greeting"));
        EmailJob job;
        ASSERT_TRUE(job.Start(nullptr, Request(server.port, smtp::Security::Unencrypted, {Row(0, {"a@home.example.com"})})));
        // Called straight after Start, so it may come before the connection or during the
        // greeting. The result must be the same: nothing sent and the row not handled.
        job.Stop();
        ASSERT_TRUE(Ended(job)) << "the run never ended";
        // Declared after the job, so the lock is let go before the job is destroyed at the end of
        // the block.
        std::lock_guard<std::mutex> hold(job.lock);
        EXPECT_EQ(job.summary, "Stopped after 0 emails.");
        EXPECT_FALSE(job.results[0].done);
    }
    // The reply to the pupil in hand trickles: Stop cuts it after a grace.
    {
        MailServer server;
        ASSERT_TRUE(server.StartScripted("trickle-data"));
        EmailJob job;
        ASSERT_TRUE(
            job.Start(nullptr, NoLogin(server.port, {Row(0, {"a@home.example.com"}), Row(1, {"b@home.example.com"})})));
        // A line with a single dot ends a message in SMTP. Once the server has had it, the whole
        // e-mail is across and only the reply is outstanding.
        ASSERT_TRUE(ServerHad(server, "\n.\n"));
        job.Stop();
        ASSERT_TRUE(Ended(job)) << "the run never ended";
        std::lock_guard<std::mutex> hold(job.lock);
        // Without the server's full reply the e-mail doesn't count as sent, even though all of it
        // was handed over. Its row says it was stopped, and the next row is left alone.
        EXPECT_EQ(job.summary, "Stopped after 0 emails.");
        EXPECT_EQ(job.results[0].status, "Stopped.");
        EXPECT_FALSE(job.results[1].done);
    }
    // Closing the program while it trickles: the job's end returns.
    {
        MailServer server;
        ASSERT_TRUE(server.StartScripted("trickle-data"));
        // Held by pointer so that the test picks the moment the job is destroyed: while the
        // server, declared before it, is still trickling its reply.
        auto job = std::make_unique<EmailJob>();
        ASSERT_TRUE(job->Start(nullptr, NoLogin(server.port, {Row(0, {"a@home.example.com"})})));
        ASSERT_TRUE(ServerHad(server, "\n.\n"));
        // There is nothing to compare afterwards: the check is that this returns. A destructor
        // waiting for the whole reply would hold the test up here.
        job.reset();
    }
}

TEST(EmailJob, CredentialsAServerQuotesBackNeverShow)
{
    // These servers repeat what the login sent them inside their 535 reply. The reply reaches both
    // the summary and the log, so both are searched, and "(hidden)" must show where the
    // credentials stood.
    for (const char* scenario : {"echo-auth", "echo-login"}) {
        SCOPED_TRACE(scenario);
        MailServer server;
        ASSERT_TRUE(server.StartScripted(scenario));
        EmailJob job;
        const Outcome out = RunJob(job, Request(server.port, smtp::Security::Unencrypted, {Row(0, {"a@home.example.com"})}));
        EXPECT_EQ(out.summary.rfind("Stopped: The mail server said: 535 5.7.8 ", 0), 0u) << out.summary;
        EXPECT_NE(out.summary.find("(hidden)"), std::string::npos) << out.summary;
        NoSecretsIn(out.summary);
        NoSecretsIn(out.log);
    }
}
#endif

TEST(EmailText, TemplatesDatesAndRandomValues)
{
    // Outside the Linux-only part, so this runs on every platform. The using-directive is inside
    // that part, hence the names written out with qv.
    qv::EmailFields f;
    f.forename = "Tom";
    f.surname = "Brown";
    f.teacher = "Ms Lee";
    // Field names match in any case and the value keeps its own: [SURNAME] gives "Brown". An
    // unknown [x] and a lone bracket stay as they are, and the known but empty [class] after it
    // becomes nothing, which leaves the space at the end.
    EXPECT_EQ(qv::FillEmailTemplate("[Forename] [SURNAME] / [name] ([teacher]) [x] [ [class]", f),
              "Tom Brown / Tom Brown (Ms Lee) [x] [ ");
    f.surname.clear();
    // Without a surname the name is the forename alone, with no space before the full stop.
    EXPECT_EQ(qv::FillEmailTemplate("[name].", f), "Tom.");
    EXPECT_EQ(qv::MailDate(0), "Thu, 01 Jan 1970 00:00:00 +0000");
    // Day, hour, minute and second all have one digit here, so this shows the leading zeros. The
    // next date is the leap day of 2000, a century year that has one because it divides by 400.
    EXPECT_EQ(qv::MailDate(1772701507), "Thu, 05 Mar 2026 09:05:07 +0000");
    EXPECT_EQ(qv::MailDate(951782400), "Tue, 29 Feb 2000 00:00:00 +0000");
    // The argument counts bytes, and each gives two digits: 12 make 24. Two equal values out of 96
    // random bits are too unlikely to upset the test.
    const std::string a = qv::RandomHex(12), b = qv::RandomHex(12);
    EXPECT_EQ(a.size(), 24u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(qv::smtp::DomainOf("School <office@school.example.org>"), "school.example.org");
    // An address without an @ has no domain to take, so the answer falls back to "localhost"
    // instead of being empty.
    EXPECT_EQ(qv::smtp::DomainOf("nobody"), "localhost");
}
