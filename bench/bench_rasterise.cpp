// Drawing a demonstration pupil's printed pages at 254 dots per inch (2100 x
// 2970 pixels on A4) with the page rasteriser, beside the same items drawn
// with FreeType and Cairo (grey anti-aliasing, no hinting, as ours) into an
// image surface of the same size. Page 1 is the front page; page 2 holds the
// subjects' reports. Aim: no slower than Cairo.
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "output/page_rasteriser.h"
#include "output/tool/page_tool.h"
#include "run_recorder.h"

namespace {

// Both drawings multiply page units by it, so they stay the same size as each other. The figure
// 254 also stands in the texts that main prints, which don't follow this constant.
constexpr float kScale = 1; // 254 dpi: a pixel a page unit

struct Report {
    // The layout fills this library, and the items' font numbers are looked up in it afterwards,
    // so it is kept beside the document for as long as that is drawn.
    qv::render::FontLibrary fonts;
    qv::page::Document document;

    Report()
    {
        std::vector<qv::pagetool::PupilDocument> documents;
        std::string error;
        // A layout that fails ends the whole program with code 1, as there would be nothing to
        // time.
        if (!qv::pagetool::LayOutDocuments(qv::pagetool::Options{}, fonts, documents, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        document = std::move(documents.front().document);
    }
};

Report& TheReport()
{
    // Built on the first call and shared by the four benchmarks. Each calls it before its timed
    // loop, so the layout is never part of a figure.
    static Report r;
    return r;
}

void Ours(benchmark::State& state, size_t page)
{
    Report& r = TheReport();
    qv::render::Bitmap bitmap;
    // at() throws for a page the document lacks, which lets the loop below index without a check.
    qv::render::DrawPage(r.document, r.document.pages.at(page), kScale, r.fonts, nullptr, bitmap); // warm caches
    for (auto _ : state) {
        qv::render::DrawPage(r.document, r.document.pages[page], kScale, r.fonts, nullptr, bitmap);
        benchmark::DoNotOptimize(bitmap.pixels.data());
    }
    size_t texts = 0;
    for (const qv::page::Item& item : r.document.pages[page].items)
        texts += item.kind == qv::page::kText;
    state.counters["text_items"] = double(texts);
}

// Ends the path that the caller has built: a line width above zero draws its outline, zero or less
// fills it. Both Cairo calls also clear the path, so the next item doesn't inherit it.
void FillOrStroke(cairo_t* cr, const qv::page::Item& item, float s)
{
    if (item.lineWidth > 0) {
        cairo_set_line_width(cr, item.lineWidth * s);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// The same items through Cairo: the page's faces loaded once, as ours are.
struct CairoPage {
    FT_Library library = nullptr;
    std::map<int, cairo_font_face_t*> faces;
    std::vector<FT_Face> ftFaces;

    // Opens each font used by any page's text, not just those of the page measured. A font that
    // can't be found or opened gets no entry in faces, and Draw then leaves its text out.
    explicit CairoPage(Report& r)
    {
        FT_Init_FreeType(&library);
        for (const qv::page::Page& page : r.document.pages)
            for (const qv::page::Item& item : page.items) {
                if (item.kind != qv::page::kText || faces.count(item.font))
                    continue;
                const qv::render::FontLibrary::Font* font = r.fonts.FontAt(item.font);
                FT_Face face = nullptr;
                if (!font || FT_New_Face(library, font->path.c_str(), font->faceIndex, &face) != 0)
                    continue;
                ftFaces.push_back(face);
                // Cairo's face doesn't take ownership of the FreeType face, hence the separate
                // list that the destructor closes.
                faces[item.font] = cairo_ft_font_face_create_for_ft_face(face, 0);
            }
    }
    ~CairoPage()
    {
        for (auto& [id, face] : faces)
            cairo_font_face_destroy(face);
        for (FT_Face face : ftFaces)
            FT_Done_Face(face);
        // Last, because FT_Done_FreeType also discards the faces still open in the library;
        // closing one after it would touch freed memory.
        FT_Done_FreeType(library);
    }

    // Makes a new context each time, so no clip, font or colour carries over from the draw before.
    // Setting up the context and its options is part of the time measured.
    void Draw(Report& r, const qv::page::Page& page, cairo_surface_t* surface)
    {
        cairo_t* cr = cairo_create(surface);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // Glyph advances stay fractional instead of being rounded to whole pixels.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, options);
        // Opaque white over the whole surface wipes the previous run's picture, so every run
        // starts from the same blank page.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const float s = kScale;
        const double width = r.document.width * s, height = page.height * s;
        // Differs from any real region index, so a first item in region 0 sets its clip. A
        // negative region needs none, which is how a new context starts.
        int32_t region = -2;
        for (const qv::page::Item& item : page.items) {
            if (item.region != region) { // each region's items within its rows, as ours
                region = item.region;
                // cairo_clip can only narrow the clip in force, so the last region's must go first
                // or two separate bands would leave nothing visible.
                cairo_reset_clip(cr);
                if (region >= 0 && size_t(region) < r.document.regions.size()) {
                    const qv::page::Region& band = r.document.regions[size_t(region)];
                    // The band widens to whole pixel rows and stops at the page's foot: y 10.25
                    // and height 20.5 give rows 10 up to 31, since 30.75 rounds up.
                    const double top = std::floor(double(band.y) * s);
                    cairo_rectangle(cr, 0, top, width, std::min(height, std::ceil(double(band.y + band.height) * s)) - top);
                    cairo_clip(cr);
                }
            }
            // The colour is packed as 0xRRGGBB with alpha apart: 0x336699 gives 51, 102 and 153,
            // so 0.2, 0.4 and 0.6.
            cairo_set_source_rgba(cr, double((item.colour >> 16) & 255) / 255, double((item.colour >> 8) & 255) / 255,
                                  double(item.colour & 255) / 255, double(item.alpha) / 255);
            switch (item.kind) {
            case qv::page::kRect:
                cairo_rectangle(cr, item.x * s, item.y * s, item.w * s, item.h * s);
                FillOrStroke(cr, item, s);
                break;
            case qv::page::kCircle:
                // Showing text leaves a current point at its end, and cairo_arc would join that to
                // the circle with a straight line.
                cairo_new_path(cr);
                if (item.half == 0) {
                    cairo_arc(cr, item.x * s, item.y * s, item.w * s, 0, 2 * M_PI);
                } else { // the round ends of boxes
                    // Cairo's y runs downwards, so angles grow clockwise: half 1 sweeps from the
                    // bottom through the left to the top, any other non-zero value from the top
                    // through the right to the bottom.
                    const double from = item.half == 1 ? M_PI / 2 : -M_PI / 2;
                    // A filled half starts and closes at the centre, which lies on its straight
                    // side. An outlined one stays open, so no line is drawn where it meets the
                    // box.
                    if (item.lineWidth <= 0)
                        cairo_move_to(cr, item.x * s, item.y * s);
                    cairo_arc(cr, item.x * s, item.y * s, item.w * s, from, from + M_PI);
                    if (item.lineWidth <= 0)
                        cairo_close_path(cr);
                }
                FillOrStroke(cr, item, s);
                break;
            case qv::page::kLine:
                cairo_move_to(cr, item.x * s, item.y * s);
                // For a line, w and h hold the other end's position, not a size.
                cairo_line_to(cr, item.w * s, item.h * s);
                // Never thinner than a pixel: a width of 0.3 is drawn as 1.
                cairo_set_line_width(cr, std::max(1.0f, item.lineWidth * s));
                cairo_stroke(cr);
                break;
            case qv::page::kText: {
                auto face = faces.find(item.font);
                if (face == faces.end())
                    break;
                cairo_set_font_face(cr, face->second);
                cairo_set_font_size(cr, item.size * s);
                // An item's y is the top of its text, while Cairo places the baseline. With y 100,
                // size 40 and an ascent of 0.9, the baseline is at 136.
                cairo_move_to(cr, item.x * s, (item.y + item.size * r.fonts.Ascent(item.font)) * s);
                cairo_show_text(cr, item.text.c_str());
                break;
            }
            default:
                break;
            }
        }
        cairo_font_options_destroy(options);
        cairo_destroy(cr);
        // Finishes any pending drawing before the caller reads the pixels directly.
        cairo_surface_flush(surface);
    }
};

void Cairo(benchmark::State& state, size_t page)
{
    Report& r = TheReport();
    // The fonts are opened here, outside the timed loop.
    CairoPage cairo(r);
    const qv::page::Page& p = r.document.pages.at(page);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::lround(r.document.width * kScale)),
                                                          int(std::lround(p.height * kScale)));
    cairo.Draw(r, p, surface); // warm caches
    for (auto _ : state) {
        cairo.Draw(r, p, surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    // Names a file for the finished picture, to compare by eye. Each Cairo run overwrites it, so
    // the last one's page remains.
    if (const char* keep = std::getenv("QV_BENCH_CAIRO_PNG"))
        cairo_surface_write_to_png(surface, keep);
    cairo_surface_destroy(surface);
}

void BM_OursPage1(benchmark::State& state) { Ours(state, 0); }
void BM_CairoPage1(benchmark::State& state) { Cairo(state, 0); }
void BM_OursPage2(benchmark::State& state) { Ours(state, 1); }
void BM_CairoPage2(benchmark::State& state) { Cairo(state, 1); }
BENCHMARK(BM_OursPage1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPage1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursPage2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPage2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        // With --benchmark_repetitions, the medians.
        auto time = [&](const std::string& name) {
            // Without repetitions there is no median to find; the NaN then leads to the plain
            // run's time.
            const double median = runs.Ms(name + "_median");
            return std::isnan(median) ? runs.Ms(name) : median;
        };
        for (const char* page : {"Page1", "Page2"}) {
            // The names are put together from these parts, so renaming a benchmark function means
            // changing them here too.
            const double ours = time(std::string("BM_Ours") + page), cairo = time(std::string("BM_Cairo") + page);
            std::printf("%s at 254 dpi: ours %.2f ms, FreeType + Cairo %.2f ms\n", page, ours, cairo);
            // A ratio, not a time: 12 ms against Cairo's 15 ms is 0.8 and meets the aim of 1.
            aims.AtMost(std::string(page) + " at 254 dpi beside FreeType and Cairo", ours / cairo, 1, "times");
        }
    });
}
