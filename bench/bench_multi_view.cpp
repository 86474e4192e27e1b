// "One part for all": a frame of the multi-pupil view with 30 chosen pupils
// of 12 sections of about 150 words each, while the teacher types in the
// current pupil's band. Only the current pupil's report is laid out afresh;
// the others come from the page cache. Beside it, laying out that one report
// alone, the yardstick; and the frame after a zoom change, when all 30 are
// laid out again. The frames are Dear ImGui's whole frame on the windowless
// host, with no renderer behind it. Aims: the typing frame within 1.5 times
// the single lay-out, the frame after a zoom change under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/app.h"
#include "bench/run_recorder.h"
#include "core/widgets.h"
#include "editor/app_section_editor.h"
#include "output/page_input.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "sample_reports.h"
#include "twelve_subjects.h"

namespace {

constexpr int kPupils = 30;
constexpr int kSection = 5;

struct Program {
    Program()
    {
        folder = std::filesystem::temp_directory_path() / "qv_bench_multi_view";
        qv::platform::SetDataFolderOverride(folder);
        app.Init(&host);
        app.signInScreen = qv::SignInScreen::SignedIn;
        qv::ReportSetView& view = app.view;
        view = {};
        view.className = "7A";
        view.reportName = "Summer 2026";
        AddTwelveSubjects(view);
        for (int s = 0; s < 12; s++)
            view.layout.sections[size_t(s)].subject = 100 + s;
        const char* forenames[] = {"Thomas", "Jess", "Sam", "Chris", "Aisha", "Oliver", "Zoë", "Mohammed", "Ella",
                                   "Jamie"};
        for (int p = 0; p < kPupils; p++) {
            qv::ReportPupil pupil;
            pupil.forename = forenames[p % 10];
            pupil.surname = "Surname" + std::to_string(p);
            pupil.gender = p % 3;
            pupil.student = 1000 + p;
            view.pupils.push_back(pupil);
            qv::ReportRow row;
            for (int s = 0; s < 12; s++) {
                qv::Section section;
                section.text = MakeSection(p * 12 + s);
                row.sections.push_back(section);
            }
            view.rows.push_back(row);
            app.selectedPupils.push_back(p);
        }
        app.school.schoolName = "Hill School";
        app.pupil = 0;
        app.section = kSection;
        app.multiView = true;
        app.settings.fit_width = false;
        for (int i = 0; i < 3; i++)
            Frame();
        qv::editor::StartEditing(app, kSection, app.view.rows[0].sections[kSection].text.size());
        Frame();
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
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1600, 1000));
        if (qv::ui::Window window{"Report###Bench"})
            app.DrawReportPage();
        ImGui::Render();
    }

    std::filesystem::path folder;
    qv::HeadlessHost host{1600, 1000};
    qv::App app;
};

void BM_MultiViewTypingFrame(benchmark::State& state)
{
    Program program;
    const std::string typed = " Works well with others.";
    size_t k = 0;
    const uint64_t before = qv::page::LayOutCount();
    for (auto _ : state) {
        qv::editor::TypeText(program.app, typed.substr(k++ % typed.size(), 1));
        program.Frame();
    }
    state.counters["layouts_per_frame"] =
        double(qv::page::LayOutCount() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_MultiViewTypingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OneReportLaidOut(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        const qv::page::Document document = qv::page::LayOutReport(program.app.ReportInput(0, true), program.app.pageFonts);
        benchmark::DoNotOptimize(document.regions.size());
    }
}
BENCHMARK(BM_OneReportLaidOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MultiViewFrameAfterZoom(benchmark::State& state)
{
    Program program;
    const float zooms[] = {1.0f, 1.1f};
    size_t k = 0;
    for (auto _ : state) {
        program.app.settings.report_zoom = zooms[k++ % 2];
        program.Frame();
    }
}
BENCHMARK(BM_MultiViewFrameAfterZoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        aims.AtMost("the multi-pupil view's typing frame beside laying one report out",
                    runs.Ms("BM_MultiViewTypingFrame/min_time:2.000") / runs.Ms("BM_OneReportLaidOut/min_time:2.000"), 1.5,
                    "times");
        aims.AtMost("the multi-pupil view's frame after a zoom change", runs.Ms("BM_MultiViewFrameAfterZoom/min_time:2.000"),
                    50);
    });
}
