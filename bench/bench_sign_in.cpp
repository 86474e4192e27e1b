// Signing in to a large made-up school (bench/large_school.h: 1,500 pupils,
// 40 subjects, 60,000 section texts) served on loopback, from the first
// request to the open class, by the program itself on a host with no
// window. The replies are made once and served as they are, so the server
// costs next to nothing; the same requests sent again without the program
// give the time the HTTP exchanges take, and the rest is the client's own
// (reading, decoding, sealing the copy, building the view).
// There is no yardstick for the whole: the figures are printed beside the
// aims, and each stage of the copy beside the bare parse of the same bytes.
// With an X display (xvfb-run) the sign-in also runs on the windowed host,
// through the main loop's own steps, for the longest gap between frames.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/server_transport.h"
#include "bench/large_school.h"
#include "bench/run_recorder.h"
#include "core/json.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "platform/linux/memory_policy.h"
#include "platform/main_window.h"
#include "platform/protect.h"
#include "school/offline_files.h"
#include "server/fields.h"
#include "server/readers.h"
#include "server/request.h"

namespace {

using qv::json::MakeInt;
using qv::json::MakeString;
using qv::json::Value;

constexpr const char* kStamp = "2027-01-01 08:00:00";
constexpr const char* kLogin = "teacher3"; // the teacher of class 4

Value Ok()
{
    Value v = qv::json::MakeObject();
    v.Set("status", MakeString("ok"));
    return v;
}

Value Encoded(const std::string& text) { return MakeString(qv::legacy::EncodeField(text)); }

// The school's replies as the school server sends them.
std::map<std::string, std::string> Replies(const qv::SchoolData& school)
{
    std::map<std::string, std::string> replies;
    Value validate = Ok();
    validate.Set("id", MakeInt(4));
    replies["validate"] = qv::json::ToText(validate);

    Value details = Ok();
    details.Set("report", MakeInt(school.details.report));
    details.Set("name", Encoded("Large Made-up School"));
    details.Set("headteacher", MakeString(school.details.headteacher));
    details.Set("grades", MakeString(school.details.grades));
    details.Set("variables", MakeString("top=250\nreportf=Arial,11"));
    details.Set("gdprdate", MakeString("2024-09-01 09:00:00"));
    for (const char* table : {"users", "forms", "profiles", "students", "subjects", "reports", "images"})
        details.Set(table, MakeString(kStamp));
    replies["getdetails"] = qv::json::ToText(details);

    Value users = Ok(), rows = qv::json::MakeArray();
    for (const qv::legacy::User& u : school.users) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(u.id));
        row.Set("login", MakeString(u.login));
        row.Set("fullname", Encoded(u.fullname));
        row.Set("form_id", MakeInt(u.form_id));
        row.Set("image_id", MakeInt(u.image_id));
        row.Set("access", MakeString(u.access));
        row.Set("subjects", MakeString(u.subjects));
        rows.Push(std::move(row));
    }
    users.Set("users", std::move(rows));
    replies["getusers"] = qv::json::ToText(users);

    Value forms = Ok();
    rows = qv::json::MakeArray();
    for (const qv::legacy::Form& f : school.forms) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(f.id));
        row.Set("name", MakeString(f.name));
        row.Set("profile_id", MakeInt(f.profile_id));
        row.Set("year", MakeInt(f.year));
        rows.Push(std::move(row));
    }
    forms.Set("forms", std::move(rows));
    replies["getforms"] = qv::json::ToText(forms);

    Value profiles = Ok();
    rows = qv::json::MakeArray();
    for (const qv::legacy::Profile& p : school.profiles) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(p.id));
        row.Set("name", MakeString(p.name));
        row.Set("advanced", MakeInt(p.advanced));
        row.Set("sectionlist", MakeString(p.sections));
        rows.Push(std::move(row));
    }
    profiles.Set("profiles", std::move(rows));
    replies["getprofiles"] = qv::json::ToText(profiles);

    Value students = Ok();
    rows = qv::json::MakeArray();
    for (const qv::legacy::Student& s : school.students) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(s.id));
        row.Set("form_id", MakeInt(s.form_id));
        row.Set("forename", Encoded(s.forename));
        row.Set("surname", Encoded(s.surname));
        row.Set("dob", MakeString(s.dob));
        row.Set("gender", MakeInt(s.id % 3));
        rows.Push(std::move(row));
    }
    students.Set("students", std::move(rows));
    replies["getstudents"] = qv::json::ToText(students);

    Value subjects = Ok();
    rows = qv::json::MakeArray();
    for (const qv::legacy::Subject& s : school.subjects) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(s.id));
        row.Set("name", MakeString(s.name));
        row.Set("bank", MakeString(s.bank));
        rows.Push(std::move(row));
    }
    subjects.Set("subjects", std::move(rows));
    replies["getsubjects"] = qv::json::ToText(subjects);

    Value reports = Ok();
    rows = qv::json::MakeArray();
    for (const qv::legacy::Report& r : school.reports) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(r.id));
        row.Set("name", MakeString(r.name));
        row.Set("documents", MakeString(kStamp));
        rows.Push(std::move(row));
    }
    reports.Set("reports", std::move(rows));
    replies["getreports"] = qv::json::ToText(reports);

    Value images = Ok();
    rows = qv::json::MakeArray();
    for (const qv::legacy::Image& i : school.images) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(i.id));
        row.Set("name", MakeString(i.name));
        rows.Push(std::move(row));
    }
    images.Set("images", std::move(rows));
    replies["getimages"] = qv::json::ToText(images);

    replies["getdocuments"] = qv::legacy::WriteDocumentsReply(school.documents);
    replies["getparagraphs"] = qv::legacy::WriteParagraphsReply(school.paragraphs);
    return replies;
}

