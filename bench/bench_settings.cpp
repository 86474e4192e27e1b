// Saving settings.ini that holds many keys the program doesn't know (a file
// edited by hand, or grown by another program), beside the bare safe write of
// the same bytes. Every known key is set in one pass over the file's entries,
// so a save costs little more than the write; setting each key in turn cost
// one pass per key (about 90).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/settings.h"
#include "bench/run_recorder.h"
#include "platform/files.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path f = std::filesystem::temp_directory_path() / "qv_bench_settings";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

qv::Settings WithUnknownKeys(int64_t count)
{
    std::string text;
    for (int64_t i = 0; i < count; i++) text += "unknown_" + std::to_string(i) + "=a value kept as it was\n";
    qv::Settings s;
    s.store.Parse(text);
    return s;
}

void Save(benchmark::State& state)
{
    qv::Settings s = WithUnknownKeys(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(s.Save(Folder() / "settings.ini"));
}

void WriteOnly(benchmark::State& state)
{
    qv::Settings s = WithUnknownKeys(state.range(0));
    s.Save(Folder() / "settings.ini");
    std::string bytes;
    qv::platform::ReadFile(Folder() / "settings.ini", bytes);
    for (auto _ : state) benchmark::DoNotOptimize(qv::platform::WriteFileSafely(Folder() / "written.ini", bytes));
}

} // namespace

BENCHMARK(Save)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double save = reporter.Time("Save/100000"), write = reporter.Time("WriteOnly/100000");
    if (save > 0 && write > 0)
        std::printf("ratio save/write of 100,000 unknown keys: %.2f (aim: below 3)\n", save / write);
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
