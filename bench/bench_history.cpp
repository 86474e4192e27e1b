// The local history's costs. Keeping a copy of every changed section when the
// unsaved list is rebuilt (30 pupils x 12 sections, each file already holding
// 20 copies), beside the bare unseal and seal of the same files' bytes: the
// JSON and the trimming should cost little beside the sealing. And the open
// "Restore" submenu's copies of a 999-copy file each frame, which it reads,
// unseals and parses again only when the file changed. And the save walk of
// all 360 sections waiting, beside the same bare sealing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "bench/run_recorder.h"
#include "bench/sample_reports.h"
#include "editor/history.h"
#include "platform/folders.h"
#include "platform/protect.h"

namespace {

constexpr int kPupils = 30, kSections = 12;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path f = std::filesystem::temp_directory_path() / "qv_bench_history";
        std::filesystem::remove_all(f);
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// A signed-in teacher's class of changed sections, every history file
// holding 20 earlier copies.
struct Class {
    qv::App app;

    Class()
    {
        qv::platform::SetDataFolderOverride(Folder());
        app.credentials = {"Bench", "teacher", "a password", false};
        app.view.report = 3;
        app.view.form = 1;
        for (int s = 0; s < kSections; s++) {
            qv::ReportSection section;
            section.title = "Subject " + std::to_string(s + 1);
            section.subject = 100 + s;
            app.view.layout.sections.push_back(section);
        }
        for (int p = 0; p < kPupils; p++) {
            qv::ReportPupil pupil;
            pupil.student = 1000 + p;
            pupil.forename = "Pupil";
            app.view.pupils.push_back(pupil);
            qv::ReportRow row;
            for (int s = 0; s < kSections; s++) {
                qv::Section section;
                section.text = MakeSection(p * kSections + s);
                row.sections.push_back(section);
            }
            app.view.rows.push_back(row);
        }
        for (int p = 0; p < kPupils; p++)
            for (int s = 0; s < kSections; s++) {
                std::vector<qv::history::Copy> copies(20);
                for (size_t i = 0; i < copies.size(); i++) {
                    copies[i].time = 1800000000 - int64_t(i) * 3600;
                    copies[i].text = MakeSection(p * kSections + s + int(i));
                    copies[i].state = 1;
                }
                qv::platform::WriteProtectedFile(File(p, s), app.UserDataEntropy(), qv::history::WriteCopies(copies));
            }
    }
    std::filesystem::path File(int p, int s) const { return app.SectionCopiesFile(3, 1000 + p, 100 + s); }
};

Class& TheClass()
{
    static Class c;
    return c;
}

void KeepCopies(benchmark::State& state)
{
    Class& c = TheClass();
    int round = 0;
    for (auto _ : state) {
        // Every section has changed since the last rebuild, so each file is
        // read, a copy put first, the oldest dropped and the file written.
        round++;
        for (int p = 0; p < kPupils; p++)
            for (int s = 0; s < kSections; s++) {
                c.app.view.rows[size_t(p)].sections[size_t(s)].grade = std::to_string(round);
                c.app.KeepSectionCopy(p, s);
            }
    }
}

// The save walk over a class whose every section waits: each accepted reply
// rebuilds the unsaved list, which keeps a copy of every section still
// waiting. Each round the sections have changed since the last, so the first
// rebuild reads and writes every file; the rest should cost little beside it.
void SaveWalk(benchmark::State& state)
{
    Class& c = TheClass();
    c.app.signedIn = true;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        round++;
        std::string grade = std::to_string(round);
        grade.insert(grade.begin(), 'w'); // not "w" + ...: GCC 12 warns falsely of overlap there
        for (qv::ReportRow& row : c.app.view.rows)
            for (qv::Section& s : row.sections) {
                s.grade = grade;
                s.savedGrade.clear();
            }
        state.ResumeTiming();
        for (int p = 0; p < kPupils; p++)
            for (int s = 0; s < kSections; s++) {
                c.app.RebuildPending(true);
                qv::Section& saved = c.app.view.rows[size_t(p)].sections[size_t(s)];
                saved.savedGrade = saved.grade; // the server took it
            }
        c.app.RebuildPending(); // the walk's end
    }
    c.app.signedIn = false;
}

void BareSealing(benchmark::State& state)
{
    Class& c = TheClass();
    const std::string entropy = c.app.UserDataEntropy();
    for (auto _ : state)
        for (int p = 0; p < kPupils; p++)
            for (int s = 0; s < kSections; s++) {
                std::string text;
                qv::platform::ReadProtectedFile(c.File(p, s), entropy, text);
                qv::platform::WriteProtectedFile(c.File(p, s), entropy, text);
            }
}

void RestoreMenuRead(benchmark::State& state)
{
    Class& c = TheClass();
    std::vector<qv::history::Copy> copies(999);
    for (size_t i = 0; i < copies.size(); i++) {
        copies[i].time = 1800000000 - int64_t(i) * 60;
        copies[i].text = MakeSection(int(i));
        copies[i].grade = "2,";
    }
    qv::platform::WriteProtectedFile(c.app.SectionCopiesFile(3, 1, 1), c.app.UserDataEntropy(),
        qv::history::WriteCopies(copies));
    for (auto _ : state) {
        const std::vector<qv::history::Copy>& read = c.app.MenuSectionCopies(3, 1, 1);
        for (size_t i = 0; i < read.size() && i < qv::history::kMenuCopies; i++)
            benchmark::DoNotOptimize(qv::history::MenuCopyLabel(read, i, 1800000000));
    }
}

// What a frame of the open submenu would cost if it read the file afresh.
void ReadAfresh(benchmark::State& state)
{
    Class& c = TheClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.app.LoadSectionCopies(3, 1, 1));
}

} // namespace

BENCHMARK(KeepCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSealing)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreMenuRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAfresh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int exit = bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double keep = runs.Ms("KeepCopies"), bare = runs.Ms("BareSealing");
        aims.AtMost("keeping copies of 360 sections beside their bare sealing", keep / bare, 2, "times");
        aims.AtMost("keeping copies of 360 sections", keep, 100);
        aims.AtMost("the save walk over 360 waiting sections beside their bare sealing", runs.Ms("SaveWalk") / bare, 2,
                    "times");
        aims.AtMost("the Restore submenu's copies of a 999-copy file, a frame", runs.Ms("RestoreMenuRead"), 2);
        std::printf("the same read afresh: %.2f ms\n", runs.Ms("ReadAfresh"));
    });
    qv::platform::SetDataFolderOverride({});
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return exit;
}
