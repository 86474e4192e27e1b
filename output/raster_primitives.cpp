/*
 * Draws anti-aliased shapes and images into a bitmap of three bytes a pixel, kept inside the
 * canvas's clip. Each shape uses Span to turn its float bounds into a clipped pixel range, works
 * out how much of each pixel it covers, and mixes the colour in by that share times its opacity.
 * Circles, slanted lines and images go through BlendPixel, which checks the clip again; FillRect
 * writes to rows directly and relies on Span alone. Row checks no bounds, so the clip must lie
 * within the bitmap.
 */
#include "output/raster_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::render {

namespace {

// A pixel index range [from, to) of a float span, cut to the clip; far-off
// coordinates are clamped before they become ints.
void Span(double from, double to, int clip0, int clip1, int& first, int& last)
{
    // Rounding outwards takes in partly covered pixels: 2.3 to 4.1 gives 2 to 5, so pixels 2, 3
    // and 4. A span wholly outside the clip ends up empty, with both ends on the same edge.
    first = int(std::clamp(std::floor(from), double(clip0), double(clip1)));
    last = int(std::clamp(std::ceil(to), double(clip0), double(clip1)));
}

inline void Blend(uint8_t* p, uint32_t colour, float c)
{
    const int r = int((colour >> 16) & 0xFF), g = int((colour >> 8) & 0xFF), b = int(colour & 0xFF);
    // c must lie in 0 to 1 for the result to fit a byte. Adding 0.5 makes the cut to int round to
    // nearest: 200 going towards 100 with c 0.25 gives 175.5, stored as 175.
    p[0] = uint8_t(int(float(r - p[0]) * c + float(p[0]) + 0.5f));
    p[1] = uint8_t(int(float(g - p[1]) * c + float(p[1]) + 0.5f));
    p[2] = uint8_t(int(float(b - p[2]) * c + float(p[2]) + 0.5f));
}

inline float Clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

uint8_t* Row(Canvas& canvas, int y)
{
    return canvas.bitmap->pixels.data() + size_t(y) * size_t(canvas.bitmap->width) * 3;
}

} // namespace

void BlendPixel(Canvas& canvas, int x, int y, uint32_t colour, float coverage)
{
    // Written as a negation so that a NaN coverage is turned away too.
    if (!(coverage > 0) || x < canvas.x0 || x >= canvas.x1 || y < canvas.y0 || y >= canvas.y1)
        return;
    Blend(Row(canvas, y) + size_t(x) * 3, colour, std::min(coverage, 1.0f));
}

void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, uint32_t colour, float a)
{
    // Empty and reversed rectangles, and NaN bounds, end here.
    if (!(x0 < x1) || !(y0 < y1) || !(a > 0))
        return;
    int i0, i1, j0, j1;
    Span(y0, y1, canvas.y0, canvas.y1, i0, i1);
    Span(x0, x1, canvas.x0, canvas.x1, j0, j1);
    if (j0 >= j1)
        return;
    // Columns wholly inside the rectangle; boxes fill large areas, so rows
    // of a solid fill are copied from one row made once.
    int inner0, inner1;
    // For x from 2.3 to 6.5 the inner columns are 3 to 5, while columns 2 and 6 are edges covered
    // by 0.7 and 0.5. A rectangle within a single column has its ends crossed here, and the next
    // test makes the inner range empty.
    Span(std::ceil(double(x0)), std::floor(double(x1)), j0, j1, inner0, inner1);
    if (inner1 < inner0)
        inner1 = inner0;
    const uint8_t r = uint8_t(colour >> 16), g = uint8_t(colour >> 8), b = uint8_t(colour);
    std::vector<uint8_t> solid;
    for (int i = i0; i < i1; i++) {
        // The share of this row's height that is covered: 1 in the middle, less at a fractional
        // top or bottom.
        const float v = std::min(float(i + 1), y1) - std::max(float(i), y0);
        uint8_t* row = Row(canvas, i);
        const float rowCoverage = v * a;
        for (int j = j0; j < j1; j++) {
            if (j == inner0 && inner1 > inner0) {
                if (rowCoverage >= 1) {
                    // Made at the first fully covered row and reused, as the inner columns are the
                    // same in every row.
                    if (solid.empty())
                        for (int k = inner0; k < inner1; k++)
                            solid.insert(solid.end(), {r, g, b});
                    std::memcpy(row + size_t(inner0) * 3, solid.data(), solid.size());
                } else if (rowCoverage > 0) {
                    // One coverage across the row; a pixel already of the
                    // colour stays as it is.
                    for (uint8_t* p = row + size_t(inner0) * 3; p < row + size_t(inner1) * 3; p += 3)
                        if (p[0] != r || p[1] != g || p[2] != b)
                            Blend(p, colour, rowCoverage);
                }
                // The inner columns are done in one go; the loop's own step then lands on inner1,
                // the right edge.
                j = inner1 - 1;
                continue;
            }
            const float c = (std::min(float(j + 1), x1) - std::max(float(j), x0)) * rowCoverage;
            if (c > 0)
                Blend(row + size_t(j) * 3, colour, std::min(c, 1.0f));
        }
    }
}

