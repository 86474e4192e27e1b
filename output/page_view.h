// The report page panel's arithmetic, free of the user-interface library:
// the zoom that fits the panel's width, where each page starts, the zoom
// about the pointer, and the fade-in of regions as a pupil's pages appear.
#pragma once
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "output/page_document.h"

namespace qv::editor {

inline constexpr float kMinZoom = 0.25f;
inline constexpr float kMaxZoom = 4.0f;
// Pixels per page unit at zoom 1 and scale 1: a tenth of a millimetre at 96 dpi.
inline constexpr float kPixelsPerUnit = 0.37795275f;
inline constexpr float kPageGap = 80;     // page units between pages
inline constexpr float kSideMargin = 121; // page units kept beside the pages
inline constexpr float kRevealSeconds = 0.35f;
inline constexpr float kRevealStagger = 0.03f;

// Pixels per page unit.
inline float PageScale(float dpi, float zoom) { return dpi * kPixelsPerUnit * zoom; }

// The zoom at which the document and its side margins fill width pixels.
float FitWidthZoom(float width, float documentWidth, float dpi);

// Each page's top below the first page's, pixels at scale; and the total
// height of the pages with the gaps between them.
std::vector<float> PageTops(const page::Document& document, float scale, float& total);

// The scroll position after a zoom from scale to newScale that keeps the
// page point at pointer (pixels from the panel's edge) under it.
float ScrollAfterZoom(float pointer, float scroll, float padding, float scale, float newScale);

// Readies the reveal for a document: a new pupil's regions start hidden
// (animate) and show one after another; a change in the number of regions
// alone shows them all at once.
void StartReveal(std::vector<SectionReveal>& reveal, const page::Document& document, bool newPupil, bool animate);
// One frame of dt seconds; eased gets each region's opacity. True while
// something is still fading in.
bool StepReveal(std::vector<SectionReveal>& reveal, float dt, bool animate, std::vector<float>& eased);

// The status line under the pages.
std::string PageStatusText(int finished, int sections, int pages, bool overflow);

} // namespace qv::editor