// An HTTP/1.1 server on loopback that answers POST /live/<name> with the
// reply of that name, a connection kept open for as many requests as come.
class CannedServer {
public:
    explicit CannedServer(std::map<std::string, std::string> replies) : replies_(std::move(replies))
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        accepting_ = std::thread([this] { Accept(); });
    }
    ~CannedServer()
    {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        accepting_.join();
        for (std::thread& t : connections_)
            t.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void Accept()
    {
        while (!stop_) {
            int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0)
                return;
            connections_.emplace_back([this, connection] { Serve(connection); });
        }
    }
    void Serve(int connection)
    {
        std::string in;
        char buffer[65536];
        for (;;) {
            size_t end = in.find("\r\n\r\n");
            while (end == std::string::npos) {
                ssize_t n = recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    close(connection);
                    return;
                }
                in.append(buffer, size_t(n));
                end = in.find("\r\n\r\n");
            }
            std::string head = in.substr(0, end);
            size_t length = 0;
            for (std::string name : {"Content-Length: ", "content-length: "})
                if (size_t at = head.find(name); at != std::string::npos)
                    length = std::strtoul(head.c_str() + at + name.size(), nullptr, 10);
            while (in.size() < end + 4 + length) {
                ssize_t n = recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    close(connection);
                    return;
                }
                in.append(buffer, size_t(n));
            }
            std::string path = head.substr(head.find(' ') + 1);
            path = path.substr(0, path.find(' '));
            in.erase(0, end + 4 + length);
            auto reply = replies_.find(path.substr(path.rfind('/') + 1));
            const std::string& body = reply != replies_.end() ? reply->second : missing_;
            std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n";
            out += body;
            for (size_t sent = 0; sent < out.size();) {
                ssize_t n = send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    close(connection);
                    return;
                }
                sent += size_t(n);
            }
        }
    }

    std::map<std::string, std::string> replies_;
    std::string missing_ = R"({"status":"error","message":"Unknown request."})";
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread accepting_;
    std::vector<std::thread> connections_;
};

struct Served {
    qv::SchoolData school;
    std::unique_ptr<CannedServer> server;
};

