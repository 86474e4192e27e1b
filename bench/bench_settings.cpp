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
    const int exit = bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        aims.AtMost("saving 100,000 unknown keys beside writing their bytes",
                    runs.Ms("Save/100000") / runs.Ms("WriteOnly/100000"), 3, "times");
    });
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return exit;
}
