// Making the regions, their heights, and placing them on their pages.
#include "output/page_builder.h"

#include <algorithm>
#include <cmath>

#include "editor/quick_replace.h"
#include "layout/columns.h"
#include "layout/papers.h"
#include "layout/parts.h"
#include "output/page_texts.h"
#include "school/school_data.h"

namespace qv::page {

namespace {

// Limits the size in both directions and keeps the sign. SaneStyle uses it for header and footer,
// which may be negative, and Margin for the four margins, which may not.
float Length(float value)
{
    return std::clamp(value, -kMaxLength, kMaxLength);
}

int32_t Margin(int32_t value)
{
    return std::clamp<int32_t>(value, 0, int32_t(kMaxLength));
}

// A layout's numbers are outside input: clamp them before anything is sized
// by them.
Style SaneStyle(const Style& style)
{
    Style s = style;
    s.top = Margin(s.top);
    s.bottom = Margin(s.bottom);
    s.left = Margin(s.left);
    s.right = Margin(s.right);
    s.header = int32_t(Length(float(s.header)));
    s.footer = int32_t(Length(float(s.footer)));
    s.boxw = std::clamp<int32_t>(s.boxw, 0, kMaxFrame);
    s.boxm = std::clamp<int32_t>(s.boxm, 0, kMaxFrame);
    s.borderw = std::clamp<int32_t>(s.borderw, 0, kMaxFrame);
    s.borderd = std::clamp<int32_t>(s.borderd, 0, kMaxFrame);
    return s;
}

// Built once for the process, then only read.
const spelling::QuickReplace* SharedQuickReplace()
{
    static const spelling::QuickReplace table;
    return &table;
}

} // namespace

// True for the kinds whose height comes from laying out their content; the others get theirs from
// FixedHeight. Breaker::Height and Place both choose by this, so a kind added here changes the
// page breaks and the final positions together.
bool IsMeasuredKind(int32_t kind)
{
    switch (kind) {
    case kTitle: case kSubTitle: case kReport: case kPreText: case kPostText: case kGrid: case kReportSlice:
    case kGrades:
        return true;
    default:
        return false;
    }
}

int FontSlotForKind(int32_t kind)
{
    switch (kind) {
    case kTitle: return kTitleFont;
    case kHeader: return kHeaderFont;
    case kFooter: return kFooterFont;
    case kSubTitle: return kSubtitleFont;
    // A slice shares the report's slot, so cut text keeps the font it had whole.
    case kReport: case kReportSlice: return kReportFont;
    case kPreText: return kPreFont;
    case kPostText: return kPostFont;
    case kCustomSurface: return kCustomFont;
    case kGrid: return kGridTextFont;
    default: return kCommandFont;
    }
}

Builder::Builder(const Input& in, const Style& effective, Metrics& m)
    : style_(SaneStyle(effective)), input(in), style(style_), metrics(m), quickReplace(SharedQuickReplace())
{
    const Paper& paper = FindPaper(style.paper);
    // Landscape swaps the sides: a paper of 2100 by 2970 becomes a page 2970 wide and 2100 high.
    pageWidth = input.landscape ? paper.height : paper.width;
    pageHeight = input.landscape ? paper.width : paper.height;
    for (auto& slot : fontIds_)
        slot.fill(-2);
}

// Null when there are no parts or the region's index is outside them, so callers check before
// using it.
const Part* Builder::PartOf(const Region& region) const
{
    if (!input.parts || region.part < 0 || size_t(region.part) >= input.parts->size())
        return nullptr;
    return &(*input.parts)[size_t(region.part)];
}

const Section* Builder::SectionOf(const Region& region) const
{
    if (!input.sections || region.section < 0 || size_t(region.section) >= input.sections->size())
        return nullptr;
    return &(*input.sections)[size_t(region.section)];
}

float Builder::SectionScaler(const Region& region) const
{
    // The editor writes sizes from -100 to 100; a stored text outside that
    // is not the editor's and must not turn the text upside down.
    const Section* section = SectionOf(region);
    return section ? float(std::clamp<int64_t>(ParseNumber(section->scaler), -kMaxScaler, kMaxScaler)) : 0.0f;
}

MarkupContext Builder::ContextOf(const Region& region) const
{
    return input.ContextFor(region.section);
}

// regions, pieces and measured_ run in parallel by index, so a region must be added to all three
// at once. Every later index moves up by one, and references into regions held from before the
// call can no longer be used.
void Builder::InsertRegion(int index, Region region)
{
    index = std::clamp(index, 0, int(regions.size()));
    regions.insert(regions.begin() + index, std::move(region));
    pieces.insert(pieces.begin() + index, PieceList());
    measured_.insert(measured_.begin() + index, Measured());
}

// The order of the steps matters: breaking adds footers and headers, and Place then numbers the
// pages by counting footers. Only after that are the regions grouped by page and laid out a last
// time, now with a target that collects the page's items.
void Builder::Build(Document& out)
{
    out = Document{};
    out.width = float(pageWidth);
    out.height = float(pageHeight);
    MakeRegions();
    if (input.breakPages)
        BreakPages();
    Place(out);

    for (int i = 0; i < int(regions.size()); i++) {
        const Region& region = regions[size_t(i)];
        // Place numbers a gap with the page after its footer, so a gap at the very end would add
        // an empty page here.
        if (region.kind == kPageGap)
            continue;
        while (int(out.pages.size()) <= region.page) {
            Page& page = out.pages.emplace_back();
            page.index = int32_t(out.pages.size() - 1);
        }
        Page& page = out.pages[size_t(region.page)];
        page.regions.push_back(i);
        page.height = std::max(page.height, region.y + region.height);
    }

    for (Page& page : out.pages) {
        page.height = std::max(page.height, float(pageHeight));
        // Roughly an item a piece: grown once rather than word by word.
        size_t expected = 0;
        for (int32_t index : page.regions)
            expected += 8 + (pieces[size_t(index)] ? pieces[size_t(index)]->size() : 0);
        page.items.reserve(expected);
        for (int32_t index : page.regions) {
            Region& region = regions[size_t(index)];
            // A report that was split is hidden, so its slices are drawn and it isn't.
            if (region.hidden || region.height <= 0)
                continue;
            const bool keepsLines = region.kind == kReport || region.kind == kReportSlice
                || (input.hitAreas && (region.kind == kPreText || region.kind == kPostText));
            DrawTarget target{&page.items, keepsLines ? &region.lines : nullptr, index, region.y};
            region.hitAreas.clear();
            region.choiceAreas.clear();
            region.lines.clear();
            if (keepsLines && pieces[size_t(index)])
                region.lines.reserve(pieces[size_t(index)]->size() + 4);
            LayOutRegion(index, &target);
            Region& drawn = regions[size_t(index)];
            // Adding y turns a distance from the region's top into a place on the page, so it must
            // happen once for each layout.
            drawn.textTop += drawn.y;
            if (drawn.stateBar[3] > 0)
                drawn.stateBar[1] = drawn.y + 2;
        }
    }
    // The regions leave the builder here; another Build starts by making new ones.
    out.regions = std::move(regions);
}

// Makes one region for each part, in the same order, and needs input.parts to be set. Reports and
// grids take section numbers as they come: for title, report, grid, report the sections are 0, 1
// and 2, so the input's sections must be in that order too.
void Builder::MakeRegions()
{
    const std::vector<Part>& parts = *input.parts;
    std::vector<bool> locked(parts.size(), false);
    if (input.lockMode != 0 && input.lockedSubjects)
        locked = layout::LockedParts(parts, *input.lockedSubjects);

    regions.clear();
    regions.reserve(parts.size() + 16);
    int32_t sections = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        Region& region = regions.emplace_back();
        region.kind = parts[i].kind;
        region.part = int32_t(i);
        region.box = parts[i].box;
        region.shaded = locked[i];
        region.x0 = float(style.left);
        region.x1 = float(pageWidth - style.right);
        if (region.kind == kReport || region.kind == kGrid)
            region.section = sections++;
    }
    pieces.assign(regions.size(), PieceList());
    measured_.assign(regions.size(), Measured());

