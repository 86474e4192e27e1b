// The layout designer's frame on the windowless host: a layout of 60
// entries over three pages, its entry list, the chosen entry's fields and
// the preview laid out afresh and drawn, beside laying that layout out
// alone. Aims: within 1.5 times the layout alone, and under 4 ms a frame.
#include <benchmark/benchmark.h>

#include "bench/windowless_app.h"
#include "bench/run_recorder.h"
#include "layout/layout_editor.h"

namespace {

struct Program {
    Program()
    {
        // The designer is the administrator's: stand in as the school's account.
        app.signedIn = true;
        app.offline = false;
        app.credentials.login = "bench";
        app.credentials.licence = "bench";
        app.schoolData.subjects = {{17, "English", ""}, {20, "Mathematics", ""}, {27, "Music", ""}};

        app.layoutEditor = qv::layout::OpenLayoutEditor(nullptr, true);
        std::vector<qv::layout::Entry>& e = app.layoutEditor.entries;
        e.clear();
        const int32_t subjects[] = {17, 20, 27};
        for (int page = 0; page < 3; page++) {
            e.push_back(qv::layout::NewPart(qv::page::kHeader, 0, 0));
            const int pairs = page < 2 ? 8 : 10;
            for (int i = 0; i < pairs; i++) {
                const int32_t subject = subjects[i % 3];
                e.push_back(qv::layout::NewPart(qv::page::kTitle, 1, subject));
                e.push_back(qv::layout::NewPart(qv::page::kReport, 1, subject));
            }
            e.push_back(qv::layout::NewPart(qv::page::kFooter, 0, 0));
            if (page < 2)
                e.push_back(qv::layout::NewPart(qv::page::kPageGap, 0, 0));
        }
        app.layoutEditor.selected = 2;
        parts = qv::layout::LayoutParts(qv::layout::EditorSectionList(app.layoutEditor), true, app.schoolData.subjects);
        for (int i = 0; i < 3; i++)
            Frame(); // placed, sized, fonts loaded
    }
    void Frame()
    {
        program.Frame([&] { app.DrawLayoutEditor(); });
    }

    qvbench::WindowlessApp program{"qv_bench_layout_designer"};
    qv::App& app = program.app;
    std::vector<qv::page::Part> parts;
};

Program& TheProgram()
{
    static Program p;
    return p;
}

void BM_DesignerFrame(benchmark::State& state)
{
    Program& p = TheProgram();
    for (auto _ : state)
        p.Frame();
    state.counters["entries"] = double(p.app.layoutEditor.entries.size());
    state.counters["pages"] = double(p.app.LayOutLayoutPreview(p.parts, qv::page::Style()).pages.size());
}

void BM_LayOutAlone(benchmark::State& state)
{
    // The preview's own layout call, with its sample reports, and nothing drawn.
    Program& p = TheProgram();
    const qv::page::Style style;
    for (auto _ : state) {
        qv::page::Document doc = p.app.LayOutLayoutPreview(p.parts, style);
        benchmark::DoNotOptimize(doc.pages.data());
    }
}

} // namespace

BENCHMARK(BM_DesignerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutAlone)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double frame = runs.Ms("BM_DesignerFrame");
        aims.AtMost("the layout designer's frame beside laying its layout out alone", frame / runs.Ms("BM_LayOutAlone"),
                    1.5, "times");
        aims.AtMost("the layout designer's frame", frame, 4);
    });
}
