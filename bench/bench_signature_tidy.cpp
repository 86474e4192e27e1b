// The signature tidying's picture work, each beside Cairo's bilinear rescale
// of the same picture (one filtered pass over its pixels, by pixman):
// recomputing after a slider change on a 1400 x 1000 working picture (aim
// under 33 ms, so that a slider keeps up), opening a 12-megapixel photo
// (cutting it to the writing and levelling it, aim under 500 ms), and
// shrinking a 4000 x 3000 photo to 1400 pixels (aim within twice Cairo's
// area-filtered scaling).
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstring>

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

void CairoScale(benchmark::State& state, int w, int h, int toW, int toH, cairo_filter_t filter)
{
    const qv::render::Image image = Photo(w, h);
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(source);
    for (int y = 0; y < h; ++y)
        std::memcpy(cairo_image_surface_get_data(source) + size_t(y) * size_t(cairo_image_surface_get_stride(source)),
            image.pixels.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    cairo_surface_mark_dirty(source);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, toW, toH);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, double(toW) / w, double(toH) / h);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
}

void Recompute(benchmark::State& state)
{
    const qv::render::Image working = Photo(1400, 1000);
    tidy::Settings settings;
    settings.angle = 2.5f;
    for (auto _ : state) {
        settings.paper = settings.paper == 0.15f ? 0.2f : 0.15f; // the slider moved
        const qv::render::Image turned = tidy::Rotate(working, settings.angle);
        const std::vector<float> ink = tidy::InkMap(turned, settings);
        tidy::Settings fitted = settings;
        fitted.crop = tidy::AutoCrop(ink, turned.width, turned.height);
        benchmark::DoNotOptimize(tidy::FinalPicture(turned, ink, fitted));
    }
}
BENCHMARK(Recompute)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CairoScale, working_bilinear, 1400, 1000, 1400, 1000, CAIRO_FILTER_BILINEAR)->Unit(benchmark::kMillisecond);

void OpenPhoto(benchmark::State& state)
{
    const qv::render::Image photo = Photo(4000, 3000);
    for (auto _ : state) {
        const qv::render::Image working = tidy::PrepareScan(photo);
        benchmark::DoNotOptimize(tidy::AutoLevel(working, tidy::Settings()));
    }
}
BENCHMARK(OpenPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CairoScale, photo_bilinear, 4000, 3000, 4000, 3000, CAIRO_FILTER_BILINEAR)->Unit(benchmark::kMillisecond);

void Shrink(benchmark::State& state)
{
    const qv::render::Image photo = Photo(4000, 3000);
    for (auto _ : state)
        benchmark::DoNotOptimize(tidy::ShrinkToSide(photo, 1400));
}
BENCHMARK(Shrink)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CairoScale, photo_area, 4000, 3000, 1400, 1050, CAIRO_FILTER_GOOD)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
