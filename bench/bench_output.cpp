// The PDF of a 30-pupil class, two pages each, at the default resolution
// (254 dots per inch), as the output job makes it on its own thread: each
// report laid out, each page drawn and written to the file as it comes. The
// floor beside it: libjpeg-turbo encoding the same page pictures at quality
// 90, nothing else (no raster PDF can be made faster than its pages can be
// encoded). Aim: the whole job within 3 times the floor, and within 2 with
// the JPEG option.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "output/output_job.h"
#include "output/report_output.h"
#include "run_recorder.h"
#include "school/demo_school.h"

namespace {

constexpr int kPupils = 30;
constexpr float kDpi = 254;

qv::OutputRequest ClassRequest()
{
    qv::OutputRequest r;
    r.view = qv::MakeDemoReportSetView(); // 24 pupils of two pages; six more
    const size_t demo = r.view.pupils.size();
    for (size_t i = demo; i < kPupils; i++) {
        r.view.pupils.push_back(r.view.pupils[i % demo]);
        r.view.rows.push_back(r.view.rows[i % demo]);
    }
    r.school = qv::MakeDemoSchoolInfo();
    for (int p = 0; p < kPupils; p++)
        r.pupils.push_back(p);
    r.producer = "Quorvale";
    r.dpi = kDpi;
    r.path = (std::filesystem::temp_directory_path() / "qv_bench_class.pdf").string();
    return r;
}

void RunJob(benchmark::State& state, bool jpeg)
{
    int64_t bytes = 0;
    for (auto _ : state) {
        qv::OutputRequest r = ClassRequest();
        r.jpeg = jpeg;
        qv::OutputJob job;
        job.Start(nullptr, std::move(r));
        while (job.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard hold(job.lock);
        if (!job.ok)
            state.SkipWithError(job.status.c_str());
        bytes = int64_t(std::filesystem::file_size(job.files.at(0)));
    }
    std::filesystem::remove(ClassRequest().path);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_ClassPdf(benchmark::State& state) { RunJob(state, false); }
void BM_ClassPdfJpeg(benchmark::State& state) { RunJob(state, true); }

// The same pages drawn (untimed) and encoded by libjpeg-turbo at quality 90.
void BM_TurboJpegFloor(benchmark::State& state)
{
    const qv::OutputRequest r = ClassRequest();
    qv::render::FontLibrary fonts;
    std::vector<qv::page::Document> documents;
    for (int p = 0; p < kPupils; p++) {
        qv::RegisterReportPictures(fonts, r.view, p, nullptr);
        documents.push_back(qv::LayOutForPrint(r, p, fonts));
    }
    tjhandle jpeg = tjInitCompress();
    qv::render::Bitmap page;
    qv::Icons icons;
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const qv::page::Document& d : documents)
            for (const qv::page::Page& p : d.pages) {
                state.PauseTiming();
                qv::render::DrawPage(d, p, kDpi / 254, fonts, &icons, page);
                state.ResumeTiming();
                unsigned char* out = nullptr;
                unsigned long size = 0;
                tjCompress2(jpeg, page.pixels.data(), page.width, 0, page.height, TJPF_RGB, &out, &size, TJSAMP_420, 90,
                            0);
                bytes += int64_t(size);
                tjFree(out);
            }
    }
    tjDestroy(jpeg);
    state.counters["MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_ClassPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ClassPdfJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TurboJpegFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const std::string run = "/iterations:3/real_time"; // how the runs above are named
        const double floor = runs.Ms("BM_TurboJpegFloor" + run);
        for (const char* name : {"BM_ClassPdf", "BM_ClassPdfJpeg"}) {
            const double ours = runs.Ms(name + run);
            std::printf("%s: %.0f ms, libjpeg-turbo alone %.0f ms\n", name, ours, floor);
            aims.AtMost(std::string(name) + " beside libjpeg-turbo alone", ours / floor,
                        std::string(name) == "BM_ClassPdfJpeg" ? 2 : 3, "times");
        }
    });
}
