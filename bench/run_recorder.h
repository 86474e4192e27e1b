// The console table, plus every run kept by name, so that a benchmark's main
// can print ours beside the yardstick once everything has run.
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/aims.h"

class RunRecorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Run> runs;

    void ReportRuns(const std::vector<Run>& report) override
    {
        for (const Run& r : report) runs[r.benchmark_name()] = r;
        ConsoleReporter::ReportRuns(report);
    }

    // Real time per iteration of a run; 0 when it didn't run (filtered out).
    double Time(const std::string& name) const
    {
        auto it = runs.find(name);
        return it == runs.end() ? 0 : it->second.GetAdjustedRealTime();
    }

    // The same in milliseconds whatever the run's unit; NaN when it didn't
    // run or failed, so that no aim is met by a figure nobody measured.
    double Ms(const std::string& name) const
    {
        const Run* run = Good(name);
        return run ? run->GetAdjustedRealTime() * 1000 / benchmark::GetTimeUnitMultiplier(run->time_unit)
                   : bench::kNotMeasured;
    }
    // Processor time, likewise.
    double CpuMs(const std::string& name) const
    {
        const Run* run = Good(name);
        return run ? run->GetAdjustedCPUTime() * 1000 / benchmark::GetTimeUnitMultiplier(run->time_unit)
                   : bench::kNotMeasured;
    }
    // A counter's value; NaN likewise, or when the run has no such counter.
    double Counter(const std::string& name, const std::string& counter) const
    {
        const Run* run = Good(name);
        if (!run) return bench::kNotMeasured;
        auto it = run->counters.find(counter);
        return it == run->counters.end() ? bench::kNotMeasured : it->second.value;
    }

private:
    const Run* Good(const std::string& name) const
    {
        auto it = runs.find(name);
        return it == runs.end() || it->second.error_occurred ? nullptr : &it->second;
    }
};

namespace bench {

// The main of a benchmark with aims: runs what the command line asks for,
// then check compares the figures with the aims; ends non-zero when one is
// missed.
inline int RunWithAims(int argc, char** argv, const std::function<void(const RunRecorder&, Aims&)>& check)
{
    Aims aims(argc, argv);
    benchmark::Initialize(&argc, argv);
    RunRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    check(recorder, aims);
    benchmark::Shutdown();
    return aims.ExitCode();
}

} // namespace bench
