// Laying one region out: its frame, box and page border, then its content.
#include "output/page_builder.h"

#include <algorithm>

#include "layout/parts.h"
#include "output/custom_surface.h"
#include "output/editor_marks.h"
#include "output/grades_part.h"
#include "output/grid_part.h"
#include "output/page_texts.h"
#include "output/text_flow.h"

namespace qv::page {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kReadOnlyLine = 0x404040;

bool FrameKind(int32_t kind)
{
    return kind == kHeader || kind == kFooter || kind == kPageGap;
}

} // namespace

// Works in coordinates that start at the region's own top. Text edges, font, line height and text
// top are stored on the region in a measuring pass too, while a hidden region returns 0 and keeps
// its old values. The drawing order matters: box fill before box lines and content, shading after
// the content it has to cover.
float Builder::LayOutRegion(int index, DrawTarget* target)
{
    Region& region = regions[size_t(index)];
    if (region.hidden)
        return 0;
    const int32_t kind = region.kind;
    const bool boxed = region.box != 0;
    const bool readOnlyEditor = input.editor && input.readOnly;

    float left = region.x0, right = region.x1;
    if (boxed && !FrameKind(kind)) {
        left += float(style.boxw + style.boxm);
        right -= float(style.boxw + style.boxm);
    }
    // A header 300 high with style.header 120 gives top 180, and a line height of 45 then puts
    // textTop at 135. The footer's offset counts from the bottom margin line: height 250, bottom
    // 250 and footer 80 give 80.
    float top = 0;
    if (kind == kHeader)
        top = region.height - float(style.header);
    else if (kind == kFooter)
        top = region.height - float(style.bottom) + float(style.footer);
    region.textLeft = left;
    region.textRight = right;

    const uint32_t line = readOnlyEditor ? kReadOnlyLine : style.boxc;
    const uint32_t fill = readOnlyEditor ? kWhite : style.boxb;
    uint32_t background = kWhite;

    if (target && input.editor)
        DrawEditorMarks(*this, index, target);

    // Subject starts and ends are left out because their box covers only a band of the region,
    // which DrawBox fills itself.
    if (target && boxed && !FrameKind(kind) && kind != kSubjectStart && kind != kSubjectEnd) {
        AddRect(target, region.x0, 0, region.x1 - region.x0, region.height, fill, 0, 255);
        background = fill;
    }
    if (target)
        DrawPageBorder(region, target);
    if (target && boxed && !FrameKind(kind))
        DrawBox(region, target, line, fill);

    const int slot = FontSlotForKind(kind);
    const StyleFont& slotFont = style.fonts[size_t(slot)];
    const uint32_t colour = readOnlyEditor ? Grey(slotFont.colour) : slotFont.colour;
    const FontRef font = FontForSlot(slot, 0, SectionScaler(region));
    region.font = font.font;
    region.size = font.size;
    region.lineHeight = LineHeight(font);
    region.textTop = kind == kHeader ? top - region.lineHeight : top;

    float used = 0;
    switch (kind) {
    case kCustomSurface:
        DrawCustomSurface(*this, index, target);
        used = regions[size_t(index)].height;
        break;
    case kGrid:
        used = LayOutGrid(*this, index, left, right, target);
        break;
    case kGrades:
        used = LayOutGrades(*this, index, left, right, target);
        break;
    case kPageGap:
        used = region.height;
        break;
    default: {
        static const std::vector<Piece> kNone;
        const bool noText = kind == kSubjectStart || kind == kBlankLine || kind == kSubjectEnd;
        PieceList list = noText ? PieceList() : Pieces(index);
        Region& r = regions[size_t(index)];
        const bool slice = kind == kReportSlice;
        FlowResult result;
        // A slice starts at its firstPiece and is held to maxHeight; nextPiece then records where
        // the flow stopped. Other kinds pass 0 for both.
        FlowText(*this, result, r, list ? *list : kNone, slice ? r.firstPiece : 0, top, left, right, slot, colour,
                 background, kind != kHeader, false, slice ? r.maxHeight : 0, target);
        used = result.y;
        if (slice)
            r.nextPiece = result.nextPiece;
        break;
    }
    }

    // Looked up again by index: the calls above are handed the whole builder, and a reference into
    // regions would dangle if the vector grew.
    Region& done = regions[size_t(index)];
    if (target && done.shaded) {
        // Taking the larger height also covers content that overran the region. Lock mode 2 lays
        // an opaque block over it; otherwise only a grid is veiled, at alpha 150 of 255.
        const float h = std::max(done.height, used);
        if (input.lockMode == 2)
            AddRect(target, done.textLeft, 0, done.textRight - done.textLeft, h, Darker(background, 50), 0, 255);
        else if (kind == kGrid)
            AddRect(target, done.textLeft, 0, done.textRight - done.textLeft, h, background, 0, 150);
    }
    if (target && input.editor && (kind == kReport || kind == kGrid) && !done.automatic)
        DrawMarginControls(*this, index, target);
    return used;
}