void DrawCircle(Canvas& canvas, float cx, float cy, float r, float inner, uint32_t colour, float a, int half)
{
    if (!(r > 0) || !(a > 0))
        return;
    int i0, i1, j0, j1;
    // The extra pixel leaves room for the soft edge, which reaches half a pixel past the radius.
    Span(double(cy) - r - 1, double(cy) + r + 1, canvas.y0, canvas.y1, i0, i1);
    Span(double(cx) - r - 1, double(cx) + r + 1, canvas.x0, canvas.x1, j0, j1);
    // Pixels wholly outside the circle, or inside its hole, are passed by
    // without a square root.
    const float outside = (r + 0.5f) * (r + 0.5f);
    // Up to an inner radius of 0.5 there is no hole to skip, and -1 can't match a squared
    // distance.
    const float hole = inner > 0.5f ? (inner - 0.5f) * (inner - 0.5f) : -1.0f;
    for (int i = i0; i < i1; i++)
        for (int j = j0; j < j1; j++) {
            const float dx = float(j) + 0.5f - cx, dy = float(i) + 0.5f - cy;
            const float squared = dx * dx + dy * dy;
            if (squared >= outside || squared <= hole)
                continue;
            const float d = std::sqrt(squared);
            // Coverage falls from 1 to 0 over the pixel centred on the edge: with r 5, a centre
            // 4.8 away gets 0.7 and one exactly 5 away gets 0.5. A negative inner leaves the disc
            // filled.
            float c = Clamp01(r - d + 0.5f);
            if (inner >= 0)
                c = std::min(c, Clamp01(d - inner + 0.5f));
            // 1 keeps the part left of cx and 2 the part right of it; any other value draws both.
            // With cx 10.5, column 10 gets half its coverage from either side, so the two halves
            // add up to the whole.
            if (half == 1)
                c *= Clamp01(cx - float(j));
            else if (half == 2)
                c *= Clamp01(float(j) + 1 - cx);
            BlendPixel(canvas, j, i, colour, a * c);
        }
}