    // Column groups.
    std::vector<std::pair<float, float>> spans;
    std::vector<int> members;
    int32_t counter = 0;
    int32_t open = -1;
    int32_t current = 0;
    // Ends the open group, if there is one, and marks the members in the last of its spans. When a
    // group has three spans but content in only two, no member gets lastColumn.
    auto close = [&] {
        if (open < 0)
            return;
        for (int m : members)
            if (regions[size_t(m)].column == int32_t(spans.size()) - 1)
                regions[size_t(m)].lastColumn = true;
        members.clear();
        open = -1;
    };
    for (int i = 0; i < int(regions.size()); i++) {
        Region& region = regions[size_t(i)];
        if (region.kind == kColumns) {
            close();
            const Part* part = PartOf(region);
            const float gap = part ? std::clamp(float(part->height), 0.0f, kMaxLength) : 80.0f;
            spans = layout::ColumnSpans(part ? std::string_view(part->text) : std::string_view(), float(style.left),
                                        float(pageWidth - style.right), gap);
            region.columnGroup = counter;
            open = counter++;
            current = 0;
            continue;
        }
        if (open < 0)
            continue;
        switch (region.kind) {
        // These belong to the page, not to a column, so they end the group and stay outside it.
        case kHeader:
        case kFooter:
        case kPageGap:
            close();
            break;
        case kNextColumn:
            region.columnGroup = open;
            // Further Next columns stay in the last span, which keeps the index into spans in
            // range: with two spans, a second Next column gives min(2, 1) = 1.
            current = std::min(current + 1, int32_t(spans.size()) - 1);
            region.column = current;
            break;
        case kEndOfColumns:
            region.columnGroup = open;
            close();
            break;
        default:
            region.columnGroup = open;
            region.column = current;
            region.x0 = spans[size_t(current)].first;
            region.x1 = spans[size_t(current)].second;
            members.push_back(i);
            break;
        }
    }
    close();