// Each region draws its own stretch of the border, and stacked regions join the stretches: a
// header adds the top line, a footer the bottom line, other kinds just the sides, a page gap
// nothing. With pageWidth 2100, borderd 50 and borderw 5, the right side starts at 2045.
void Builder::DrawPageBorder(const Region& region, DrawTarget* target)
{
    if (!((style.border0 && region.page == 0) || (style.border1 && region.page > 0)))
        return;
    const uint32_t colour = input.editor && input.readOnly ? kReadOnlyLine : style.borderc;
    const float d = float(style.borderd), w = float(style.borderw), W = float(pageWidth), h = region.height;
    switch (region.kind) {
    case kHeader:
        AddRect(target, d, d, W - 2 * d, w, colour, 0, 255);
        AddRect(target, d, d, w, h - d, colour, 0, 255);
        AddRect(target, W - d - w, d, w, h - d, colour, 0, 255);
        break;
    case kFooter:
        AddRect(target, d, h - d - w, W - 2 * d, w, colour, 0, 255);
        AddRect(target, d, 0, w, h - d, colour, 0, 255);
        AddRect(target, W - d - w, 0, w, h - d, colour, 0, 255);
        break;
    case kPageGap:
        break;
    default:
        AddRect(target, d, 0, w, h, colour, 0, 255);
        AddRect(target, W - d - w, 0, w, h, colour, 0, 255);
        break;
    }
}

void Builder::DrawBox(const Region& region, DrawTarget* target, uint32_t line, uint32_t fill)
{
    const float w = float(style.boxw), m = float(style.boxm);
    const float x0 = region.x0, x1 = region.x1, h = region.height;
    const int32_t kind = region.kind;

    if (kind == kSubjectStart || kind == kSubjectEnd) {
        // The box's top sits at the bottom of a Subject start; a Subject end
        // is the same turned over, at its top.
        const bool start = kind == kSubjectStart;
        // With height 60, boxw 3 and boxm 20, a start fills 40 to 60 under a line from 37 to 40;
        // an end fills 0 to 20 with its line from 20 to 23.
        const float edge = start ? h : 0;            // where the circles' centres lie
        const float band = start ? h - m : 0;        // the fill between the lines
        const float rule = start ? h - w - m : m;    // the outer line
        if (region.box == 1) {
            AddRect(target, x0 + w, band, x1 - x0 - 2 * w, m, fill, 0, 255);
            AddRect(target, x0, rule, x1 - x0, w, line, 0, 255);
            AddRect(target, x0, band, w, m, line, 0, 255);
            AddRect(target, x1 - w, band, w, m, line, 0, 255);
        } else if (region.box == 2) {
            const float cl = x0 + w + m, cr = x1 - w - m;
            // The centres lie on the region's edge and items are clipped to the region, so a
            // quarter of each circle shows. The filled circle comes second and covers the inside
            // up to the line.
            AddCircle(target, cl, edge, m + w / 2, line, w, 255, 1);
            AddCircle(target, cr, edge, m + w / 2, line, w, 255, 2);
            AddCircle(target, cl, edge, m, fill, 0, 255, 1);
            AddCircle(target, cr, edge, m, fill, 0, 255, 2);
            AddRect(target, cl, band, cr - cl, m, fill, 0, 255);
            AddRect(target, cl, rule, cr - cl, w, line, 0, 255);
        }
        return;
    }
    AddRect(target, x0, 0, w, h, line, 0, 255);
    AddRect(target, x1 - w, 0, w, h, line, 0, 255);
}

} // namespace qv::page
