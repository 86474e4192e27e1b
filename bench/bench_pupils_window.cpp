// The All pupils window's frame with 2,000 pupils and a find text: the list
// filtered and sorted afresh and drawn through a clipper, as the window does
// every frame; beside it the same keys built and sorted alone in the same
// run. The frames are Dear ImGui's whole frame on the windowless host, with
// no renderer behind it. Aims: under 2 ms a frame, within 2x the bare sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/pupil_list.h"
#include "app/app.h"
#include "bench/run_recorder.h"
#include "core/text.h"
#include "platform/folders.h"
#include "platform/headless_host.h"

namespace {

constexpr int kPupils = 2000;
constexpr const char* kFind = "son";

std::vector<qv::legacy::Student> Pupils()
{
    const char* forenames[] = {"Thomas", "Jess", "Sam", "Chris", "Aisha", "Oliver", "Zoë", "Mohammed", "Ella", "Jamie"};
    const char* surnames[] = {"Smith", "Jones", "Wilson", "Patel", "Johnson", "Brown", "Taylor", "Davies", "Evans",
                              "Robinson", "Khan", "Thompson"};
    std::vector<qv::legacy::Student> out;
    for (int i = 0; i < kPupils; i++) {
        qv::legacy::Student p;
        p.id = i + 1;
        p.forename = forenames[(i * 7) % 10];
        p.knownas = i % 5 == 0 ? "Sunny" : "";
        p.surname = std::string(surnames[(i * 5) % 12]) + std::to_string(i % 97);
        // Not "A" + ...: GCC 12 at -O3 warns falsely (restrict) of that here.
        p.upn = std::to_string(100000 + i * 37);
        p.upn.insert(p.upn.begin(), 'A');
        p.form_id = 1 + i % 60;
        p.dob = "2016-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
        p.updated_on = "2026-11-0" + std::to_string(1 + i % 9) + " 10:00:00";
        out.push_back(std::move(p));
    }
    return out;
}

struct Program {
    Program()
    {
        folder = std::filesystem::temp_directory_path() / "qv_bench_pupils_window";
        qv::platform::SetDataFolderOverride(folder);
        app.Init(&host);
        app.signInScreen = qv::SignInScreen::SignedIn;
        app.schoolData.students = Pupils();
        for (int c = 1; c <= 60; c++) {
            qv::legacy::Form form;
            form.id = c;
            form.name = "Class " + std::to_string(c);
            app.schoolData.forms.push_back(form);
        }
        app.admin.page = qv::AdminPage::Pupils;
        app.admin.filter = kFind;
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
        app.DrawPupilsAdmin();
        ImGui::Render();
    }

    std::filesystem::path folder;
    qv::HeadlessHost host{1600, 1000};
    qv::App app;
};

void BM_PupilsWindowFrame(benchmark::State& state)
{
    Program program;
    for (auto _ : state)
        program.Frame();
    state.counters["listed"] = double(qv::ListPupils(program.app.schoolData.students, kFind, 0).size());
}
BENCHMARK(BM_PupilsWindowFrame)->Unit(benchmark::kMillisecond);

// The yardstick: the same find texts and sort keys made and sorted alone.
void BM_PupilsBareSort(benchmark::State& state)
{
    const std::vector<qv::legacy::Student> pupils = Pupils();
    for (auto _ : state) {
        std::vector<std::pair<std::string, const qv::legacy::Student*>> keyed;
        for (const qv::legacy::Student& p : pupils)
            if (qv::PupilFindText(p).find(kFind) != std::string::npos)
                keyed.emplace_back(qv::ToLower(p.surname + " " + p.forename), &p);
        std::sort(keyed.begin(), keyed.end());
        benchmark::DoNotOptimize(keyed.data());
    }
}
BENCHMARK(BM_PupilsBareSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double frame = runs.Ms("BM_PupilsWindowFrame");
        aims.AtMost("the All pupils window's frame with 2,000 pupils", frame, 2);
        aims.AtMost("the All pupils window's frame beside the bare sort", frame / runs.Ms("BM_PupilsBareSort"), 2, "times");
    });
}
