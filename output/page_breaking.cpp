// The pages the content needs beyond the layout's own: a subject that doesn't
// fit moves to a new page with its title, a column group moves whole, and a
// long report is split into slices, one a page.
#include "core/text.h"
#include "layout/parts.h"
#include "output/page_builder.h"
#include "school/school_data.h"

namespace qv::page {

namespace {

// Walks the regions from top to bottom, keeping in y how far down the page they reach, and acts
// when one would pass limit, where the bottom margin begins. BreakPages drives it: a column group
// goes whole to Columns, a report that must be cut goes to Split, and otherwise a break is put
// before the candidate and the regions from there are walked again on the new page. The moved mark
// lets a region ask for only one such move; without it, content taller than a page would be sent
// on for ever.
struct Breaker {
    Builder& b;
    float limit;
    float y = 0;
    // Index of the title or Subject start that a break would go before, -1 for none. An insertion
    // at or before it makes it stale, so each break resets it.
    int candidate = -1;
    float candidateY = 0; // where the candidate starts on its page
    // The kind of the region handled last; it means nothing until handled is true.
    int32_t previous = 0;
    bool handled = false;
    bool skip = false;

    Region Inserted(int32_t kind, int32_t box, float height) const
    {
        Region r;
        r.kind = kind;
        r.box = box;
        r.height = height;
        r.automatic = true;
        r.x0 = float(b.style.left);
        r.x1 = float(b.pageWidth - b.style.right);
        return r;
    }

    // Footer, Page gap and Header before at; the index after them.
    int InsertBreak(int at)
    {
        b.InsertRegion(at, Inserted(kFooter, 0, float(b.style.bottom)));
        b.InsertRegion(at + 1, Inserted(kPageGap, 0, 80));
        b.InsertRegion(at + 2, Inserted(kHeader, 0, float(b.style.top)));
        return at + 3;
    }

    void SetCandidate(int d)
    {
        candidate = d;
        candidateY = y;
    }
    // Moving content that already starts at the top of a page would only
    // leave that page empty.
    bool AtPageTop(float at) const { return at <= float(b.style.top) + 1; }

    float Height(int i)
    {
        Region& r = b.regions[size_t(i)];
        if (r.hidden)
            return r.height = 0;
        return IsMeasuredKind(r.kind) ? b.MeasureRegion(i) : (r.height = b.FixedHeight(r, y));
    }

