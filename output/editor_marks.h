// The report editor's marks on its pages: overflow bands, the marks of
// inserted regions, state bars, badges and the buttons beside reports.
// They are ordinary items of the page, so they draw with it; their
// rectangles go into the region (page coordinates) for the editor's clicks.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/page_document.h"

namespace qv::page {

class Builder;
struct DrawTarget;

// The marks' colours (0xRRGGBB).
inline constexpr uint32_t kOverflowBand = 0xFFDCDC;
inline constexpr uint32_t kAutomaticMark = 0xA02080;
inline constexpr uint32_t kMarkGreen = 0x40A040;
inline constexpr uint32_t kMarkRed = 0xFF8080;
inline constexpr uint32_t kMarkAmber = 0xFFD070;
// The small texts of bars and badges, in Arial at this size.
inline constexpr float kMarkTextSize = 21.328f;
inline constexpr float kBarWidth = 25;

// Drawn first, under the region's own content (editor mode only).
void DrawEditorMarks(Builder& builder, int region, DrawTarget* target);
// The badge and buttons beside a Report or Grid region (editor mode only).
void DrawMarginControls(Builder& builder, int region, DrawTarget* target);

// The bar down a report's or grid's left edge in the colour of its state,
// with the word count written down it.
void DrawStateBar(Builder& builder, int region, DrawTarget* target);
// One character a line, top to bottom, centred on x, inside the band from
// top (relative to the region) height high.
void DrawVerticalText(Builder& builder, DrawTarget* target, float x, float top, float height, std::string_view text);
// Square picture buttons in columns beside the region, left or right of
// the paper; each rectangle is filled in page coordinates.
void PlaceButtons(Builder& builder, int region, DrawTarget* target,
                  const std::vector<std::pair<std::string, Rect*>>& buttons, bool left);

} // namespace qv::page
