#include "output/text_flow.h"

#include <array>
#include <cmath>

#include "layout/parts.h"
#include "output/page_builder.h"
#include "output/page_texts.h"

namespace qv::page {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kNameColour = 0x207030;
constexpr float kTabStop = 128;

bool OnlySpaces(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

struct Flow {
    Builder& b;
    Region& region;
    const std::vector<Piece>& pieces;
    float left, right;
    int slot;
    uint32_t colour;
    uint32_t background;
    bool measureOnly;
    float maxHeight;
    DrawTarget* target;

    float scaler = 0;
    float x = 0, y = 0, L = 0;
    bool endFont = false;
    bool highlight = false;

    float LineTop() const { return y - L; }

    // The slot's font for each set of markup styles, until the slot changes.
    std::array<FontRef, 16> fonts{};
    std::array<bool, 16> known{};
    FontRef Font(const Piece& piece)
    {
        const size_t styles = piece.style & 15;
        if (!known[styles]) {
            fonts[styles] = b.FontForSlot(slot, piece.style, scaler);
            known[styles] = true;
        }
        return fonts[styles];
    }
    void SetSlot(int newSlot)
    {
        slot = newSlot;
        known.fill(false);
    }
    bool NoRoomBelow() const { return maxHeight > 0 && y + L > maxHeight; }

    // Where the rest of the line ends, measured from the pen.
    float RestOfLine(size_t from)
    {
        FlowResult rest;
        FlowText(b, rest, region, pieces, from, y, x, right, slot, colour, background, false, true, 0, nullptr);
        return rest.x - x;
    }

    // Places a text piece; false when the flow stops at it.
    bool PlaceText(const Piece& piece, std::string_view text, bool grades, size_t index, FlowResult& result);
};

bool Flow::PlaceText(const Piece& piece, std::string_view text, bool grades, size_t index, FlowResult& result)
{
    const Input& input = b.input;
    const bool readOnlyEditor = input.editor && input.readOnly;
    FontRef font = Font(piece);
    uint32_t ink = piece.colour == 0 ? colour : piece.colour == 1 ? 0 : piece.colour;
    float o = 0;
    if (grades) {
        font = b.FontForSlot(kGradesFont, 0, scaler);
        ink = b.style.fonts[kGradesFont].colour;
        o = (L - b.LineHeight(font)) / 2;
    }
    if (readOnlyEditor && piece.colour != 0)
        ink = Grey(ink);
    if (endFont) {
        ink = b.style.fonts[kReportFont].colour;
        endFont = false;
    }
    if (piece.runByte && highlight && !region.shaded)
        ink = kNameColour;
    else if (region.shaded)
        ink = Darker(background, input.lockMode == 2 ? 50 : 100);

    const Piece* source = &piece;
    Piece moved; // the piece less the space left at a line's end
    for (;;) {
        float w = text.empty() ? 0 : b.TextWidth(font, text);
        bool lineEndSpace = false;
        std::string_view shown = text;
        if (x + w > right) {
            if (measureOnly) {
                result = {y, x, int64_t(index)};
                return false;
            }
            if (!text.empty() && text[0] == ' ') {
                shown = text.substr(0, 1);
                w = right - x + 1;
                lineEndSpace = true;
            } else if (x > left) {
                // A word wider than the whole line is placed all the same.
                if (NoRoomBelow()) {
                    result = {y, left, int64_t(index)};
                    return false;
                }
                x = left;
                y += L;
            }
        }
        if (w != 0) {
            if (target && background != kWhite)
                AddRect(target, x, LineTop() + o, w, L, background, 0, 255);
            if (!lineEndSpace && !OnlySpaces(shown))
                b.AddText(target, x, LineTop() + o, font, ink, shown);
            AddTextLine(target, *source, x, LineTop(), w, L, font, shown, lineEndSpace, false);
            x += w;
        }
        if (!lineEndSpace)
            return true;

        // The space stays at the end of the line; the word starts the next.
        text.remove_prefix(1);
        if (source != &moved) {
            moved = piece;
            source = &moved;
        }
        if (!moved.whole)
            moved.sourceBegin++;
        if (NoRoomBelow()) {
            result = {y, left, int64_t(text.empty() ? index + 1 : index)};
            return false;
        }
        x = left;
        y += L;
        if (text.empty())
            return true;
    }
}

} // namespace

void FlowText(Builder& builder, FlowResult& result, Region& region, const std::vector<Piece>& pieces,
              uint64_t firstPiece, float top, float left, float right, int fontSlot, uint32_t colour,
              uint32_t background, bool normalTop, bool measureOnly, float maxHeight, DrawTarget* target)
{
    Flow f{builder, region, pieces, left, right, fontSlot, colour, background, measureOnly, maxHeight, target};
    const Input& input = builder.input;
    result = FlowResult{};
    f.scaler = builder.SectionScaler(region);
    f.L = builder.LineHeight(builder.FontForSlot(fontSlot, 0, f.scaler));
    f.x = left;
    f.y = top + (normalTop ? f.L : 0);
    f.highlight = input.editor && input.pronouns && (region.kind == kReport || region.kind == kReportSlice);

    auto stop = [&](size_t i, float x) { result = {f.y, x, int64_t(i)}; };
    auto record = [&](const Piece& piece) {
        AddTextLine(target, piece, f.x, f.LineTop(), 0, f.L, f.Font(piece), {}, false, false);
    };

    for (size_t i = size_t(firstPiece); i < pieces.size(); i++) {
        const Piece& piece = pieces[i];
        switch (piece.kind) {
        case kLineBreakPiece:
            if (measureOnly)
                return stop(i, f.x);
            AddTextLine(target, piece, f.x, f.LineTop(), 0, f.L, f.Font(piece), {}, false, true);
            f.x = left;
            if (f.NoRoomBelow())
                return stop(i, f.x);
            f.y += f.L;
            break;

        case kTabPiece: {
            const float width = std::floor((f.x - left) / kTabStop) * kTabStop + kTabStop + left - f.x;
            if (f.x + width > right) {
                if (measureOnly)
                    return stop(i, f.x);
                if (f.NoRoomBelow())
                    return stop(i, left);
                f.x = left;
                f.y += f.L;
            }
            AddTextLine(target, piece, f.x, f.LineTop(), width, f.L, f.Font(piece), "\t", true, false);
            f.x += width;
            break;
        }

        case kElementPiece:
            switch (piece.element) {
            case markup::kAlignRight:
            case markup::kAlignCentre: {
                if (measureOnly)
                    return stop(i, f.x);
                const float width = f.RestOfLine(i + 1);
                if (width > 0)
                    f.x = piece.element == markup::kAlignRight ? right - width
                                                               : left + std::trunc(((right - left) - width) / 2);
                record(piece);
                break;
            }
            case markup::kAlignEnd:
                if (measureOnly)
                    return stop(i, f.x);
                record(piece);
                break;
            case markup::kPageNumber:
            case markup::kPageNumberNext:
                if (!f.PlaceText(piece, builder.PageNumberText(piece, region.page), false, i, result))
                    return;
                break;
            case markup::kFont: {
                int slot = f.slot;
                builder.FontForName(piece.argument, slot, f.colour);
                f.SetSlot(slot);
                if (input.editor && input.readOnly)
                    f.colour = Grey(f.colour);
                const float L = builder.LineHeight(builder.FontForSlot(f.slot, 0, f.scaler));
                f.y = (f.y - f.L) + L; // the line keeps its top
                f.L = L;
                record(piece);
                break;
            }
            case markup::kFontEnd:
                f.endFont = true;
                record(piece);
                break;
            case markup::kGrades:
                if (!f.PlaceText(piece, builder.GradesLine(piece.argument, builder.SectionGrade(region)), true, i,
                                 result))
                    return;
                break;
            default:
                // Symbols, pictures, signatures and inline grids are drawn by
                // their own code; the editor still finds the element.
                record(piece);
                break;
            }
            break;

        default:
            if (!f.PlaceText(piece, piece.text, false, i, result))
                return;
            break;
        }
    }
    result.y = f.y;
    result.x = f.x;
    result.nextPiece = -1;
}

} // namespace qv::page