    // Word counts; the pieces of the same reading are kept for later.
    for (int i = 0; i < int(regions.size()); i++) {
        Region& region = regions[size_t(i)];
        if (region.kind != kReport)
            continue;
        const Section* section = SectionOf(region);
        if (!section)
            continue;
        pieces[size_t(i)] = ParsePieces(section->text, ContextOf(region), &region.words);
    }
}

// Gathers what can change a region's height between two measurements. The page counts only if the
// text shows a page number; otherwise it stays 0, and a region that lands on another page needn't
// be laid out again.
Builder::Measured Builder::MeasureKey(int index)
{
    const Region& region = regions[size_t(index)];
    Measured key{true, 0, region.x0, region.x1, region.firstPiece, region.maxHeight};
    const bool texts = region.kind != kGrid && region.kind != kGrades;
    if (texts)
        if (PieceList list = Pieces(index))
            for (const Piece& piece : *list)
                if (piece.element == markup::kPageNumber || piece.element == markup::kPageNumberNext) {
                    key.page = regions[size_t(index)].page;
                    break;
                }
    return key;
}

// Lays the region out without a target to find its height, unless its key is the same as last
// time. The remembered height is the region's own field, so code that alters height, as
// CloseColumns does, must not expect a later call to bring back the natural one.
float Builder::MeasureRegion(int index)
{
    Region& region = regions[size_t(index)];
    if (region.hidden) {
        region.height = 0;
        // Without this, a region shown again with an unchanged key would keep the height 0.
        measured_[size_t(index)] = Measured();
        return 0;
    }
    const Measured key = MeasureKey(index);
    if (measured_[size_t(index)] == key)
        return regions[size_t(index)].height;
    float h = LayOutRegion(index, nullptr);
    measured_[size_t(index)] = key;
    Region& r = regions[size_t(index)];
    r.clipped = false;
    // A slice carries its report's part, and that part's minimum height would otherwise stretch
    // every slice. Its bound is its own maxHeight, set by Split.
    if (r.kind == kGrid || r.kind == kReportSlice) {
        r.height = h;
        return h;
    }
    const Part* part = PartOf(r);
    const float minimum = part ? float(part->minHeight) : 0.0f;
    float maximum = part ? float(part->maxHeight) : 0.0f;
    // A title without a maximum in the layout is cut at 200.
    if (maximum == 0 && (r.kind == kTitle || r.kind == kSubTitle))
        maximum = 200;
    // Negative heights count lines of the region's font.
    if (minimum != 0)
        h = std::max(h, std::min(minimum > 0 ? minimum : -minimum * r.lineHeight, kMaxLength));
    // Applied after the minimum, so the maximum wins where they conflict: text of 120 with minimum
    // 300 and maximum 200 ends at 200 and counts as clipped. A maximum of -3 with a line height of
    // 50 allows 150.
    if (maximum != 0) {
        const float limit = std::min(maximum > 0 ? maximum : -maximum * r.lineHeight, kMaxLength);
        if (h > limit) {
            h = limit;
            r.clipped = true;
        }
    }
    r.height = h;
    return h;
}

// Heights that don't depend on text. Only the footer uses y, so for other kinds its value doesn't
// matter.
float Builder::FixedHeight(const Region& region, float y) const
{
    switch (region.kind) {
    case kHeader:
        return float(style.top);
    case kFooter:
        // The footer fills the page down to its end: on a page of 2970 with a bottom margin of
        // 150, content ending at 2500 gives 470. Where content has run past the margin, it still
        // gets 150.
        return std::max(float(style.bottom), float(pageHeight) - y);
    case kSubjectStart:
    case kSubjectEnd:
        // Must equal the m that Split takes off a slice's room, or the frame around a slice would
        // pass the limit.
        return region.automatic ? float(style.boxw + style.boxm) : 50.0f;
    case kBlankLine:
        return 25;
    case kPageGap:
        return 80;
    case kCustomSurface: {
        // A surface the layout gives no height is the front page's size.
        const Part* part = PartOf(region);
        if (part && part->height > 0)
            return std::min(float(part->height), kMaxLength);
        return kSurfaceHeight;
    }
    case kColumns:
    case kNextColumn:
    case kEndOfColumns:
        return 0;
    default:
        return 50;
    }
}

