// The proportions the printed page and the page on screen share, so that
// both draw a text's decorations and a region's band alike.
#pragma once
#include <cmath>

#include "output/page_document.h"

namespace qv::page {

// Of the text's em size: the underline's distance below the baseline, the
// strike-through's above it, the thickness of both, and how far synthetic
// bold draws the glyphs a second time to the right.
inline constexpr float kUnderlineDrop = 0.11f;
inline constexpr float kStrikeRise = 0.26f;
inline constexpr float kDecorationThickness = 0.07f;
inline constexpr float kEmboldening = 0.03f;

// The rows a region's items may paint at scale, the page's top at pixel
// row origin: whole pixels that take in the region's band.
inline void RegionBand(const Region& region, float scale, double origin, double& top, double& bottom)
{
    top = std::floor(origin + double(region.y) * scale);
    bottom = std::ceil(origin + (double(region.y) + region.height) * scale);
}

} // namespace qv::page
