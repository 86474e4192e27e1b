// The CSV wizard's frame on the windowless host with the school's whole CSV
// (bench/sample_csv.h) and 20 saved formats, its Format list open: some fit
// exactly, some fit with other columns, some don't. Aim: under 4 ms a frame,
// so the list scrolls and the preview stays smooth.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/large_school.h"
#include "bench/run_recorder.h"
#include "bench/sample_csv.h"
#include "bench/windowless_app.h"
#include "core/controls_map.h"
#include "import/csv_formats.h"
#include "import/pupil_columns.h"
#include "import/text_table.h"
#include "platform/files.h"

namespace {

struct Wizard {
    Wizard()
    {
        qv::App& app = program.app;
        app.signedIn = true;
        app.offline = false;
        app.credentials.licence = "bench";
        app.schoolData = bench::LargeSchool();
        app.teacher.students = 1; // may add pupils

        // Twenty formats written where the wizard reads them: a third match
        // the file exactly, a third want a column it lacks, the rest fit
        // with a heading of their own left over.
        const std::string& bytes = bench::SchoolCsv();
        qv::imports::Table table = qv::imports::ReadTable(bytes, false);
        qv::imports::PupilColumns columns = qv::imports::MatchPupilColumns(table, app.schoolData.forms);
        std::vector<qv::imports::CsvFormat> formats;
        for (int i = 0; i < 20; i++) {
            qv::imports::CsvFormat named;
            named.name = "Office system " + std::to_string(i + 1);
            qv::imports::CsvFormat f = qv::imports::MakeCsvFormat(named, table, columns, false);
            if (i % 3 == 1) f.columns["upn"] = "pupil number";
            if (i % 3 == 2) f.headings.push_back("house");
            formats.push_back(f);
        }
        qv::platform::WriteFileSafely(app.CsvFormatsPath(), qv::imports::WriteCsvFormats(formats));

        app.OpenPupilImport();
        app.OpenCsvWizard(bytes, "school.csv");
        if (app.csvWizard.formats.size() != 20) error = "the saved formats weren't read";

        // The Format list opened with the mouse, as a teacher opens it.
        qv::tutorial::StartControlsMap();
        for (int i = 0; i < 3; i++) {
            Frame(); // placed, sized, fonts loaded
            qv::tutorial::CommitControls();
        }
        // The list has no label of its own: it is the 260-wide box just left
        // of the "No headings" checkbox on the same line.
        std::optional<qv::tutorial::Control> box = qv::tutorial::FindControl("csvwizard/No headings: the first row is a pupil");
        qv::tutorial::StopControlsMap();
        if (!box) {
            error = "no Format list in the wizard";
            return;
        }
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(box->minX - ImGui::GetStyle().ItemSpacing.x - 130, (box->minY + box->maxY) / 2);
        Frame();
        io.AddMouseButtonEvent(0, true);
        Frame();
        io.AddMouseButtonEvent(0, false);
        Frame();
        Frame();
        if (!ImGui::IsPopupOpen(0u, ImGuiPopupFlags_AnyPopupId)) error = "the Format list didn't open";
    }
    void Frame()
    {
        program.Frame([&] {
            program.app.DrawImportPupils();
            program.app.DrawCsvWizard();
        });
    }

    qvbench::WindowlessApp program{"qv_bench_csv_wizard"};
    std::string error;
};

void BM_WizardFrameWithFormatsOpen(benchmark::State& state)
{
    static Wizard wizard;
    if (!wizard.error.empty()) {
        state.SkipWithError(wizard.error.c_str());
        return;
    }
    for (auto _ : state)
        wizard.Frame();
    state.counters["rows"] = double(wizard.program.app.csvWizard.table.rows.size());
    if (!ImGui::IsPopupOpen(0u, ImGuiPopupFlags_AnyPopupId)) state.SkipWithError("the Format list closed");
}

} // namespace

BENCHMARK(BM_WizardFrameWithFormatsOpen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        aims.AtMost("the CSV wizard's frame with its Format list open", runs.Ms("BM_WizardFrameWithFormatsOpen"), 4);
    });
}
