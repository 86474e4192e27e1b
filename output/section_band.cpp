// The strip of a page that the multi-pupil view and the section preview show
// for one section.
#include <algorithm>

#include "layout/parts.h"
#include "output/page_document.h"

namespace qv::page {

namespace {

// Group 0 is a real column group; only a negative number means the region is in none.
bool InColumns(const Region& r) { return r.columnGroup >= 0; }

bool Heading(int32_t kind) { return kind == kTitle || kind == kSubjectStart || kind == kSubTitle || kind == kPreText; }

bool Trailer(int32_t kind) { return kind == kSubjectEnd || kind == kPostText || kind == kGrades; }

} // namespace

// Grows a run of region indices outwards from the section's first visible report or grid, then
// measures the strip that run covers on one page. The outputs mean something only when it returns
// true; on false the list is empty and pageIndex is untouched.
bool Document::SectionBand(int section, int& pageIndex, float& top, float& bottom, std::vector<int>& list) const
{
    list.clear();
    const int count = int(regions.size());
    int found = -1;
    for (int i = 0; i < count && found < 0; i++) {
        const Region& r = regions[size_t(i)];
        if ((r.kind == kReport || r.kind == kGrid) && r.section == section && !r.hidden)
            found = i;
    }
    if (found < 0)
        return false;
    const Region& hit = regions[size_t(found)];
    const int32_t onPage = hit.page;
    int first = found, last = found;
    // A column group is taken whole, so the strip for one section also holds its neighbours in
    // those columns on the same page.
    if (InColumns(hit))
        for (int i = 0; i < count; i++) {
            const Region& r = regions[size_t(i)];
            if (r.columnGroup == hit.columnGroup && r.page == onPage) {
                first = std::min(first, i);
                last = std::max(last, i);
            }
        }
    auto fits = [&](int i, bool (*kind)(int32_t)) {
        const Region& r = regions[size_t(i)];
        return kind(r.kind) && r.page == onPage && !InColumns(r);
    };
    // With a title at 3, a pre-text at 4 and the report at 5, first moves from 5 to 3.
    while (first > 0 && fits(first - 1, Heading))
        first--;
    while (last + 1 < count && fits(last + 1, Trailer))
        last++;
    bool any = false;
    for (int i = first; i <= last; i++) {
        const Region& r = regions[size_t(i)];
        // Hidden and flat regions do not stop the walks above; they are only left out of the
        // measured strip and the list.
        if (r.page != onPage || r.hidden || r.height <= 0)
            continue;
        top = any ? std::min(top, r.y) : r.y;
        bottom = any ? std::max(bottom, r.y + r.height) : r.y + r.height;
        any = true;
        list.push_back(i);
    }
    if (!any || !(top < bottom)) {
        list.clear();
        return false;
    }
    pageIndex = onPage;
    return true;
}

} // namespace qv::page
