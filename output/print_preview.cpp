/*
 * Works out the preview's layout and pupil stepping as plain functions that keep no state.
 * ArrangePages makes the grid, from which PageX and PageY then place page i, counted from 0 along
 * the rows.
 */
#include "output/print_preview.h"

#include <algorithm>
#include <cstdio>

#include "school/school_data.h"

namespace qv::preview {

PageGrid ArrangePages(float width, float dpi, size_t pages, float pageWidth, float pageHeight)
{
    PageGrid g;
    g.columns = width > 900 * dpi && pages > 1 ? 2 : 1;
    g.gap = 16 * dpi;
    const float columns = float(g.columns);
    // The gaps, one more than the columns, come off first: 1000 pixels at scale 1 with two columns
    // leave 952, so 476 a page.
    g.zoom = pageWidth > 0 ? std::max((width - (columns + 1) * g.gap) / columns / pageWidth, kMinZoom) : kMinZoom;
    g.shownWidth = pageWidth * g.zoom;
    g.shownHeight = pageHeight * g.zoom;
    // Rounded up, so five pages in two columns take three rows.
    const size_t rows = (pages + size_t(g.columns) - 1) / size_t(g.columns);
    g.contentHeight = (g.shownHeight + g.gap) * float(rows) + g.gap;
    return g;
}

float PageX(const PageGrid& grid, size_t i)
{
    return grid.gap + float(i % size_t(grid.columns)) * (grid.shownWidth + grid.gap);
}

float PageY(const PageGrid& grid, size_t i)
{
    return grid.gap + float(i / size_t(grid.columns)) * (grid.shownHeight + grid.gap);
}

std::vector<int> SteppedPupils(const std::vector<int>& chosen, const std::vector<int>& order)
{
    return chosen.size() >= 2 ? chosen : order;
}

int StepPupil(const std::vector<int>& list, int current, int step)
{
    const auto it = std::find(list.begin(), list.end(), current);
    if (it == list.end())
        return -1;
    const int n = int(list.size());
    const int at = int(it - list.begin());
    // Adding n before the second remainder keeps a step back from the first entry positive: with
    // three pupils, -1 becomes 2. An empty list has already returned -1.
    return list[size_t(((at + step) % n + n) % n)];
}

std::string PreviewHeader(const ReportPupil& pupil, size_t pages)
{
    const std::string& called = pupil.knownAs.empty() ? pupil.forename : pupil.knownAs;
    char count[64];
    std::snprintf(count, sizeof count, "  -  %zu page%s", pages, pages == 1 ? "" : "s");
    return called + " " + pupil.surname + count;
}

} // namespace qv::preview