// The school, with texts of the length a report's paragraph has.
Served& Serve()
{
    static Served served = [] {
        Served s;
        s.school = bench::LargeSchool();
        for (qv::legacy::Paragraph& p : s.school.paragraphs)
            p.body = "[Forename] has worked hard in this subject this term and made good progress. [He/She] "
                     "listens carefully, asks thoughtful questions and explains [his/her] reasoning clearly. "
                     "Next, [forename] should check [his/her] work more carefully before handing it in.";
        s.server = std::make_unique<CannedServer>(Replies(s.school));
        setenv("QV_SERVER", s.server->Address().c_str(), 1);
        return s;
    }();
    return served;
}

double Seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::filesystem::path BenchFolder()
{
    const char* dir = std::getenv("QV_BENCH_DIR");
    return std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string())
        / ("qv_bench_sign_in_" + std::to_string(getpid()));
}

// The HTTP exchanges of a sign-in alone: the same requests, one after
// another, through the program's HTTP client.
double HttpSeconds(const std::vector<std::string>& names)
{
    qv::legacy::HttpSender send = qv::SchoolServerSender();
    std::string body = qv::legacy::Request::WithLogin(kLogin, "pass").AddNumber("report", bench::kReport).Body();
    double start = Seconds();
    for (const std::string& name : names) {
        qv::legacy::HttpCall call;
        call.method = "POST";
        call.url = Serve().server->Address() + "/live/" + name;
        call.body = body;
        call.headers = {{"Content-Type", "application/json"}};
        qv::legacy::CallCancel cancel;
        benchmark::DoNotOptimize(send(call, cancel).body.size());
    }
    return Seconds() - start;
}

// What the process holds in memory now, in MB.
double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// After a sign-in's figures are taken, what the process holds once the
// teacher has signed out (the sign-in screen shown again).
struct Afterwards {
    long faults = 0;          // page faults during the sign-ins
    double signedOutMb = 0;   // resident after the last one's sign-out
};

