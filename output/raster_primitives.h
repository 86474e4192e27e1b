// The rasteriser's drawing primitives, in pixels: every shape works out how
// much of each pixel it covers (0 to 1) and blends its colour over the pixel
// by that much, so edges come out smooth. Pixel (x, y) is the square from
// (x, y) to (x + 1, y + 1). Nothing is drawn outside the canvas's clip.
#pragma once
#include <cstdint>
#include <vector>

namespace qv::render {

// 24-bit RGB, rows top down, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width x height x 3: red, green, blue

    // out becomes this turned a quarter turn (output/booklet.cpp).
    void Rotate90(bool clockwise, Bitmap& out) const;
};

// A decoded picture: 8-bit RGBA, rows top down, alpha not premultiplied.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width x height x 4
};

// The target and the clip, half-open: x0 <= x < x1, y0 <= y < y1.
struct Canvas {
    Bitmap* bitmap = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Colours are 0xRRGGBB; coverage and opacity 0 to 1.
void BlendPixel(Canvas& canvas, int x, int y, uint32_t colour, float coverage);
void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, uint32_t colour, float opacity);
// innerRadius below 0 draws a disc; half 0 whole, 1 the left half, 2 the right.
void DrawCircle(Canvas& canvas, float cx, float cy, float radius, float innerRadius, uint32_t colour, float opacity,
                int half);
// Straight lines along an axis are bands with square ends; any other has
// round ends.
void DrawLine(Canvas& canvas, float x0, float y0, float x1, float y1, float width, uint32_t colour, float opacity);
// The picture scaled into the box, bilinearly, its alpha and the box's
// partly covered edge pixels blended in.
void DrawImage(Canvas& canvas, const Image& image, float x, float y, float w, float h, float opacity);

} // namespace qv::render