void DrawLine(Canvas& canvas, float x0, float y0, float x1, float y1, float width, uint32_t colour, float a)
{
    const float h = width / 2;
    if (!(h > 0))
        return;
    // Level and upright lines become rectangles, with square ends at the end points. A line of no
    // length goes this way too and draws nothing, so the division by lengthSquared below is
    // reached only when both coordinates differ.
    if (y0 == y1) {
        FillRect(canvas, std::min(x0, x1), y0 - h, std::max(x0, x1), y0 + h, colour, a);
        return;
    }
    if (x0 == x1) {
        FillRect(canvas, x0 - h, std::min(y0, y1), x0 + h, std::max(y0, y1), colour, a);
        return;
    }
    int i0, i1, j0, j1;
    Span(double(std::min(y0, y1)) - h - 1, double(std::max(y0, y1)) + h + 1, canvas.y0, canvas.y1, i0, i1);
    Span(double(std::min(x0, x1)) - h - 1, double(std::max(x0, x1)) + h + 1, canvas.x0, canvas.x1, j0, j1);
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    for (int i = i0; i < i1; i++)
        for (int j = j0; j < j1; j++) {
            const float px = float(j) + 0.5f - x0, py = float(i) + 0.5f - y0;
            // How far along the line the point nearest this pixel lies, 0 at the start and 1 at
            // the end. Clamping makes pixels past an end measure to the end point, which rounds
            // the ends of slanted lines.
            const float t = Clamp01((px * dx + py * dy) / lengthSquared);
            const float d = std::hypot(px - t * dx, py - t * dy);
            BlendPixel(canvas, j, i, colour, a * Clamp01(h - d + 0.5f));
        }
}

void DrawImage(Canvas& canvas, const Image& image, float x, float y, float w, float h, float a)
{
    if (image.width < 1 || image.height < 1 || !(w > 0) || !(h > 0) || !(a > 0)
        || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
        return;
    int i0, i1, j0, j1;
    Span(y, double(y) + h, canvas.y0, canvas.y1, i0, i1);
    Span(x, double(x) + w, canvas.x0, canvas.x1, j0, j1);
    const int iw = image.width, ih = image.height;
    auto texel = [&](int column, int row) {
        // Columns and rows outside the image repeat its edge, as the samples below reach one texel
        // past it on each side.
        return image.pixels.data() + (size_t(std::clamp(row, 0, ih - 1)) * size_t(iw)
                                      + size_t(std::clamp(column, 0, iw - 1))) * 4;
    };
    for (int i = i0; i < i1; i++) {
        // Texel centres lie at halves, hence both 0.5s. Two texels stretched over four pixels put
        // the first pixel at -0.25, between the repeated edge and texel 0. At natural size and a
        // whole position the fraction is 0 and texels pass unmixed.
        const float v = (float(i) + 0.5f - y) / h * float(ih) - 0.5f;
        const float fv = std::floor(v);
        const float fy = v - fv;
        const float vertical = Clamp01(std::min(float(i + 1), y + h) - std::max(float(i), y));
        for (int j = j0; j < j1; j++) {
            const float u = (float(j) + 0.5f - x) / w * float(iw) - 0.5f;
            const float fu = std::floor(u);
            const float fx = u - fu;
            const uint8_t* p00 = texel(int(fu), int(fv));
            const uint8_t* p10 = texel(int(fu) + 1, int(fv));
            const uint8_t* p01 = texel(int(fu), int(fv) + 1);
            const uint8_t* p11 = texel(int(fu) + 1, int(fv) + 1);
            float c[4];
            for (int k = 0; k < 4; k++) {
                const float top = float(p00[k]) + (float(p10[k]) - float(p00[k])) * fx;
                const float bottom = float(p01[k]) + (float(p11[k]) - float(p01[k])) * fx;
                c[k] = top + (bottom - top) * fy;
            }
            const uint32_t colour = (uint32_t(c[0] + 0.5f) << 16) | (uint32_t(c[1] + 0.5f) << 8) | uint32_t(c[2] + 0.5f);
            const float horizontal = Clamp01(std::min(float(j + 1), x + w) - std::max(float(j), x));
            // The fourth channel is the image's own opacity. The edge shares soften a fractional
            // position: with x at 10.25, column 10 gets 0.75.
            BlendPixel(canvas, j, i, colour, c[3] / 255 * a * horizontal * vertical);
        }
    }
}

} // namespace qv::render
