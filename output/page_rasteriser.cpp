/*
 * Draws a laid-out page into a bitmap of three bytes per pixel. DrawPage takes the size from
 * PageBitmapSize, fills the bitmap with white and hands the items to DrawItem in order, so later
 * items paint over earlier ones. All of them share one canvas, whose rows are narrowed to the
 * current item's region. DrawText blends glyph coverage into the pixels itself, while the other
 * kinds go to the raster primitives. FittingScale serves callers that need a scale within the size
 * bounds.
 */
#include "output/page_rasteriser.h"

#include <algorithm>
#include <cmath>

#include "output/page_proportions.h"

namespace qv::render {

bool PageBitmapSize(const page::Document& document, const page::Page& page, float scale, int& width, int& height)
{
    width = height = 0;
    if (!std::isfinite(scale) || scale < 0)
        return false;
    // A side never drops below one pixel, however small the scale. At 300 dots per inch (scale
    // about 1.181) a page of 2100 x 2970 units becomes 2480 x 3508 pixels.
    const double w = std::max(1.0, std::round(double(scale) * document.width));
    const double h = std::max(1.0, std::round(double(scale) * page.height));
    if (!(w <= kMaxPageSide) || !(h <= kMaxPageSide) || !(w * h <= double(kMaxPagePixels)))
        return false; // NaN fails too
    width = int(w);
    height = int(h);
    return true;
}

float FittingScale(const page::Document& document, const page::Page& page, float scale)
{
    int w = 0, h = 0;
    if (!std::isfinite(scale) || scale <= 0)
        return 0;
    if (PageBitmapSize(document, page, scale, w, h))
        return scale;
    // The area bound grows with the square of the scale, hence the root. For 2100 x 2970 units the
    // sides would allow about 15.6 and 11.0, but the area only about 3.28, so the smallest wins.
    // The loop then lowers that by at most some 6 percent in steps of a thousandth.
    const double pageW = std::max(1.0, double(document.width)), pageH = std::max(1.0, double(page.height));
    double fit = std::min({double(scale), kMaxPageSide / pageW, kMaxPageSide / pageH,
                           std::sqrt(double(kMaxPagePixels) / (pageW * pageH))});
    // Rounding to whole pixels may still pass a bound: step down until it fits.
    for (int i = 0; i < 64; i++, fit *= 0.999)
        if (PageBitmapSize(document, page, float(fit), w, h))
            return float(fit);
    return 0;
}

// Walks the text with a pen position X in fractional pixels. The baseline is rounded once to a
// whole row that all glyphs share, while each glyph keeps its fractional column position.
void DrawText(Canvas& canvas, const page::Item& item, float scale, FontLibrary& fonts)
{
    const float P = item.size * scale;
    if (!(P > 0))
        return;
    const float baseline = (item.y + item.size * fonts.Ascent(item.font)) * scale;
    if (!(std::fabs(baseline) < 1e8f) || !(std::fabs(item.x * scale) < 1e8f))
        return; // far off any page: nothing to see, and the pixel sums stay in range
    const int row = int(std::lround(baseline));
    const FontLibrary::Font* font = fonts.FontAt(item.font);
    const bool bold = font && font->syntheticBold;
    const float opacity = float(item.alpha) / 255;
    // At least one whole pixel, or the second drawing would hardly show in small text: at 20
    // pixels the proportion gives 0.6 and becomes 1, at 50 it gives 1.5.
    const float emboldening = std::max(1.0f, page::kEmboldening * P);
    const uint8_t r = uint8_t(item.colour >> 16), g = uint8_t(item.colour >> 8), b = uint8_t(item.colour);
    const bool opaque = item.alpha == 255;
    Bitmap& bitmap = *canvas.bitmap;

    auto drawGlyph = [&](uint32_t codePoint, float X) {
        // Splits the pen into a whole column and a fraction that the glyph is rendered with: 10.3
        // gives 10 and 0.3. Floor keeps the fraction from going negative left of the page, so
        // -0.25 gives -1 and 0.75.
        const float q = std::floor(X);
        const GlyphBitmap& glyph = fonts.RenderGlyph(item.font, codePoint, P, X - q);
        if (glyph.width == 0)
            return;
        const double left = double(q) + glyph.xOffset;
        const int top = row + glyph.yOffset;
        // The glyph's rows and columns that lie inside the clip.
        const int i0 = std::max(0, canvas.y0 - top), i1 = std::min(glyph.height, canvas.y1 - top);
        // Clamped as doubles before the conversion, because a long text can carry the pen far
        // beyond the page. A glyph 10 pixels wide at left -3 with the clip starting at 0 gets j0 =
        // 3, so the first pixel addressed is column 0.
        const int j0 = int(std::clamp(double(canvas.x0) - left, 0.0, double(glyph.width)));
        const int j1 = int(std::clamp(double(canvas.x1) - left, 0.0, double(glyph.width)));
        if (j0 >= j1)
            return; // wholly left or right of the clip: no column to address
        for (int i = i0; i < i1; i++) {
            const uint8_t* coverage = glyph.coverage.data() + size_t(i) * size_t(glyph.width);
            uint8_t* p = bitmap.pixels.data() + (size_t(top + i) * size_t(bitmap.width) + size_t(left + j0)) * 3;
            for (int j = j0; j < j1; j++, p += 3) {
                const uint8_t v = coverage[j];
                if (v == 0)
                    continue;
                if (v == 255 && opaque) {
                    p[0] = r;
                    p[1] = g;
                    p[2] = b;
                    continue;
                }
                // Moves each component from the page's colour towards the item's by coverage times
                // opacity. The added half rounds to nearest: black at c = 0.5 over white gives
                // 127.5 + 0.5 = 128.
                const float c = opacity * float(v) / 255;
                p[0] = uint8_t(int(float(r - p[0]) * c + float(p[0]) + 0.5f));
                p[1] = uint8_t(int(float(g - p[1]) * c + float(p[1]) + 0.5f));
                p[2] = uint8_t(int(float(b - p[2]) * c + float(p[2]) + 0.5f));
            }
        }
    };

    float X = item.x * scale;
    const std::string& text = item.text;
    for (size_t at = 0; at < text.size();) {
        const uint32_t codePoint = NextCodePoint(text, at);
        drawGlyph(codePoint, X);
        if (bold)
            drawGlyph(codePoint, X + emboldening);
        // Glyphs without pixels, such as spaces, still advance the pen. The second drawing for
        // bold adds nothing to the advance. After the loop X is the text's right end, which the
        // decorations below rely on.
        X += P * fonts.Advance(item.font, codePoint);
    }

    // Bit 1 is the underline and bit 2 the strike-through; both may be set. The lines run from the
    // item's x to the final pen position, not to its w. At 20 pixels they are 1.4 thick, centred
    // 2.2 below and 5.2 above the unrounded baseline.
    if (item.decoration & 3) {
        const float half = std::max(1.0f, page::kDecorationThickness * P) * 0.5f;
        const float x0 = item.x * scale;
        const float under = baseline + page::kUnderlineDrop * P, strike = baseline - page::kStrikeRise * P;
        if (item.decoration & 1)
            FillRect(canvas, x0, under - half, X, under + half, item.colour, opacity);
        if (item.decoration & 2)
            FillRect(canvas, x0, strike - half, X, strike + half, item.colour, opacity);
    }
}

namespace {

void DrawItem(Canvas& canvas, const page::Item& item, float s, FontLibrary& fonts, const ImageSource* pictures)
{
    const float opacity = float(item.alpha) / 255;
    switch (item.kind) {
    case page::kRect: {
        const float X0 = item.x * s, Y0 = item.y * s, X1 = (item.x + item.w) * s, Y1 = (item.y + item.h) * s;
        if (item.lineWidth > 0) {
            // Four bands centred on the edges; the top and bottom ones cover the corners.
            const float h = item.lineWidth * s / 2;
            FillRect(canvas, X0 - h, Y0 - h, X1 + h, Y0 + h, item.colour, opacity);
            FillRect(canvas, X0 - h, Y1 - h, X1 + h, Y1 + h, item.colour, opacity);
            // The side bands stop where the top and bottom ones begin, so a translucent outline
            // isn't blended twice at the corners.
            FillRect(canvas, X0 - h, Y0 + h, X0 + h, Y1 - h, item.colour, opacity);
            FillRect(canvas, X1 - h, Y0 + h, X1 + h, Y1 - h, item.colour, opacity);
        } else {
            FillRect(canvas, X0, Y0, X1, Y1, item.colour, opacity);
        }
        break;
    }
    case page::kCircle:
        // The outline straddles the radius w: with w 10 and lineWidth 4 the radii passed are 12
        // and 8, before scaling. A filled circle passes -1 as the inner one.
        if (item.lineWidth > 0)
            DrawCircle(canvas, item.x * s, item.y * s, (item.w + item.lineWidth / 2) * s,
                       (item.w - item.lineWidth / 2) * s, item.colour, opacity, item.half);
        else
            DrawCircle(canvas, item.x * s, item.y * s, item.w * s, -1, item.colour, opacity, item.half);
        break;
    case page::kLine:
        DrawLine(canvas, item.x * s, item.y * s, item.w * s, item.h * s, std::max(1.0f, item.lineWidth * s),
                 item.colour, opacity);
        break;
    case page::kText:
        DrawText(canvas, item, s, fonts);
        break;
    case page::kPicture:
        if (pictures)
            if (const Image* image = pictures->ImageByName(item.text))
                DrawImage(canvas, *image, item.x * s, item.y * s, item.w * s, item.h * s, opacity);
        break;
    default:
        break;
    }
}

} // namespace

bool DrawPage(const page::Document& document, const page::Page& page, float scale, FontLibrary& fonts,
              const ImageSource* pictures, Bitmap& out)
{
    int width = 0, height = 0;
    if (!PageBitmapSize(document, page, scale, width, height)) {
        out = Bitmap{};
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height) * 3, 255); // a bitmap drawn into before keeps its memory

    Canvas canvas{&out, 0, 0, width, height};
    bool first = true;
    int32_t region = -1;
    for (const page::Item& item : page.items) {
        if (first || item.region != region) {
            // A region's items never paint outside its band of rows.
            first = false;
            region = item.region;
            // Reset to the whole page first, so that an item whose region is negative or out of
            // range isn't cut by the previous item's band.
            canvas.y0 = 0;
            canvas.y1 = height;
            if (region >= 0 && size_t(region) < document.regions.size()) {
                double top = 0, bottom = 0;
                page::RegionBand(document.regions[size_t(region)], scale, 0, top, bottom);
                canvas.y0 = int(std::clamp(top, 0.0, double(height)));
                // Clamped from y0 upwards, so a region wholly above or below the page gives an
                // empty band rather than an inverted one.
                canvas.y1 = int(std::clamp(bottom, double(canvas.y0), double(height)));
            }
        }
        DrawItem(canvas, item, scale, fonts, pictures);
    }
    return true;
}

} // namespace qv::render
