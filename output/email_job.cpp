#include "output/email_job.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/file_names.h"
#include "core/png_encoder.h"
#include "core/text.h"
#include "output/pdf_writer.h"
#include "output/report_output.h"
#include "output/school_picture.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/host.h"
#include "platform/protect.h"
#include "stb_image_write.h"

namespace qv {

namespace {

constexpr const char* kNoPages = "The report has no pages.";
constexpr const char* kNoPdf = "The PDF couldn't be made.";
constexpr const char* kNoPicture = "A page couldn't be made into a picture.";

bool IsRefusal(const std::string& error) { return error.rfind("The mail server said:", 0) == 0; }

std::string Emails(int n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

} // namespace

namespace smtp {

std::string DomainOf(const std::string& address)
{
    const std::string a = ExtractAddress(address);
    const size_t at = a.find('@');
    return at == std::string::npos ? std::string("localhost") : a.substr(at + 1);
}

} // namespace smtp

std::string RandomHex(int n)
{
    static std::mutex guard;
    static std::mt19937_64 engine = [] {
        std::random_device device;
        const uint64_t seed = (uint64_t(device()) << 32 | device())
            ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        return std::mt19937_64(seed);
    }();
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size_t(n) * 2);
    std::lock_guard<std::mutex> hold(guard);
    for (int i = 0; i < n; i++) {
        const unsigned byte = unsigned(engine() & 0xFF);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string MailDate(int64_t t)
{
    static const char* days[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"}; // 1 Jan 1970 was a Thursday
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int64_t dayNumber = t / 86400, second = t % 86400;
    if (second < 0) {
        second += 86400;
        dayNumber--;
    }
    const char* weekday = days[((dayNumber % 7) + 7) % 7];
    // Days to the civil date (proleptic Gregorian).
    const int64_t z = dayNumber + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", weekday, int(day), months[month - 1],
                  int(year), int(second / 3600), int(second / 60 % 60), int(second % 60));
    return text;
}

std::string FillEmailTemplate(const std::string& text, const EmailFields& f)
{
    std::string name = f.forename;
    if (!f.forename.empty() && !f.surname.empty())
        name += " ";
    name += f.surname;
    const std::pair<const char*, const std::string*> words[] = {{"[name]", &name}, {"[forename]", &f.forename},
        {"[surname]", &f.surname}, {"[report]", &f.report}, {"[teacher]", &f.teacher}, {"[class]", &f.className},
        {"[head]", &f.head}};
    std::string out;
    out.reserve(text.size() + 64);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '[') {
            const size_t close = text.find(']', i);
            if (close != std::string::npos) {
                const std::string word = ToLower(text.substr(i, close - i + 1));
                const std::string* value = nullptr;
                for (const auto& w : words)
                    if (word == w.first)
                        value = w.second;
                if (value) {
                    out += *value;
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<smtp::Attachment> MakeEmailAttachments(const EmailRequest& request, int pupil, render::FontLibrary& fonts,
                                                   std::string& error)
{
    const float scale = request.higherQuality || request.attachPdf ? 1.0f : 0.5f;
    render::Bitmap page;
    int pages = 0;
    if (!RenderReportPage(request.output, pupil, 0, scale, fonts, page, pages) || pages < 1) {
        error = kNoPages;
        return {};
    }
    // Pages without their words would reach the family as blank sheets.
    if (fonts.NoFontFound()) {
        error = kNoFontNothingSent;
        return {};
    }
    std::vector<smtp::Attachment> out;
    if (request.attachPdf) {
        const ReportSetView& view = request.output.view;
        const ReportPupil& p = view.pupils[size_t(pupil)];
        // Written in a folder of this user's alone, never the current one,
        // and removed however the writing ends.
        const std::filesystem::path folder = platform::PrivateTempFolder("qv-email");
        if (folder.empty()) {
            error = kNoPdf;
            return {};
        }
        const std::filesystem::path path = folder / ("qv-email-" + RandomHex(8) + ".pdf");
        const std::string title = (p.knownAs.empty() ? p.forename : p.knownAs) + " " + p.surname + " - " + view.reportName;
        std::string bytes;
        bool ok = false;
        {
            pdf::Writer writer;
            if (writer.Open(Utf8FromPath(path), title, request.output.producer)) {
                ok = true;
                for (int i = 0; i < pages && ok; i++) {
                    int count = 0;
                    if (i > 0 && !RenderReportPage(request.output, pupil, i, scale, fonts, page, count))
                        ok = false; // never half a report
                    else
                        ok = writer.AddPage(page, page.width / (10 * scale), page.height / (10 * scale), "",
                                            !request.higherQuality);
                }
                ok = ok && writer.Finish() && platform::ReadFile(path, bytes);
                if (!ok)
                    writer.Discard();
            }
        }
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (!ok) {
            error = kNoPdf;
            return {};
        }
        out.push_back({ReportFileName(request.output.filePattern, view, request.output.school, pupil,
                                      request.output.surnameFirst) + ".pdf",
                       "application/pdf", std::move(bytes)});
        return out;
    }
    for (int i = 0; i < pages; i++) {
        int count = 0;
        if (i > 0 && !RenderReportPage(request.output, pupil, i, scale, fonts, page, count)) {
            error = kNoPicture;
            return {};
        }
        std::string bytes;
        if (page.width > 0 && page.height > 0 && page.pixels.size() >= size_t(page.width) * size_t(page.height) * 3) {
            if (request.higherQuality)
                stbi_write_jpg_to_func(WriteToString, &bytes, page.width, page.height, 3, page.pixels.data(), 90);
            else
                bytes = png::Encode(page.pixels.data(), page.width, page.height, 3, size_t(page.width) * 3);
        }
        if (bytes.empty()) {
            error = kNoPicture;
            return {};
        }
        const std::string name = "page" + std::to_string(i + 1) + "of" + std::to_string(pages)
            + (request.higherQuality ? ".jpg" : ".png");
        out.push_back({name, request.higherQuality ? "image/jpeg" : "image/png", std::move(bytes)});
    }
    return out;
}

EmailJob::~EmailJob()
{
    Stop();
    if (thread.joinable())
        thread.join();
}

void EmailJob::Stop()
{
    stop = true;
    std::lock_guard<std::mutex> hold(lock);
    if (transport_)
        transport_->CutOff(kEmailStopGraceMs);
}

bool EmailJob::Start(Host* h, EmailRequest request)
{
    if (running)
        return false;
    if (thread.joinable())
        thread.join();
    host = h;
    running = true;
    stop = false;
    finished = false;
    done = 0;
    total = int32_t(request.recipients.size());
    {
        std::lock_guard<std::mutex> hold(lock);
        results = request.recipients;
        log.clear();
        summary.clear();
    }
    auto body = [this, r = std::make_shared<EmailRequest>(std::move(request))]() mutable { Run(std::move(*r)); };
    try {
        thread = makeThread ? makeThread(body) : std::thread(body);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> hold(lock);
        summary = kEmailUnavailable;
        log += summary + "\n";
        finished = true;
        running = false;
    }
    return true;
}

void EmailJob::AppendLog(const std::string& text)
{
    std::lock_guard<std::mutex> hold(lock);
    log += text;
}

void EmailJob::SetResult(size_t row, bool sent, const std::string& text, bool test)
{
    std::lock_guard<std::mutex> hold(lock);
    if (row >= results.size())
        return;
    EmailRecipient& r = results[row];
    r.sent = sent;
    r.done = true;
    r.status = text;
    log += (test ? std::string("Test email") : r.name) + ": " + text + "\n";
}

void EmailJob::Run(EmailRequest request)
{
    std::string runError;
    int sentCount = 0, failures = 0;
    bool firstFailed = false;
    std::string firstStatus;
    std::unique_ptr<smtp::Transport> transport = makeTransport ? makeTransport() : nullptr;
    if (!transport) {
        runError = kEmailUnavailable;
    } else {
        {
            std::lock_guard<std::mutex> hold(lock);
            transport_ = transport.get();
        }
        // A Stop that came before the connection was shared still cuts it.
        if (stop)
            transport->CutOff(kEmailStopGraceMs);
        smtp::Session session(std::move(transport));
        render::FontLibrary fonts;
        std::string error;
        const bool opened = session.Open(request.smtp, smtp::DomainOf(request.from), error);
        AppendLog(session.transcript);
        size_t logged = session.transcript.size();
        if (!opened) {
            if (!stop || request.test)
                runError = error; // a stopped run says only that it stopped
        } else {
            for (size_t i = 0; i < request.recipients.size() && !stop; i++) {
                const EmailRecipient& row = request.recipients[i];
                if (row.addresses.empty()) {
                    SetResult(i, false, "No email address", request.test);
                    if (i == 0)
                        firstFailed = true, firstStatus = "No email address";
                    done++;
                    continue;
                }
                smtp::Message message;
                message.from = request.from;
                message.to = row.addresses;
                message.subject = FillEmailTemplate(request.subject, row.fields);
                message.text = FillEmailTemplate(request.message, row.fields);
                if (!request.test) {
                    message.attachments = MakeEmailAttachments(request, row.pupil, fonts, error);
                    if (message.attachments.empty()) {
                        SetResult(i, false, error, request.test);
                        if (i == 0)
                            firstFailed = true, firstStatus = error;
                        failures++;
                        done++;
                        continue;
                    }
                }
                const std::string domain = smtp::DomainOf(request.from);
                const std::string id = RandomHex(16) + "@" + domain;
                const std::string boundary = "qv-" + RandomHex(12);
                const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
                const bool ok = session.Send(message, MailDate(now), boundary, id, error);
                AppendLog(session.transcript.substr(logged));
                logged = session.transcript.size();
                if (ok) {
                    SetResult(i, true, request.test ? "Sent (with nothing attached)" : "Sent", request.test);
                    sentCount++;
                } else {
                    SetResult(i, false, error, request.test);
                    if (i == 0)
                        firstFailed = true, firstStatus = error;
                    failures++;
                    if (!IsRefusal(error)) {
                        if (!stop)
                            runError = error;
                        break;
                    }
                }
                done++;
            }
            if (session.open) {
                std::string ignored;
                session.Command("QUIT", 221, ignored);
            }
        }
        session.open = false;
        session.transport->Close();
        if (session.transcript.size() > logged)
            AppendLog(session.transcript.substr(logged));
        std::lock_guard<std::mutex> hold(lock);
        transport_ = nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        if (request.test) {
            if (!runError.empty())
                summary = "The test failed: " + runError;
            else if (firstFailed)
                summary = "The test failed: " + firstStatus;
            else
                summary = "The test email was sent to " + smtp::ExtractAddress(request.from) + ": check it arrived.";
        } else if (!runError.empty()) {
            summary = "Stopped: " + runError;
            if (sentCount > 0)
                summary += " (" + std::to_string(sentCount) + " sent before it stopped.)";
        } else if (stop) {
            summary = "Stopped after " + Emails(sentCount, " email.", " emails.");
        } else {
            summary = Emails(sentCount, " email sent", " emails sent");
            summary += failures > 0 ? ", " + std::to_string(failures) + " not sent (see the list)." : ".";
        }
        log += summary + "\n";
    }
    // The request, with its copy of the school and the password, goes now.
    platform::WipeBytes(request.smtp.password);
    finished = true;
    running = false;
    if (host)
        host->Wake();
}

} // namespace qv
