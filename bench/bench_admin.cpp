// Two waits an administrator meets on the interface thread:
// - a 4,000 x 3,000 JPEG loaded in Pictures (decoded, shrunk, encoded),
//   beside libjpeg-turbo decoding it and encoding the decoded picture at
//   quality 90 (aim: within 1.5 times, and under 400 ms);
// - a write's reload of "getforms" in the large made-up school (bench/
//   large_school.h), copy.dat sealed and written included, beside the safe
//   writer sealing the same bytes (aim: under 150 ms).
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/aims.h"
#include "bench/large_school.h"
#include "core/json.h"
#include "output/school_picture.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "platform/protect.h"
#include "school/offline_files.h"
#include "server/readers.h"

namespace {

// A photograph-like JPEG: smooth shading with fine texture, quality 90.
const std::string& Photo()
{
    // Built on the first call and kept, so the benchmarks all work on the same bytes.
    static const std::string jpeg = [] {
        const int w = 4000, h = 3000;
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        // A fixed seed makes the same picture in each run, which keeps the figures comparable.
        uint32_t seed = 7;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                seed = seed * 1664525 + 1013904223;
                uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
                // The top four bits give 0 to 15, so the grain runs from -8 to 7.
                const int grain = int(seed >> 28) - 8;
                // Red rises from left to right, and green below from top to bottom: at x = 2000 it
                // is 127 before the grain. At the edges the grain would leave 0 to 255, hence the
                // clamp.
                p[0] = uint8_t(std::clamp(x * 255 / w + grain, 0, 255));
                p[1] = uint8_t(std::clamp(y * 255 / h + grain, 0, 255));
                // Blue is a chequerboard of 40-pixel squares at 60 and 180, which gives the
                // encoder hard edges beside the smooth shading.
                p[2] = uint8_t(std::clamp(((x / 40 + y / 40) % 2) * 120 + 60 + grain, 0, 255));
            }
        tjhandle handle = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // With out null and no flags, the library allocates the buffer itself. The bytes are
        // copied into the string before tjFree gives it back.
        tjCompress2(handle, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
        std::string bytes(reinterpret_cast<char*>(out), size);
        tjFree(out);
        tjDestroy(handle);
        return bytes;
    }();
    return jpeg;
}

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// The last run of each; not measured until it runs.
double ours = bench::kNotMeasured, turbo = bench::kNotMeasured, reload = bench::kNotMeasured,
       copy = bench::kNotMeasured, seal = bench::kNotMeasured;

// Times each pass itself besides the framework's own clock, because main needs the figure for its
// aims. Each pass overwrites ours, so the last of the five is the one reported.
void BM_LoadPictureOurs(benchmark::State& state)
{
    Photo(); // made before the clock starts
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        qv::DecodeShrunk(Photo(), w, h, rgba);
        // Using the encoded size keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(qv::EncodePicture(rgba, w, h).size());
        ours = Millis(std::chrono::steady_clock::now() - start);
    }
}
BENCHMARK(BM_LoadPictureOurs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadPictureTurboJpeg(benchmark::State& state)
{
    // Both handles are made outside the loop, so the yardstick covers decoding and encoding but
    // not setting up the library.
    tjhandle decoder = tjInitDecompress(), encoder = tjInitCompress();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int w = 0, h = 0, sub = 0, space = 0;
        // Reads the dimensions first, since they size the pixel buffer for the decoding below.
        tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(Photo().data()), Photo().size(), &w, &h,
            &sub, &space);
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        tjDecompress2(decoder, reinterpret_cast<const unsigned char*>(Photo().data()), Photo().size(), rgb.data(), w, 0,
            h, TJPF_RGB, 0);
        // Starts null on each pass, so allocating and freeing the output counts in the time. The
        // picture is encoded at full size, with the quality and subsampling that Photo uses.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(encoder, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
        benchmark::DoNotOptimize(size);
        tjFree(out);
        turbo = Millis(std::chrono::steady_clock::now() - start);
    }
    tjDestroy(decoder);
    tjDestroy(encoder);
}
BENCHMARK(BM_LoadPictureTurboJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

// The classes table as the school server sends it.
std::string FormsReply(const qv::SchoolData& school)
{
    qv::json::Value reply = qv::json::MakeObject(), rows = qv::json::MakeArray();
    reply.Set("status", qv::json::MakeString("ok"));
    for (const qv::legacy::Form& f : school.forms) {
        qv::json::Value row = qv::json::MakeObject();
        row.Set("id", qv::json::MakeInt(f.id));
        row.Set("name", qv::json::MakeString(f.name));
        row.Set("profile_id", qv::json::MakeInt(f.profile_id));
        row.Set("year", qv::json::MakeInt(f.year));
        rows.Push(std::move(row));
    }
    reply.Set("forms", std::move(rows));
    return qv::json::ToText(reply);
}

// A signed-in application on a windowless host, with its data in a temporary folder. host is
// declared before app so that it is destroyed after it, as app is given its address. The process
// id in the folder's name keeps two runs at the same time apart.
struct Administrator {
    qv::HeadlessHost host;
    qv::App app;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("qv_bench_admin_" + std::to_string(getpid()));

    Administrator()
    {
        // Comes before Init, so that the application starts with the temporary folder as its data
        // folder.
        qv::platform::SetDataFolderOverride(folder);
        app.Init(&host);
        app.credentials = {"large", "large", "pass", false};
        app.signedIn = true;
        app.schoolData = bench::LargeSchool();
        app.schoolData.account.id = 1;
        // Takes the first user, so the made-up school must have at least one.
        app.teacher = app.schoolData.users[0];
        // The copy as a sign-in leaves it: every table's reply and the loaded set.
        const std::string forms = FormsReply(app.schoolData);
        app.offlineCopy.replies["getforms"] = forms;
        app.offlineCopy.sets[bench::kReport].stamp = "2027-01-01 08:00:00";
        app.OpenClass(1, bench::kReport);
        app.client = std::make_unique<qv::legacy::Client>();
        // Answers each call at once with the prepared reply, so no network time enters the
        // figures. forms is captured by copy because the constructor's local is gone by the time
        // the calls come.
        app.client->Start([forms](const qv::legacy::HttpCall&, qv::legacy::CallCancel&) {
            return qv::legacy::HttpAnswer{200, forms, "", false, false};
        }, nullptr);
    }
    ~Administrator()
    {
        // Shuts down while the folder still exists, then deletes it, and lifts the override last.
        app.Shutdown();
        std::filesystem::remove_all(folder);
        qv::platform::SetDataFolderOverride({});
    }
};

// Measures the whole wait, from asking for the table until the callback reports the reload done.
// The administrator is set up once, outside the timed loop.
void BM_ReloadFormsWithCopy(benchmark::State& state)
{
    Administrator admin;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool done = false;
        admin.app.ReloadTables({"getforms"}, [&](bool) { done = true; });
        // Replies are handed over by DeliverReplies on this thread, so it is called until the
        // callback sets done. That also keeps done alive for as long as the callback refers to it.
        while (!done)
            admin.app.client->DeliverReplies();
        reload = Millis(std::chrono::steady_clock::now() - start);
    }
}
BENCHMARK(BM_ReloadFormsWithCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// Of that, writing copy.dat (the loaded set's texts written out, the copy
// formatted, sealed and written).
void BM_WriteOfflineCopyAlone(benchmark::State& state)
{
    // Uses the same setup as the reload, so this time can be read as a part of that one.
    Administrator admin;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        admin.app.WriteOfflineCopy();
        copy = Millis(std::chrono::steady_clock::now() - start);
    }
}
BENCHMARK(BM_WriteOfflineCopyAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SealSameCopy(benchmark::State& state)
{
    Administrator admin;
    admin.app.WriteOfflineCopy(); // the set's texts put in, as the reload does
    // Formatted once, outside the loop, so only sealing and writing are timed. Each pass writes
    // the same text to the same file.
    const std::string text = qv::FormatOfflineCopy(admin.app.offlineCopy, "01/01/2027 08:00");
    const std::filesystem::path file = admin.folder / "sealed.dat";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(qv::platform::WriteProtectedFile(file, "entropy", text));
        seal = Millis(std::chrono::steady_clock::now() - start);
    }
}
BENCHMARK(BM_SealSameCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Looks at argv before Initialize removes the benchmark flags from it.
    bench::Aims aims(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("4000 x 3000 JPEG in Pictures: %.0f ms, libjpeg-turbo %.0f ms\n", ours, turbo);
    // If either benchmark was left out its figure is NaN, and so is the ratio, which Aims then
    // handles as not measured. With 300 ms against 240 ms the ratio is 1.25 and the aim is met.
    aims.AtMost("a 4000 x 3000 JPEG in Pictures beside libjpeg-turbo", ours / turbo, 1.5, "times");
    aims.AtMost("a 4000 x 3000 JPEG in Pictures", ours, 400);
    std::printf("Reload of getforms with copy.dat: %.0f ms, of it copy.dat %.0f ms; sealing the same copy alone %.0f ms\n",
        reload, copy, seal);
    // Only the whole reload has an aim; the copy and seal times are printed to show where it goes.
    aims.AtMost("a reload of getforms with copy.dat", reload, 150);
    return aims.ExitCode();
}
