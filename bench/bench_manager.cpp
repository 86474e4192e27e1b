// The Manager window's frame, which asks for every section's words each
// frame (kept by the text's hash, so only a changed section is read again):
// a class of 30 pupils with 12 sections of about 150 words each, and an "All
// classes" view of 300 such pupils. Beside each, the same table drawn with
// its counts given, and drawn reading every section afresh. The frames are
// Dear ImGui's whole frame on the windowless host, with no renderer behind it.
// Aims: under 2 ms for 30 pupils, under 8 ms for 300.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/app.h"
#include "bench/run_recorder.h"
#include "core/widgets.h"
#include "editor/manager_table.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "sample_reports.h"

namespace {

// The program with a class of n pupils open and the Manager showing.
struct Program {
    explicit Program(int pupils)
    {
        folder = std::filesystem::temp_directory_path() / ("qv_bench_manager_" + std::to_string(pupils));
        qv::platform::SetDataFolderOverride(folder);
        app.Init(&host);
        app.signInScreen = qv::SignInScreen::SignedIn;
        qv::ReportSetView& view = app.view;
        view = {};
        view.className = pupils > 30 ? "All classes" : "7A";
        view.reportName = "Summer 2026";
        view.teachers = {"Ann Lee", "Raj Patel"};
        for (int s = 0; s < 12; s++) {
            qv::ReportSection section;
            section.title = "Subject " + std::to_string(s + 1);
            section.subject = 100 + s;
            view.layout.sections.push_back(section);
        }
        const char* forenames[] = {"Thomas", "Jess", "Sam", "Chris", "Aisha", "Oliver", "Zoë", "Mohammed", "Ella",
                                   "Jamie"};
        for (int p = 0; p < pupils; p++) {
            qv::ReportPupil pupil;
            pupil.forename = forenames[p % 10];
            pupil.surname = "Surname" + std::to_string(p);
            pupil.gender = p % 3;
            pupil.student = 1000 + p;
            view.pupils.push_back(pupil);
            qv::ReportRow row;
            row.attended = 180 - p % 30;
            row.total = 190;
            for (int s = 0; s < 12; s++) {
                qv::Section section;
                section.text = MakeSection(p * 12 + s);
                section.state = static_cast<qv::SectionState>((p + s) % 3);
                row.sections.push_back(section);
            }
            view.rows.push_back(row);
        }
        app.school.schoolName = "Hill School";
        app.managerView.open = true;
        Frame(); // the window is made and sized
    }
    ~Program()
    {
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Frame()
    {
        host.BeginFrame();
        ImGui::NewFrame();
        app.DrawManager();
        ImGui::Render();
    }
    // The same window with the table's counts made once, outside the frame.
    void FrameWithCounts(const qv::editor::ManagerTable& table)
    {
        host.BeginFrame();
        ImGui::NewFrame();
        if (qv::ui::Window window{"Manager", &app.managerView.open}) {
            ImGui::TextUnformatted(qv::editor::ManagerSummary(app.view.className, int(app.view.pupils.size()), table).c_str());
            qv::editor::DrawManagerTable(table, app.pupil, app.section, 1.0f);
        }
        ImGui::Render();
    }

    std::filesystem::path folder;
    qv::HeadlessHost host{1600, 1000};
    qv::App app;
};

void BM_ManagerFrame(benchmark::State& state)
{
    Program program(static_cast<int>(state.range(0)));
    for (auto _ : state)
        program.Frame();
}
BENCHMARK(BM_ManagerFrame)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ManagerFrameWithCountsGiven(benchmark::State& state)
{
    Program program(static_cast<int>(state.range(0)));
    qv::App& app = program.app;
    const bool surnameFirst = app.settings.surname_first;
    qv::editor::ManagerTable table = qv::editor::MakeManagerTable(app.view, app.PupilOrder(), surnameFirst,
        [&](int row, int box) { return qv::editor::SectionWords(app.view, app.school, row, box, surnameFirst); });
    for (auto _ : state)
        program.FrameWithCounts(table);
}
BENCHMARK(BM_ManagerFrameWithCountsGiven)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

// The frame as it would be if every section were read afresh each frame, with
// no counts kept: what keeping them saves.
void BM_ManagerFrameReadingEverySection(benchmark::State& state)
{
    Program program(static_cast<int>(state.range(0)));
    qv::App& app = program.app;
    const bool surnameFirst = app.settings.surname_first;
    for (auto _ : state)
        program.FrameWithCounts(qv::editor::MakeManagerTable(app.view, app.PupilOrder(), surnameFirst,
            [&](int row, int box) { return qv::editor::SectionWords(app.view, app.school, row, box, surnameFirst); }));
}
BENCHMARK(BM_ManagerFrameReadingEverySection)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        aims.AtMost("the Manager's frame for 30 pupils", runs.Ms("BM_ManagerFrame/30"), 2);
        aims.AtMost("the Manager's frame for 300 pupils", runs.Ms("BM_ManagerFrame/300"), 8);
    });
}
