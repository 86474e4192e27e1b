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
// through the main loop's own steps, for the longest gap between frames, in
// a school of 1,500 pupils and one of 3,000. "--pupils=750,3000" runs
// everything at the sizes given instead.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The school served now: made afresh when another size is asked for.
struct Served {
    int pupils = 0;
    qv::SchoolData school;
    std::unique_ptr<CannedServer> server;
};

// The school, with texts of the length a report's paragraph has.
Served& Serve(int pupils)
{
    static Served served;
    if (served.pupils != pupils) {
        served = Served();
        served.pupils = pupils;
        served.school = bench::LargeSchool(pupils);
        for (qv::legacy::Paragraph& p : served.school.paragraphs)
            p.body = "[Forename] has worked hard in this subject this term and made good progress. [He/She] "
                     "listens carefully, asks thoughtful questions and explains [his/her] reasoning clearly. "
                     "Next, [forename] should check [his/her] work more carefully before handing it in.";
        served.server = std::make_unique<CannedServer>(Replies(served.school));
        setenv("QV_SERVER", served.server->Address().c_str(), 1);
    }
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
double HttpSeconds(int pupils, const std::vector<std::string>& names)
{
    qv::legacy::HttpSender send = qv::SchoolServerSender();
    std::string body = qv::legacy::Request::WithLogin(kLogin, "pass").AddNumber("report", bench::kReport).Body();
    double start = Seconds();
    for (const std::string& name : names) {
        qv::legacy::HttpCall call;
        call.method = "POST";
        call.url = Serve(pupils).server->Address() + "/live/" + name;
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

// No copy on this computer yet: every table is asked for. The argument is
// the school's size in pupils.
void BM_FirstSignIn(benchmark::State& state)
{
    const int size = int(state.range(0));
    Serve(size);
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
        http += HttpSeconds(size, {"validate", "getdetails", "getusers", "getforms", "getprofiles", "getstudents",
                                   "getsubjects", "getreports", "getimages", "getdocuments", "getparagraphs"});
        runs++;
        std::filesystem::remove_all(data);
    }
    Report(state, total, http, pupils, runs, after);
}

// The copy from an earlier sign-in serves every table and the documents;
// only the sign-in, the details and the section texts are asked for.
void BM_NextSignIn(benchmark::State& state)
{
    const int size = int(state.range(0));
    Serve(size);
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
        http += HttpSeconds(size, {"validate", "getdetails", "getparagraphs"});
        runs++;
    }
    std::filesystem::remove_all(data);
    Report(state, total, http, pupils, runs, after);
}

// The longest gap between frames, and what the sign-in was doing in it; and
// the most processor time the window's thread took in one gap, which a busy
// machine stretches less than the clock.
struct Gaps {
    double longest = 0;
    std::string during;
    double longestCpu = 0;
    std::string duringCpu;
};

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
std::map<int, Gaps> gapsBySize;

// A sign-in on the windowed host, its frames drawn as the main loop draws
// them while signing in (nothing idles while it runs): the longest time from
// the start of one frame to the start of the next, the click that starts it
// counted as a frame. The first run signs in with no copy on the computer;
// the others reuse the copy it left.
void BM_FrameGapWhileSigningIn(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const int size = int(state.range(0));
    Serve(size);
    std::filesystem::path data = BenchFolder();
    std::filesystem::remove_all(data);
    Gaps& gaps = gapsBySize[size];
    double frames = 0;
    size_t pupils = 0;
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
        double last = Seconds(), lastCpu = ThreadSeconds(), gap = 0;
        std::string doing = "Signing in...";
        app.StartServerSignIn(kLogin);
        int count = 0;
        auto note = [&](double now) {
            const std::string during = (runs == 0 ? "first sign-in, " : "next sign-in, ") + doing;
            if (now - last > gap) {
                gap = now - last;
                if (gap > gaps.longest) {
                    gaps.longest = gap;
                    gaps.during = during;
                }
            }
            const double cpu = ThreadSeconds();
            if (cpu - lastCpu > gaps.longestCpu) {
                gaps.longestCpu = cpu - lastCpu;
                gaps.duringCpu = during;
            }
            last = now;
            lastCpu = cpu;
        };
        while (app.signingIn) {
            if (window->DrainEvents().quit)
                break;
            window->WaitFrameLatency();
            note(Seconds());
            doing = app.signInProgress;
            app.Frame();
            count++;
        }
        note(Seconds()); // the frame that finished it
        state.SetIterationTime(gap);
        frames += count;
        runs++;
        pupils = app.signedIn ? app.view.pupils.size() : 0;
        qv::EndProgram(app, *window);
        qv::platform::SetDataFolderOverride({});
    }
    std::filesystem::remove_all(data);
    state.counters["longest_gap_ms"] = benchmark::Counter(1000 * gaps.longest);
    state.counters["longest_cpu_ms"] = benchmark::Counter(1000 * gaps.longestCpu);
    state.counters["frames"] = benchmark::Counter(runs ? frames / runs : 0);
    if (pupils == 0)
        state.SkipWithError("the sign-in didn't open a class");
}

// The pieces of the client's share, each alone, for the school of 1,500.
const std::string& ParagraphsReply()
{
    static const std::string text = qv::legacy::WriteParagraphsReply(Serve(bench::kPupils).school.paragraphs);
    return text;
}