// One sign-in of a program started afresh; the data folder decides whether
// a copy from an earlier sign-in is there to reuse.
double SignIn(const std::filesystem::path& data, size_t& pupils, Afterwards* after = nullptr)
{
    qv::platform::SetDataFolderOverride(data);
    qv::HeadlessHost host;
    qv::App app;
    app.settings.licence = {"large"};
    app.settings.last_licence = 0;
    app.Init(&host);
    std::copy_n("pass", 4, app.passwordInput.begin());
    long faults = PageFaults();
    double start = Seconds();
    app.StartServerSignIn(kLogin);
    while (app.signingIn) {
        app.Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    double elapsed = Seconds() - start;
    pupils = app.signedIn ? app.view.pupils.size() : 0;
    if (after) {
        after->faults += PageFaults() - faults;
        app.SignOut();
        while (app.signedIn) {
            app.Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        after->signedOutMb = ResidentMegabytes();
    }
    app.Shutdown();
    qv::platform::SetDataFolderOverride({});
    return elapsed;
}

void Report(benchmark::State& state, double total, double http, size_t pupils, int runs, const Afterwards& after)
{
    state.counters["faults"] = benchmark::Counter(double(after.faults) / runs);
    state.counters["signed_out_mb"] = benchmark::Counter(after.signedOutMb);
    state.counters["total_ms"] = benchmark::Counter(1000 * total / runs);
    state.counters["http_ms"] = benchmark::Counter(1000 * http / runs);
    state.counters["client_ms"] = benchmark::Counter(1000 * (total - http) / runs);
    state.counters["pupils"] = benchmark::Counter(double(pupils));
    if (pupils == 0)
        state.SkipWithError("the sign-in didn't open a class");
}

// No copy on this computer yet: every table is asked for.
void BM_FirstSignIn(benchmark::State& state)
{
    Serve();
    double total = 0, http = 0;
    size_t pupils = 0;
    int runs = 0;
    Afterwards after;
    for (auto _ : state) {
        std::filesystem::path data = BenchFolder();
        std::filesystem::remove_all(data);
        double t = SignIn(data, pupils, &after);
        state.SetIterationTime(t);
        total += t;
        http += HttpSeconds({"validate", "getdetails", "getusers", "getforms", "getprofiles", "getstudents",
                             "getsubjects", "getreports", "getimages", "getdocuments", "getparagraphs"});
        runs++;
        std::filesystem::remove_all(data);
    }
    Report(state, total, http, pupils, runs, after);
}
BENCHMARK(BM_FirstSignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The copy from an earlier sign-in serves every table and the documents;
// only the sign-in, the details and the section texts are asked for.
void BM_NextSignIn(benchmark::State& state)
{
    Serve();
    std::filesystem::path data = BenchFolder();
    std::filesystem::remove_all(data);
    size_t pupils = 0;
    SignIn(data, pupils);
    double total = 0, http = 0;
    int runs = 0;
    Afterwards after;
    for (auto _ : state) {
        double t = SignIn(data, pupils, &after);
        state.SetIterationTime(t);
        total += t;
        http += HttpSeconds({"validate", "getdetails", "getparagraphs"});
        runs++;
    }
    std::filesystem::remove_all(data);
    Report(state, total, http, pupils, runs, after);
}
BENCHMARK(BM_NextSignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The next sign-in on the windowed host, its frames drawn as the main loop
// draws them while signing in (nothing idles while it runs): the longest
// time from the start of one frame to the start of the next, the click that
// starts it counted as a frame.
void BM_FrameGapWhileSigningIn(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    Serve();
    std::filesystem::path data = BenchFolder();
    std::filesystem::remove_all(data);
    size_t pupils = 0;
    SignIn(data, pupils); // the copy the windowed sign-ins reuse
    double longest = 0, frames = 0;
    int runs = 0;
    for (auto _ : state) {
        qv::platform::SetDataFolderOverride(data);
        qv::App app;
        std::unique_ptr<qv::MainWindow> window = qv::MakeMainWindow();
        if (qv::StartProgram(app, *window, qv::StartOptions{})) {
            state.SkipWithError("the program didn't start");
            break;
        }
        app.settings.licence = {"large"};
        app.settings.last_licence = 0;
        app.Frame();
        std::copy_n("pass", 4, app.passwordInput.begin());
        // From the frame of the click, which starts the sign-in.
        double last = Seconds(), gap = 0;
        app.StartServerSignIn(kLogin);
        int count = 0;
        while (app.signingIn) {
            if (window->DrainEvents().quit)
                break;
            window->WaitFrameLatency();
            double now = Seconds();
            gap = std::max(gap, now - last);
            last = now;
            app.Frame();
            count++;
        }
        gap = std::max(gap, Seconds() - last); // the frame that finished it
        state.SetIterationTime(gap);
        longest = std::max(longest, gap);
        frames += count;
        runs++;
        pupils = app.signedIn ? app.view.pupils.size() : 0;
        qv::EndProgram(app, *window);
        qv::platform::SetDataFolderOverride({});
    }
    std::filesystem::remove_all(data);
    state.counters["longest_gap_ms"] = benchmark::Counter(1000 * longest);
    state.counters["frames"] = benchmark::Counter(runs ? frames / runs : 0);
    if (pupils == 0)
        state.SkipWithError("the sign-in didn't open a class");
}
BENCHMARK(BM_FrameGapWhileSigningIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The pieces of the client's share, each alone.
const std::string& ParagraphsReply()
{
    static const std::string text = qv::legacy::WriteParagraphsReply(Serve().school.paragraphs);
    return text;
}

void BM_ParseParagraphsReply(benchmark::State& state) // on the request worker
{
    for (auto _ : state) {
        Value reply;
        qv::json::Parse(ParagraphsReply(), reply);
        benchmark::DoNotOptimize(reply.values.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ParagraphsReply().size()));
}
BENCHMARK(BM_ParseParagraphsReply)->Unit(benchmark::kMillisecond);

void BM_ReadParagraphs(benchmark::State& state)
{
    Value reply;
    qv::json::Parse(ParagraphsReply(), reply);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::legacy::ReadParagraphs(reply).size());
}
BENCHMARK(BM_ReadParagraphs)->Unit(benchmark::kMillisecond);

// As the sign-in reads them: from the reply's text, with no values built.
void BM_ReadParagraphsFromText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::legacy::ReadParagraphs(std::string_view(ParagraphsReply())).size());
}
BENCHMARK(BM_ReadParagraphsFromText)->Unit(benchmark::kMillisecond);

void BM_FormatCopy(benchmark::State& state)
{
    qv::OfflineCopy copy;
    copy.sets[bench::kReport] = {kStamp, qv::legacy::WriteDocumentsReply(Serve().school.documents), ParagraphsReply()};
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::FormatOfflineCopy(copy, "01/01/2027 08:00").size());
}
BENCHMARK(BM_FormatCopy)->Unit(benchmark::kMillisecond);

const std::string& CopyText()
{
    static const std::string text = [] {
        qv::OfflineCopy copy;
        copy.sets[bench::kReport] = {kStamp, qv::legacy::WriteDocumentsReply(Serve().school.documents),
                                     ParagraphsReply()};
        return qv::FormatOfflineCopy(copy, "01/01/2027 08:00");
    }();
    return text;
}

void BM_SealAndWriteCopy(benchmark::State& state)
{
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("qv_bench_copy_" + std::to_string(getpid()));
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::platform::WriteProtectedFile(file, "entropy", CopyText()));
    std::filesystem::remove(file);
}
BENCHMARK(BM_SealAndWriteCopy)->Unit(benchmark::kMillisecond);