    bool BlankSubject(int start) const;
    // Returns the index the loop goes on from.
    int Columns(int d);
    int Split(int d);
};

// The first report after start decides for the whole subject. It is blank when its trimmed text is
// empty and its part sets no minimum height. A subject without a report doesn't count as blank.
bool Breaker::BlankSubject(int start) const
{
    for (size_t j = size_t(start) + 1; j < b.regions.size() && b.regions[j].kind != kSubjectEnd; j++) {
        const Region& r = b.regions[j];
        if (r.kind != kReport)
            continue;
        const Section* section = b.SectionOf(r);
        const Part* part = b.PartOf(r);
        return Trim(section ? std::string_view(section->text) : std::string_view()).empty()
            && (!part || part->minHeight == 0);
    }
    return false;
}

// Adds up the heights in each column and moves y by the tallest. From y 2000, columns of 500 and
// 900 end at 2900; over a limit of 2800, the group and any title waiting above it go to a new
// page. The index returned is then just after the inserted header, so that title and group are
// walked again.
int Breaker::Columns(int d)
{
    const int32_t group = b.regions[size_t(d)].columnGroup;
    std::vector<float> columns;
    int end = d + 1;
    for (; end < int(b.regions.size()); end++) {
        const Region& r = b.regions[size_t(end)];
        if (r.columnGroup != group || r.kind == kColumns)
            break;
        if (r.kind == kEndOfColumns)
            break;
        const size_t column = size_t(r.column < 0 ? 0 : r.column);
        if (columns.size() <= column)
            columns.resize(column + 1, 0.0f);
        columns[column] += Height(end);
    }
    float tallest = 0;
    for (float c : columns)
        tallest = std::max(tallest, c);
    const float bottom = y + tallest;

    const bool before = candidate >= 0 && candidate < d;
    if (!b.regions[size_t(d)].moved && bottom > limit && !AtPageTop(before ? candidateY : y)) {
        // Marked before InsertBreak, which shifts the group three places along.
        b.regions[size_t(d)].moved = true;
        const int at = before ? candidate : d;
        InsertBreak(at);
        y = float(b.style.top);
        candidate = -1;
        previous = kHeader;
        handled = true;
        return at + 3;
    }
    y = bottom;
    candidate = -1;
    previous = kEndOfColumns;
    handled = true;
    const bool closed = end < int(b.regions.size()) && b.regions[size_t(end)].kind == kEndOfColumns;
    return closed ? end + 1 : end;
}

// Hides the report and puts slices after it, each starting at the piece where the last one
// stopped. In a box, m is the room its frame takes at each end. With limit 2800, y 2300 and m 20,
// the first slice may be 480 high; with a top margin of 200, the next starts at 220 and may be
// 2560.
int Breaker::Split(int d)
{
    const int32_t box = b.regions[size_t(d)].box;
    const float m = box != 0 ? float(b.style.boxw + b.style.boxm) : 0.0f;
    candidate = -1;
    b.regions[size_t(d)].moved = true;
    b.regions[size_t(d)].hidden = true;
    const Builder::PieceList list = b.Pieces(d);

    uint64_t first = 0;
    bool broke = false;
    int at = d + 1;
    for (;;) {
        // Read afresh each time round, as the insertions below can move the vector's storage. The
        // index d stays right because they all go after it.
        const Region& report = b.regions[size_t(d)];
        Region slice = Inserted(kReportSlice, box, 0);
        slice.part = report.part;
        slice.section = report.section;
        slice.shaded = report.shaded;
        slice.x0 = report.x0;
        slice.x1 = report.x1;
        slice.firstPiece = first;
        slice.maxHeight = float(b.pageHeight - b.style.bottom) - y - m;
        b.InsertRegion(at, slice);
        // InsertRegion gives the slice an empty list; firstPiece and nextPiece count into the
        // report's, so it is set before measuring.
        b.pieces[size_t(at)] = list;
        const float height = b.MeasureRegion(at);
        const int64_t next = b.regions[size_t(at)].nextPiece;
        // -1 means the rest fitted. The first slice may take nothing when little room is left, and
        // the text tries again on a new page; after a break, a slice that gets no further ends the
        // loop, which could otherwise add pages without end.
        if (next == -1 || (broke && next <= int64_t(first))) {
            previous = kReportSlice;
            y += height;
            handled = true;
            return at + 1;
        }
        int after = at + 1;
        if (box != 0)
            b.InsertRegion(after++, Inserted(kSubjectEnd, box, m));
        after = InsertBreak(after);
        if (box != 0)
            b.InsertRegion(after++, Inserted(kSubjectStart, box, m));
        y = float(b.style.top) + m;
        first = uint64_t(next);
        broke = true;
        at = after;
    }
}

} // namespace

void Builder::BreakPages()
{
    Breaker k{*this, float(pageHeight - style.bottom)};
    for (int d = 0; d < int(regions.size());) {
        const int32_t kind = regions[size_t(d)].kind;

        if (input.skipBlankSubjects && kind == kSubjectStart && k.BlankSubject(d))
            k.skip = true;
        if (k.skip)
            regions[size_t(d)].hidden = true;
        if (k.skip && kind == kSubjectEnd)
            k.skip = false; // whichever way the Subject end is handled

        if (kind == kColumns && regions[size_t(d)].columnGroup >= 0) {
            d = k.Columns(d);
            continue;
        }

        const float h = k.Height(d);
        if (kind == kTitle || kind == kSubTitle) {
            if (!(k.handled && k.previous == kSubjectStart))
                k.SetCandidate(d); // a title opening a subject travels with it
        } else if (kind == kSubjectStart) {
            // A title just above the Subject start stays the candidate, so the two move together.
            if (k.handled && k.previous != kTitle)
                k.SetCandidate(d);
        }

        if (kind != kHeader && kind != kFooter && kind != kPageGap && k.y + h > k.limit) {
            Region& region = regions[size_t(d)];
            if (!region.moved && k.candidate >= 0 && k.AtPageTop(k.candidateY))
                region.moved = true; // it has nowhere better to go: as if moved already
            // A report is cut where it stands only with subbreaks set, a tenth of the page in
            // height and 150 left above the limit: for a page of 2970 and a limit of 2820, at
            // least 297 high and starting no lower than 2670. Otherwise it moves first if there is
            // a candidate, and is cut if it still doesn't fit.
            const bool splits = kind == kReport
                && (region.moved
                    || (style.subbreaks && h >= float(pageHeight / 10) && k.y <= k.limit - 150));
            if (splits) {
                d = k.Split(d);
                continue;
            }
            if (!region.moved && k.candidate >= 0) {
                region.moved = true;
                // Three past the break is the candidate's own new index, so it and what follows
                // are measured again on the new page.
                d = k.candidate;
                k.InsertBreak(d);
                k.y = float(style.top);
                k.candidate = -1;
                k.previous = kHeader;
                k.handled = true;
                d += 3;
                continue;
            }
        }

        // A region that could be neither cut nor moved also comes here and runs past the limit;
        // Place records that.
        k.previous = kind;
        k.handled = true;
        k.y = kind == kFooter || kind == kPageGap ? 0 : k.y + h;
        d++;
    }
}

} // namespace qv::page