const std::string& DocumentsReply()
{
    static const std::string text = qv::legacy::WriteDocumentsReply(Serve(bench::kPupils).school.documents);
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
    copy.sets[bench::kReport] = {kStamp, DocumentsReply(), ParagraphsReply()};
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::FormatOfflineCopy(copy, "01/01/2027 08:00").size());
}
BENCHMARK(BM_FormatCopy)->Unit(benchmark::kMillisecond);

const std::string& CopyText()
{
    static const std::string text = [] {
        qv::OfflineCopy copy;
        copy.sets[bench::kReport] = {kStamp, DocumentsReply(), ParagraphsReply()};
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

// A next sign-in's first stage: the sealed file read and opened.
void BM_ReadAndUnsealCopy(benchmark::State& state)
{
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("qv_bench_copy_" + std::to_string(getpid()));
    qv::platform::WriteProtectedFile(file, "entropy", CopyText());
    for (auto _ : state) {
        std::string text;
        benchmark::DoNotOptimize(qv::platform::ReadProtectedFile(file, "entropy", text));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadAndUnsealCopy)->Unit(benchmark::kMillisecond);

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

// "--pupils=N,N": the schools' sizes for the sign-ins and the frames, in
// place of 1,500 for the sign-ins' times and 1,500 and 3,000 for the frames.
std::vector<int> Sizes(int& argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--pupils=", 9) != 0)
            continue;
        for (const char* p = argv[i] + 9; *p;) {
            char* end = nullptr;
            long n = std::strtol(p, &end, 10);
            if (end == p)
                break;
            if (n >= bench::kClassSize * 4) // class 4's teacher signs in
                sizes.push_back(int(n));
            p = *end == ',' ? end + 1 : end;
        }
        std::copy(argv + i + 1, argv + argc, argv + i);
        argc--;
        i--;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    qv::platform::SetMemoryPolicy(); // as the program starts
    bench::Aims aims(argc, argv);
    const std::vector<int> asked = Sizes(argc, argv);
    const std::vector<int> signIns = asked.empty() ? std::vector<int>{bench::kPupils} : asked;
    const std::vector<int> frames = asked.empty() ? std::vector<int>{bench::kPupils, 2 * bench::kPupils} : asked;
    // The sizes in turn, so that one school is served at a time.
    for (int pupils : signIns) {
        benchmark::RegisterBenchmark("BM_FirstSignIn", BM_FirstSignIn)
            ->Arg(pupils)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_NextSignIn", BM_NextSignIn)
            ->Arg(pupils)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    for (int pupils : frames)
        benchmark::RegisterBenchmark("BM_FrameGapWhileSigningIn", BM_FrameGapWhileSigningIn)
            ->Arg(pupils)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    auto counter = [&](const std::string& what, int pupils, const char* which) {
        const int iterations = what == "BM_FrameGapWhileSigningIn" ? 3 : 5;
        return recorder.Counter(what + "/" + std::to_string(pupils) + "/iterations:" + std::to_string(iterations)
                                    + "/manual_time", which);
    };
    for (int pupils : signIns) {
        const std::string school = " (" + std::to_string(pupils) + " pupils)";
        const double first = counter("BM_FirstSignIn", pupils, "client_ms");
        const double next = counter("BM_NextSignIn", pupils, "client_ms");
        std::printf("page faults%s: first sign-in %.0f, next %.0f\n", school.c_str(),
                    counter("BM_FirstSignIn", pupils, "faults"), counter("BM_NextSignIn", pupils, "faults"));
        aims.AtMost("the first sign-in on loopback" + school, counter("BM_FirstSignIn", pupils, "total_ms"), 1000);
        aims.AtMost("the first sign-in's time in the client" + school, first, 300);
        aims.AtMost("the next sign-in on loopback" + school, counter("BM_NextSignIn", pupils, "total_ms"), 600);
        aims.AtMost("the next sign-in's time in the client" + school, next, 250);
        aims.AtMost("the next sign-in's time in the client beside the first's" + school, next / first, 1, "times");
    }
    for (int pupils : frames) {
        const std::string school = " (" + std::to_string(pupils) + " pupils)";
        const double gap = counter("BM_FrameGapWhileSigningIn", pupils, "longest_gap_ms");
        if (!std::isnan(gap))
            std::printf("the longest gap%s came in the %s; the most processor time in one, %.1f ms, in the %s\n",
                        school.c_str(), gapsBySize[pupils].during.c_str(), 1000 * gapsBySize[pupils].longestCpu,
                        gapsBySize[pupils].duringCpu.c_str());
        aims.AtMost("the longest gap between frames while signing in" + school, gap, 100);
    }

    const double bareCopy = recorder.Ms("BM_BareParseOfCopy"), bareReply = recorder.Ms("BM_ParseParagraphsReply");
    std::printf("copy.dat (1,500 pupils): %.1f MB; the bare parse of it %.1f ms\n", double(CopyText().size()) / 1e6,
                bareCopy);
    aims.AtMost("FormatOfflineCopy", recorder.Ms("BM_FormatCopy"), 40);
    aims.AtMost("ParseOfflineCopy", recorder.Ms("BM_ParseCopy"), 40);
    aims.AtMost("sealing and writing copy.dat", recorder.Ms("BM_SealAndWriteCopy"), 40);
    aims.AtMost("reading and unsealing copy.dat", recorder.Ms("BM_ReadAndUnsealCopy"), 40);
    std::printf("reading the section texts: %.1f ms from values, %.1f ms from the text; the bare parse of the reply "
                "%.1f ms\n",
                recorder.Ms("BM_ReadParagraphs"), recorder.Ms("BM_ReadParagraphsFromText"), bareReply);
    benchmark::Shutdown();
    return aims.ExitCode();
}