// The yardstick of the copy's stages: reading the same bytes into values.
void BM_BareParseOfCopy(benchmark::State& state)
{
    for (auto _ : state) {
        Value file;
        benchmark::DoNotOptimize(qv::json::Parse(CopyText(), file));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CopyText().size()));
}
BENCHMARK(BM_BareParseOfCopy)->Unit(benchmark::kMillisecond);

void BM_ParseCopy(benchmark::State& state)
{
    for (auto _ : state) {
        qv::OfflineCopy copy;
        benchmark::DoNotOptimize(qv::ParseOfflineCopy(CopyText(), copy));
    }
}
BENCHMARK(BM_ParseCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qv::platform::SetMemoryPolicy(); // as the program starts
    benchmark::Initialize(&argc, argv);
    std::printf("Aims: the first sign-in within 1000 ms on loopback, at most 300 ms of it in the client; the next\n"
                "within 600 ms, at most 250 ms in the client; each stage of the copy within 40 ms; no gap between\n"
                "frames above 100 ms.\n");
    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    const double bareCopy = recorder.Time("BM_BareParseOfCopy"), bareReply = recorder.Time("BM_ParseParagraphsReply");
    auto beside = [](const char* what, double ms, double bare) {
        if (ms > 0 && bare > 0)
            std::printf("%s: %.1f ms, %.2f times the bare parse of the same bytes (%.1f ms)\n", what, ms, ms / bare, bare);
    };
    std::printf("copy.dat: %.1f MB\n", double(CopyText().size()) / 1e6);
    beside("FormatOfflineCopy", recorder.Time("BM_FormatCopy"), bareCopy);
    beside("ParseOfflineCopy", recorder.Time("BM_ParseCopy"), bareCopy);
    beside("sealing and writing", recorder.Time("BM_SealAndWriteCopy"), bareCopy);
    beside("reading the paragraphs", recorder.Time("BM_ReadParagraphs"), bareReply);
    beside("reading the paragraphs from the text", recorder.Time("BM_ReadParagraphsFromText"), bareReply);
    benchmark::Shutdown();
    return 0;
}
