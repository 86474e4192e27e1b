// The console table, plus every run kept by name, so that a benchmark's main
// can print ours beside the yardstick once everything has run.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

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
};
