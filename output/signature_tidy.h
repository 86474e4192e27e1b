// Picture operations behind the signature tidying window: cutting a scanned
// page down to the writing, levelling it, mapping its ink, removing specks,
// fitting a crop with the baseline at 5/9 of its height, and making the
// finished picture at 10 pixels a millimetre. All pure: no state, no drawing.
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "output/raster_primitives.h"

namespace qv::tidy {

// x, y, width, height in pixels; all zeros is empty.
using Rect = std::array<float, 4>;

struct Settings {
    float angle = 0.0f;      // degrees, positive turns clockwise on screen
    bool evenShading = true; // paper brightness block by block
    float paper = 0.15f;     // darkness below which a pixel is paper
    float ink = 0.55f;       // darkness at which a pixel is full ink
    int32_t specks = 40;     // marks of at most this many pixels go
    int32_t inkColour = 0;   // 0 blue, 1 black, 2 as scanned
    bool clearPaper = true;
    Rect crop = {0, 0, 0, 0}; // width or height <= 0: fitted to the writing
    float widthMm = 50.0f;
};

inline bool IsEmpty(const Rect& r) { return r[2] <= 0 || r[3] <= 0; }

render::Image ShrinkToSide(const render::Image& picture, int maxSide);
render::Image PrepareScan(const render::Image& picture);
render::Image Rotate(const render::Image& picture, float degrees);
float SampleChannel(const render::Image& picture, float x, float y, int channel);
std::vector<float> InkMap(const render::Image& picture, const Settings& settings);
std::vector<float> PaperLevels(const render::Image& picture, const std::vector<float>& luminance, bool even);
float PaperLevel(const std::vector<float>& luminance, int width, int x0, int y0, int x1, int y1);
Rect InkBounds(const std::vector<float>& ink, int width, int height, float threshold);
Rect AutoCrop(const std::vector<float>& ink, int width, int height);
float AutoLevel(const render::Image& picture, const Settings& settings);
float LevelScore(const std::vector<std::pair<float, float>>& points, float diagonal, float degrees);
render::Image FinalPicture(const render::Image& turned, const std::vector<float>& ink, const Settings& settings);

// The fixed ink colours (blue, black); "as scanned" has none.
std::array<uint8_t, 3> InkColour(int32_t inkColour);

} // namespace qv::tidy
