// A school's whole CSV brought in: 2,000 pupils in 30 columns of
// Windows-1252, decoded, split, matched, built and given learned pronouns
// against the large made-up school (bench/large_school.h), beside libcsv
// splitting the same bytes alone. Aims: our splitting within 1.5 times
// libcsv, and the whole under 100 ms so that the wizard opens at once.
#include <benchmark/benchmark.h>
#include <csv.h>

#include <string>
#include <vector>

#include "bench/large_school.h"
#include "bench/run_recorder.h"
#include "bench/sample_csv.h"
#include "import/pupil_columns.h"
#include "import/pupil_fields.h"
#include "import/text_table.h"

namespace {

void BM_OurSplitting(benchmark::State& state)
{
    const std::string& bytes = bench::SchoolCsv();
    for (auto _ : state) {
        auto rows = qv::imports::SplitCsv(bytes);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_OurSplitting)->Unit(benchmark::kMillisecond);

// libcsv making the same rows of strings.
struct Sink {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
};
void OnCell(void* data, size_t size, void* sink)
{
    static_cast<Sink*>(sink)->row.emplace_back(static_cast<const char*>(data), size);
}
void OnRow(int, void* sink)
{
    Sink* s = static_cast<Sink*>(sink);
    s->rows.push_back(std::move(s->row));
    s->row.clear();
}

void BM_LibcsvSplitting(benchmark::State& state)
{
    const std::string& bytes = bench::SchoolCsv();
    for (auto _ : state) {
        csv_parser parser;
        csv_init(&parser, 0);
        Sink sink;
        csv_parse(&parser, bytes.data(), bytes.size(), OnCell, OnRow, &sink);
        csv_fini(&parser, OnCell, OnRow, &sink);
        csv_free(&parser);
        benchmark::DoNotOptimize(sink.rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LibcsvSplitting)->Unit(benchmark::kMillisecond);

void BM_WholeFileIntoPupils(benchmark::State& state)
{
    const std::string& bytes = bench::SchoolCsv();
    static const qv::SchoolData school = bench::LargeSchool();
    for (auto _ : state) {
        qv::imports::Table table = qv::imports::ReadTable(bytes, false);
        qv::imports::PupilColumns columns = qv::imports::MatchPupilColumns(table, school.forms);
        qv::imports::ImportedPupils pupils = qv::imports::BuildPupils(table, columns, school.forms);
        pupils.ApplyLearnedGenders(qv::imports::LearnGenders(school.students));
        if (pupils.pupils.size() != 2000) state.SkipWithError("not every pupil was read");
        benchmark::DoNotOptimize(pupils.pupils.data());
    }
}
BENCHMARK(BM_WholeFileIntoPupils)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        aims.AtMost("splitting the school's CSV beside libcsv", runs.Ms("BM_OurSplitting") / runs.Ms("BM_LibcsvSplitting"),
                    1.5, "times");
        aims.AtMost("the school's whole CSV into pupils", runs.Ms("BM_WholeFileIntoPupils"), 100);
    });
}
