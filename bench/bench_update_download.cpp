// A 256 MiB release downloaded from the stand-in site (tests/download_site,
// started here on loopback), hashed on the fly and written to disk by the
// updater, beside curl -o plus OpenSSL's SHA-256 of the same file, in one
// run. Aim: at least 0.8 times the yardstick's speed, with the program's
// resident memory growing by less than 16 MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/json.h"
#include "bench/run_recorder.h"
#include "core/sha.h"
#include "maintenance/updater.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int64_t kSize = 256ll * 1024 * 1024;

// Serves one generated release to both benchmarks. folder is declared before address because
// members are built in that order and address is made from it. The process id in the name keeps
// two runs at once apart.
struct Site {
    fs::path folder = fs::temp_directory_path() / ("qv-bench-update-" + std::to_string(getpid()));
    fs::path address = folder / "site.json";
    std::string url;
    std::string sha256;

    Site()
    {
        fs::create_directories(folder / "root" / "app");
        fs::create_directories(folder / "data");
        // Random-looking bytes, so nothing on the way gains by compressing them.
        std::ofstream out(folder / "root" / "app" / "release", std::ios::binary);
        // Fed the same blocks as the file, so the expected digest needs no second reading.
        qv::Sha256 hash;
        std::string block(1 << 20, '\0');
        // A xorshift generator: the fixed start gives the same bytes in every run. It must not be
        // 0, since shifts and XORs of 0 only give 0 again.
        uint64_t x = 88172645463325252ull;
        for (int64_t done = 0; done < kSize; done += (int64_t)block.size()) {
            for (size_t i = 0; i < block.size(); i += 8) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                std::memcpy(&block[i], &x, 8);
            }
            out.write(block.data(), (std::streamsize)block.size());
            hash.Update(block);
        }
        sha256 = hash.FinishHex();
        // Port 0 leaves the choice of a free port to the system, so the address is read back from
        // the file named here.
        std::string command = "python3 '" QV_SOURCE_DIR "/tests/download_site/server.py' --port 0 --daemon "
                              "--lifetime 900 --root '" + (folder / "root").string() + "' --address-file '"
            + address.string() + "'";
        std::string text;
        qv::json::Value v;
        // A failure at any of the three steps leaves url empty, which the benchmarks test before
        // they time anything.
        if (std::system(command.c_str()) == 0 && qv::platform::ReadFile(address, text) && qv::json::Parse(text, v))
            url = v.GetString("http") + "/app/release";
        qv::platform::SetDataFolderOverride(folder / "data");
    }
    // The server is stopped before the folder goes, as --stop is given the address file inside it.
    // remove_all takes an error_code so that it reports a failure without throwing out of the
    // destructor.
    ~Site()
    {
        std::string command = "python3 '" QV_SOURCE_DIR "/tests/download_site/server.py' --stop '" + address.string() + "'";
        (void)std::system(command.c_str());
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Site& TheSite()
{
    static Site site;
    return site;
}

// The kernel gives VmRSS in kB: for "VmRSS: 20480 kB" substr drops the label, stod skips the
// blanks and stops at the unit, and 20480 / 1024 gives 20. Without such a line the result is 0.
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void DownloadOurs(benchmark::State& state)
{
    Site& site = TheSite();
    if (site.url.empty()) {
        state.SkipWithError("the download site didn't start");
        return;
    }
    // Overwritten in each pass, so the counters show the last one.
    double grown = 0, seconds = 0;
    for (auto _ : state) {
        qv::Updater updater;
        {
            std::lock_guard<std::mutex> hold(updater.lock);
            updater.release.product = "Quorvale";
            updater.release.version = "9.0.0";
            updater.release.url = site.url;
            updater.release.size = kSize;
            updater.release.sha256 = site.sha256;
        }
        updater.state.exchange(qv::Updater::Available);
        double before = ResidentMiB(), peak = before;
        auto start = Clock::now();
        updater.StartDownload({}, {});
        // Relies on the state being Downloading once StartDownload returns. Sampling every 20 ms
        // can add about that much to the time and can miss a shorter peak in memory.
        while (updater.state.load() == qv::Updater::Downloading) {
            peak = std::max(peak, ResidentMiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        grown = peak - before;
        if (updater.state.load() != qv::Updater::Downloaded)
            state.SkipWithError(updater.Message().c_str());
        state.SetIterationTime(seconds);
    }
    state.counters["MiB_per_s"] = (double)kSize / 1048576.0 / seconds;
    state.counters["resident_growth_MiB"] = grown;
}

// openssl starts only after curl has succeeded and reads the finished file again. The time
// includes starting the shell and both programs.
void DownloadCurlAndOpenssl(benchmark::State& state)
{
    Site& site = TheSite();
    if (site.url.empty()) {
        state.SkipWithError("the download site didn't start");
        return;
    }
    fs::path file = site.folder / "curl-copy";
    std::string command = "curl -s -o '" + file.string() + "' '" + site.url + "' && openssl dgst -sha256 '"
        + file.string() + "' >/dev/null";
    double seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl or openssl failed");
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["MiB_per_s"] = (double)kSize / 1048576.0 / seconds;
}

} // namespace

// The iteration count and the manual timing become part of the name that main looks up,
// "DownloadOurs/iterations:3/manual_time", so change them together.
BENCHMARK(DownloadOurs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DownloadCurlAndOpenssl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const std::string ours = "DownloadOurs/iterations:3/manual_time";
        aims.AtLeast("the release download's speed beside curl and openssl",
                     runs.Counter(ours, "MiB_per_s") / runs.Counter("DownloadCurlAndOpenssl/iterations:3/manual_time", "MiB_per_s"),
                     0.8, "times");
        aims.AtMost("the resident growth while downloading", runs.Counter(ours, "resident_growth_MiB"), 16, "MiB");
    });
}
