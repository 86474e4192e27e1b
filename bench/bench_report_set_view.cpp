// Building the open class of a large school (bench/large_school.h). Nothing
// else builds such a view, so there is no yardstick: the time is printed alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/large_school.h"
#include "school/report_set_view.h"

namespace {

using bench::kPupils;
using bench::kReport;
using bench::LargeSchool;

const qv::SchoolData& School()
{
    static const qv::SchoolData data = LargeSchool();
    return data;
}

void BM_AllClasses(benchmark::State& state)
{
    for (auto _ : state) {
        qv::ReportSetView view = qv::MakeReportSetView(School(), qv::kAllClasses, kReport);
        benchmark::DoNotOptimize(view.rows.data());
    }
}
BENCHMARK(BM_AllClasses)->Unit(benchmark::kMillisecond);

void BM_OneClass(benchmark::State& state)
{
    for (auto _ : state) {
        qv::ReportSetView view = qv::MakeReportSetView(School(), 4, kReport);
        benchmark::DoNotOptimize(view.rows.data());
    }
}
BENCHMARK(BM_OneClass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The figure to read: the best of a few whole builds of all the pupils.
    double best = 1e300;
    size_t sections = 0;
    for (int run = 0; run < 5; run++) {
        auto start = std::chrono::steady_clock::now();
        qv::ReportSetView view = qv::MakeReportSetView(School(), qv::kAllClasses, kReport);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        sections = 0;
        for (const qv::ReportRow& row : view.rows)
            sections += row.sections.size();
    }
    std::printf("pupils: %d, sections: %zu\n", kPupils, sections);
    std::printf("MakeReportSetView: %.1f ms\n", best);
    return 0;
}
