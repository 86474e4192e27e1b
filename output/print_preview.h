// The print preview's arithmetic: how its pages are arranged in the space
// the window gives, which pupil its arrows go to, and its header line.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace qv {
struct ReportPupil;
}

namespace qv::preview {

// Pages in one or two columns, scaled to the width; all in pixels.
struct PageGrid {
    int columns = 1;
    float gap = 16;
    float zoom = 1;            // pixels per page unit
    float shownWidth = 0;      // one page on screen
    float shownHeight = 0;
    float contentHeight = 0;   // every row with the gaps
};

inline constexpr float kMinZoom = 0.05f;

// width is the pages area's usable width and dpi the host's DPI scale; two
// columns only past 900 (times the scale) and for more than one page.
PageGrid ArrangePages(float width, float dpi, size_t pages, float pageWidth, float pageHeight);
// Page i's top-left corner from the area's top-left.
float PageX(const PageGrid& grid, size_t i);
float PageY(const PageGrid& grid, size_t i);

// The pupil list the arrows walk: the chosen pupils when two or more are
// chosen, else the whole class in the Pupils list's order.
std::vector<int> SteppedPupils(const std::vector<int>& chosen, const std::vector<int>& order);
// The pupil before (step -1) or after (+1) current in the list, wrapping;
// -1 when current isn't in it.
int StepPupil(const std::vector<int>& list, int current, int step);

// "Amy Able  -  2 pages": the known-as name (else the forename), the surname
// and the page count.
std::string PreviewHeader(const ReportPupil& pupil, size_t pages);

} // namespace qv::preview
