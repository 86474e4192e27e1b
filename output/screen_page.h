// A laid-out page drawn on screen into a draw list of the user-interface
// library: the twin of the page rasteriser, reading the same items with the
// same text proportions, in pixels, clipped region by region, with regions
// fading in as they are first shown. And the rulers along a page's edges.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "imgui.h"
#include "output/page_document.h"

namespace qv {
class PageFonts;
}

namespace qv::editor {

// Where picture items find their textures. Keys that depend on the pupil
// ("portrait", "classphoto") are resolved for the pupil whose pages are
// drawn, so whoever draws another pupil's pages gives that pupil's.
class PageTextures {
public:
    virtual ~PageTextures() = default;
    // ImTextureID_Invalid while there is none (not yet arrived, unknown).
    virtual ImTextureID Texture(const std::string& key) = 0;
};

// Draws every item of the page with its top-left corner at origin (pixels)
// and scale pixels per page unit. reveal holds one progress (0 to 1) per
// region in region order; regions past its end draw fully. The caller draws
// the page's background, border and shadow. The clip stack is left as found.
void DrawPageOnScreen(ImDrawList* list, const page::Document& document, const page::Page& page, ImVec2 origin,
                      float scale, const std::vector<float>& reveal, PageFonts& fonts, PageTextures* textures);

struct RulerLook {
    bool horizontal = false; // along the top and bottom edges
    bool vertical = false;   // down the left and right edges
    ImU32 colour = IM_COL32(160, 0, 0, 255);
    ImFont* font = nullptr;  // the labels' font; null: the current one
    float largestLabel = 13; // pixels: the user-interface font size
};

// Millimetre ticks and centimetre numbers over a page already drawn.
void DrawPageRulers(ImDrawList* list, ImVec2 topLeft, ImVec2 bottomRight, float scale, const RulerLook& look);

} // namespace qv::editor