// Finishes a group once all its members have a position: evens out the columns, then tests for
// overflow, which has to wait because growing moves the lower ends. Last, it puts y below the
// deepest column and empties the group for the next one.
void Builder::CloseColumns(ColumnGroup& columns, float& y, float limit, Document& document)
{
    int32_t count = 0;
    for (int m : columns.members)
        count = std::max(count, regions[size_t(m)].column + 1);
    std::vector<float> bottoms(size_t(std::max(count, 0)), 0.0f);
    for (int m : columns.members) {
        const Region& r = regions[size_t(m)];
        if (r.column >= 0)
            bottoms[size_t(r.column)] = std::max(bottoms[size_t(r.column)], r.y + r.height);
    }

    // Short columns grow their last report or surface, so all end together.
    for (int32_t c = 0; c < count; c++) {
        const float difference = columns.deepest - bottoms[size_t(c)];
        if (difference <= 0.5f)
            continue;
        // Members are in index order, so the last match is the lowest one in the column. A column
        // without a report or surface stays short.
        int grow = -1;
        for (int m : columns.members) {
            const Region& r = regions[size_t(m)];
            if (r.column == c && !r.hidden && (r.kind == kReport || r.kind == kCustomSurface))
                grow = m;
        }
        if (grow < 0)
            continue;
        // With the deepest column ending at 900 and this one at 600, a report of 400 grows to 700
        // and whatever stands below it in the column moves down by 300.
        regions[size_t(grow)].height += difference;
        for (int m : columns.members)
            if (m > grow && regions[size_t(m)].column == c)
                regions[size_t(m)].y += difference;
    }

    for (int m : columns.members) {
        Region& r = regions[size_t(m)];
        if (r.y + r.height > limit && r.height > 0) {
            // How far below the region's top the limit falls, or 0 if the region starts beyond it;
            // -1 means it fits. At y 2600 and height 400 with a limit of 2820, this is 220.
            r.overflowY = std::max(limit - r.y, 0.0f);
            document.overflow = true;
        } else {
            r.overflowY = -1;
        }
    }
    columns.members.clear();
    y = columns.deepest;
    columns.open = false;
    columns.group = -1;
}

// Gives each region its page and its y in one pass. Outside columns y moves down region by region;
// inside a group y stands still while the cursor runs down each column and deepest keeps the
// lowest point reached. CloseColumns then carries y on from there.
void Builder::Place(Document& document)
{
    const float limit = float(pageHeight - style.bottom);
    float y = 0;
    int32_t footers = 0;
    ColumnGroup columns;

    for (int i = 0; i < int(regions.size()); i++) {
        // A group may end without an End of columns. It must be closed before this region is
        // placed, because closing sets y, from which a footer takes its height and which a header
        // sets back to 0.
        if (columns.open
            && (regions[size_t(i)].columnGroup != columns.group || regions[size_t(i)].kind == kColumns))
            CloseColumns(columns, y, limit, document);

        const int32_t kind = regions[size_t(i)].kind;
        if (kind == kHeader)
            y = 0;
        // Set before measuring, since MeasureKey reads it: text with a page number measured during
        // breaking is laid out again if its page has changed. A footer still counts to the page it
        // ends.
        regions[size_t(i)].page = footers;
        if (kind == kFooter)
            footers++;

        float height = 0;
        if (!regions[size_t(i)].hidden)
            height = IsMeasuredKind(kind) ? MeasureRegion(i) : FixedHeight(regions[size_t(i)], y);
        Region& region = regions[size_t(i)];
        region.height = region.hidden ? 0 : height;

        if (kind == kColumns && region.columnGroup >= 0) {
            columns.open = true;
            columns.group = region.columnGroup;
            columns.top = columns.cursor = columns.deepest = y;
            region.y = y;
            region.overflowY = -1;
            continue;
        }
        if (!columns.open) {
            region.y = y;
            if (y + region.height > limit && kind != kFooter && kind != kPageGap) {
                region.overflowY = std::max(limit - y, 0.0f);
                // A header, or a region without height, may lie past the limit without marking the
                // document as overflowing.
                if (kind != kHeader && region.height > 0)
                    document.overflow = true;
            } else {
                region.overflowY = -1;
            }
            y += region.height;
            continue;
        }
        if (kind == kEndOfColumns) {
            region.y = columns.deepest;
            region.overflowY = -1;
            CloseColumns(columns, y, limit, document);
            continue;
        }
        // The next column starts level with the first; deepest still remembers how far the earlier
        // ones went.
        if (kind == kNextColumn)
            columns.cursor = columns.top;
        region.y = columns.cursor;
        columns.cursor += region.height;
        columns.deepest = std::max(columns.deepest, columns.cursor);
        columns.members.push_back(i);
    }
    // The last group may run to the end of the regions, where no later region would close it.
    if (columns.open)
        CloseColumns(columns, y, limit, document);
}

} // namespace qv::page
