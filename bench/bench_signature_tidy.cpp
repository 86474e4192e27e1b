// The signature tidying's picture work, each beside libswscale's bilinear
// rescale of the same picture (one filtered pass over its pixels):
// the window recomputing after a slider change on a 1400 x 1000 working
// picture (aim under 33 ms, so that a slider keeps up), opening a 12-megapixel photo
// (cutting it to the writing and levelling it, aim under 500 ms), and
// shrinking a 4000 x 3000 photo to 1400 pixels (aim within twice libswscale's
// area scaling).
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

#include "bench/windowless_app.h"
#include "bench/run_recorder.h"
#include "output/signature_tidy.h"

namespace tidy = qv::tidy;

namespace {

// Grey paper lit unevenly, with loops of writing rising a little.
qv::render::Image Photo(int w, int h)
{
    qv::render::Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const float t = float(x) / float(w) * 6.2831853f;
            const float line = float(h) * 0.5f - float(x) * 0.05f + std::sin(t * 9) * float(h) * 0.04f;
            const bool ink = std::fabs(float(y) - line) < float(h) * 0.006f + 1;
            const uint8_t grey = ink ? 40 : uint8_t(230 - x * 40 / w - y * 20 / h);
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    return image;
}

void SwsScale(benchmark::State& state, int w, int h, int toW, int toH, int filter)
{
    const qv::render::Image image = Photo(w, h);
    std::vector<uint8_t> out(size_t(toW) * size_t(toH) * 4);
    SwsContext* scale = sws_getContext(w, h, AV_PIX_FMT_RGBA, toW, toH, AV_PIX_FMT_RGBA, filter, nullptr, nullptr, nullptr);
    const uint8_t* from[4] = {image.pixels.data(), nullptr, nullptr, nullptr};
    const int fromStride[4] = {w * 4, 0, 0, 0};
    uint8_t* to[4] = {out.data(), nullptr, nullptr, nullptr};
    const int toStride[4] = {toW * 4, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(scale, from, fromStride, 0, h, to, toStride);
        benchmark::DoNotOptimize(out.data());
    }
    sws_freeContext(scale);
}

// The window's own recomputation (preview and result textures included)
// after the paper slider moves, and after the angle does.
void Recompute(benchmark::State& state, bool angle)
{
    qvbench::WindowlessApp program("qv_bench_signature_tidy");
    qv::App& app = program.app;
    app.OpenSignatureTidy(0, 1, "Signature");
    app.StartSignatureTidy(Photo(1400, 1000), false);
    app.signatureTidy.settings.angle = 2.5f;
    app.RecomputeSignatureTidy();
    tidy::Settings& settings = app.signatureTidy.settings;
    for (auto _ : state) {
        if (angle) {
            settings.angle = settings.angle == 2.5f ? 2.6f : 2.5f;
            settings.crop = {0, 0, 0, 0};
        } else
            settings.paper = settings.paper == 0.15f ? 0.2f : 0.15f;
        app.RecomputeSignatureTidy();
        benchmark::DoNotOptimize(app.signatureTidy.result.pixels.data());
    }
}
BENCHMARK_CAPTURE(Recompute, after_paper, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recompute, after_angle, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwsScale, working_bilinear, 1400, 1000, 1400, 1000, SWS_BILINEAR)->Unit(benchmark::kMillisecond);

void OpenPhoto(benchmark::State& state)
{
    const qv::render::Image photo = Photo(4000, 3000);
    for (auto _ : state) {
        const qv::render::Image working = tidy::PrepareScan(photo);
        benchmark::DoNotOptimize(tidy::AutoLevel(working, tidy::Settings()));
    }
}
BENCHMARK(OpenPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwsScale, photo_bilinear, 4000, 3000, 4000, 3000, SWS_BILINEAR)->Unit(benchmark::kMillisecond);

void Shrink(benchmark::State& state)
{
    const qv::render::Image photo = Photo(4000, 3000);
    for (auto _ : state)
        benchmark::DoNotOptimize(tidy::ShrinkToSide(photo, 1400));
}
BENCHMARK(Shrink)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwsScale, photo_area, 4000, 3000, 1400, 1050, SWS_AREA)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        aims.AtMost("the signature window's recomputation after the paper slider", runs.Ms("Recompute/after_paper"), 33);
        aims.AtMost("the signature window's recomputation after the angle", runs.Ms("Recompute/after_angle"), 33);
        aims.AtMost("opening a 12-megapixel photo of a signature", runs.Ms("OpenPhoto"), 500);
        aims.AtMost("shrinking a 4000 x 3000 photo beside libswscale's area scaling",
                    runs.Ms("Shrink") / runs.Ms("SwsScale/photo_area"), 2, "times");
    });
}
