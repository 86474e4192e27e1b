/*
 * Cuts styled runs into the pieces that layout places, and carries finished drawables into a draw
 * target. Runs are taken in order: plain and aligned raw text is cut further by SplitWords, while
 * fields, elements and line breaks become one piece each. On the drawing side the shape and
 * picture emitters build an item and hand it to AddItem, the one place where the target's region
 * and offset are applied to items. Text lines go to a separate list and are shifted on their own.
 */
#include "output/text_pieces.h"

namespace qv::page {

// The pieces follow each other without gaps or overlaps, so joined they give the run's text again.
// "a  b" with two spaces becomes "a", " " and " b". Empty text adds nothing.
void SplitWords(const markup::Run& run, bool whole, std::vector<Piece>& out)
{
    const std::string& text = run.text;
    auto add = [&](uint8_t kind, size_t begin, size_t end) {
        Piece piece;
        piece.kind = kind;
        piece.text = std::string(text, begin, end - begin);
        piece.style = run.style;
        piece.colour = run.colour;
        piece.runByte = run.nameOrPronoun ? 1 : 0;
        piece.whole = whole;
        // Cutting offsets count straight on from the run's start, so this holds only where text
        // and source match byte for byte: in a run starting at 40, bytes 3 to 6 map to 43 to 46. A
        // whole run gives every piece its full range instead.
        piece.sourceBegin = whole ? run.sourceBegin : run.sourceBegin + begin;
        piece.sourceEnd = whole ? run.sourceEnd : run.sourceBegin + end;
        out.push_back(std::move(piece));
    };
    for (size_t i = 0; i < text.size();) {
        // Where char is signed, bytes from 0x80 on would be negative and get cut up singly as
        // control bytes.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            add(kTabPiece, i, i + 1);
            i++;
        } else if (c >= 32) {
            // A space or "[" may only begin a word, so a space travels at the
            // front of the word after it.
            size_t j = i + 1;
            while (j < text.size() && static_cast<unsigned char>(text[j]) > 32 && text[j] != '[')
                j++;
            add(kTextPiece, i, j);
            i = j;
        } else {
            // A newline byte inside a run also lands here as text; line break pieces come only
            // from runs marked newline.
            add(kTextPiece, i, i + 1);
            i++;
        }
    }
}

// The order of the tests matters: raw runs also have a nonzero kind, so they must be caught before
// the general element case.
std::vector<Piece> MakePieces(const std::vector<markup::Run>& runs)
{
    std::vector<Piece> pieces;
    pieces.reserve(runs.size() * 4);
    for (const markup::Run& run : runs) {
        if (run.newline) {
            Piece& piece = pieces.emplace_back();
            piece.kind = kLineBreakPiece;
            piece.sourceBegin = run.sourceBegin;
            piece.sourceEnd = run.sourceEnd;
        } else if (run.kind == markup::kRaw) {
            // SplitWords appends, so the alignment must start at this run's first piece and leave
            // earlier ones alone.
            const size_t first = pieces.size();
            SplitWords(run, true, pieces);
            const uint8_t align = run.argument == "c" ? 2 : run.argument == "r" ? 3 : 1;
            for (size_t i = first; i < pieces.size(); i++)
                pieces[i].align = align;
        } else if (run.kind != 0) {
            Piece& piece = pieces.emplace_back();
            piece.kind = kElementPiece;
            piece.element = run.kind;
            piece.argument = run.argument;
            piece.style = run.style;
            piece.colour = run.colour;
            piece.whole = true;
            piece.sourceBegin = run.sourceBegin;
            piece.sourceEnd = run.sourceEnd;
        } else if (run.atomic) {
            // The kind stays text, but inner spaces and tabs don't split it, and even an empty run
            // yields a piece.
            Piece& piece = pieces.emplace_back();
            piece.text = run.text;
            piece.style = run.style;
            piece.colour = run.colour;
            piece.runByte = run.nameOrPronoun ? 1 : 0;
            piece.whole = true;
            piece.sourceBegin = run.sourceBegin;
            piece.sourceEnd = run.sourceEnd;
        } else {
            SplitWords(run, false, pieces);
        }
    }
    return pieces;
}

void AddItem(DrawTarget* target, Item item)
{
    if (!target || !target->items)
        return;
    item.region = target->region;
    item.y += target->yOffset;
    // A line keeps its second end's y in h, so both ends must move; for other kinds h is a size or
    // unused.
    if (item.kind == kLine)
        item.h += target->yOffset;
    target->items->push_back(std::move(item));
}

Item MakeItem(uint8_t kind, float x, float y, float w, float h, uint32_t colour)
{
    Item item;
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    item.colour = colour;
    return item;
}

void AddRect(DrawTarget* target, float x, float y, float w, float h, uint32_t colour, float lineWidth, uint8_t alpha)
{
    if (!target || !target->items)
        return;
    Item item = MakeItem(kRect, x, y, w, h, colour);
    item.lineWidth = lineWidth;
    item.alpha = alpha;
    AddItem(target, std::move(item));
}

void AddCircle(DrawTarget* target, float x, float y, float radius, uint32_t colour, float lineWidth, uint8_t alpha,
               uint8_t half)
{
    if (!target || !target->items)
        return;
    Item item = MakeItem(kCircle, x, y, radius, 0, colour);
    item.lineWidth = lineWidth;
    item.alpha = alpha;
    item.half = half;
    AddItem(target, std::move(item));
}

void AddLine(DrawTarget* target, float x1, float y1, float x2, float y2, uint32_t colour, float width)
{
    if (!target || !target->items)
        return;
    Item item = MakeItem(kLine, x1, y1, x2, y2, colour);
    item.lineWidth = width;
    AddItem(target, std::move(item));
}

void AddPicture(DrawTarget* target, float x, float y, float w, float h, const std::string& name)
{
    if (!target || !target->items)
        return;
    Item item = MakeItem(kPicture, x, y, w, h, 0);
    item.text = name;
    AddItem(target, std::move(item));
}

void AddTextLine(DrawTarget* target, const Piece& piece, float x, float y, float w, float h, const FontRef& font,
                 std::string_view text, bool flagA, bool flagB)
{
    // Only the lines list counts here, so a target may collect lines without items, or items
    // without lines.
    if (!target || !target->lines)
        return;
    TextLine& line = target->lines->emplace_back();
    line.x = x;
    line.y = y + target->yOffset;
    line.w = w;
    line.h = h;
    line.font = font.font;
    line.size = font.size;
    line.text.assign(text);
    line.sourceBegin = piece.sourceBegin;
    line.sourceEnd = piece.sourceEnd;
    line.atomic = piece.whole || piece.kind == kElementPiece;
    line.flagA = flagA;
    line.flagB = flagB;
}

} // namespace qv::page
