// What the text flow draws inline beside words: aligned raw text, symbols,
// pictures, signatures and small grids.
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "editor/markup_substitute.h"
#include "layout/parts.h"
#include "output/page_texts.h"
#include "output/text_flow_state.h"

namespace qv::page {

namespace {

// A small inline grid has at most this many rows and columns: the numbers
// come from report text, and each cell costs items.
constexpr int64_t kMaxGridSide = 100;

std::string Field(std::string_view argument, int n)
{
    return ToLower(Trim(SplitField(argument, n, ',')));
}

// A break can arrive as its own kind of piece or as text that is a bare newline or carriage
// return; both end a line in PlaceAligned.
bool LineEnd(const Piece& piece)
{
    return piece.kind == kLineBreakPiece || piece.text == "\n" || piece.text == "\r";
}

bool HasInk(std::string_view text)
{
    return text.find_first_not_of(' ') != std::string_view::npos;
}

} // namespace

// Places a whole group at once: the run of pieces that share align and sourceBegin. The lines are
// cut first, so that the height is known and a line's width can set its start before drawing
// begins.
bool Flow::PlaceAligned(size_t& index)
{
    const Piece& first = pieces[index];
    size_t end = index + 1;
    while (end < pieces.size() && pieces[end].align == first.align && pieces[end].sourceBegin == first.sourceBegin)
        end++;

    const float start = std::max(left, x);
    const float space = right - start;
    const FontRef font = Font(first.style);
    const float lh = b.LineHeight(font);

    // The group cut into lines of piece indexes; a long word runs over.
    std::vector<std::vector<size_t>> lines(1);
    float width = 0;
    for (size_t k = index; k < end; k++) {
        const Piece& piece = pieces[k];
        if (LineEnd(piece)) {
            lines.emplace_back();
            width = 0;
            continue;
        }
        float w = b.TextWidth(font, piece.text);
        // With room for 100 and 80 used, " word" at 30 would make 110, so it opens a new line, and
        // the space it loses there is left out of width. The test for an empty line lets a word
        // wider than the room stand alone.
        if (!lines.back().empty() && width + w > space) {
            lines.emplace_back();
            width = 0;
            if (!piece.text.empty() && piece.text[0] == ' ')
                w = b.TextWidth(font, std::string_view(piece.text).substr(1));
        }
        lines.back().push_back(k);
        width += w;
    }
    // y is already the bottom of the first line: at 100, three lines of 20 reach 140. If that is
    // past maxHeight, nothing is drawn and the group is left whole for the next slice.
    if (maxHeight > 0 && y + float(lines.size() - 1) * lh > maxHeight) {
        Stop(index, x);
        return false;
    }

    for (size_t n = 0; n < lines.size(); n++) {
        const std::vector<size_t>& line = lines[n];
        // What each piece shows: a piece that begins a line loses its space.
        auto shown = [&](size_t at) {
            std::string_view text = pieces[line[at]].text;
            // The space goes at a wrap but stays after a line break, where it is part of the
            // text's own layout. The width and the drawing both take their text from here, so they
            // agree.
            if (at == 0 && n > 0 && !text.empty() && text[0] == ' ' && !LineEnd(pieces[line[at] - 1]))
                text.remove_prefix(1);
            return text;
        };
        // Trailing blank pieces are left out of the width, or right-aligned and centred text would
        // sit too far left.
        size_t counted = line.size();
        while (counted > 0 && !HasInk(shown(counted - 1)))
            counted--;
        float lineWidth = 0;
        for (size_t at = 0; at < counted; at++)
            lineWidth += b.TextWidth(font, shown(at));
        float px = first.align == 2 ? start + std::trunc((space - lineWidth) / 2)
                 : first.align == 3 ? right - lineWidth
                                    : start;
        const float lineTop = y - lh;
        for (size_t at = 0; at < line.size(); at++) {
            const std::string_view text = shown(at);
            const float w = b.TextWidth(font, text);
            if (HasInk(text))
                b.AddText(target, px, lineTop, font, colour, text);
            AddTextLine(target, pieces[line[at]], px, lineTop, w, lh, font, text, false, false);
            px += w;
        }
        if (n + 1 < lines.size())
            y += lh;
    }
    // Left on the last piece of the group, since FlowText's loop adds one.
    index = end - 1;
    return true;
}

void Flow::PlaceSymbol(const Piece& piece)
{
    const std::string name = Field(piece.argument, 1);
    const std::string given = Trim(SplitField(piece.argument, 2, ','));
    // Numbers out of range fall back: smile 9 becomes smile3, bullet 20 becomes bullet0, and other
    // names get 1 unless given 1 to 4. A bullet without a number takes the style's.
    int64_t n = ParseNumber(given);
    if (name == "smile")
        n = n >= 1 && n <= 5 ? n : 3;
    else if (name == "bullet")
        n = given.empty() ? b.style.bullet : n >= 0 && n <= 15 ? n : 0;
    else
        n = n >= 1 && n <= 4 ? n : 1;
    AddPicture(target, x, LineTop(), L, L, name + std::to_string(n));
    AddTextLine(target, piece, x, LineTop(), L, L, Font(piece.style), {}, false, false);
    x += L;
}

void Flow::PlacePicture(const Piece& piece)
{
    std::string name = "portrait";
    if (piece.element == markup::kPicture) {
        const std::string own = Field(piece.argument, 3);
        name = own.empty() ? "logo" : "image:" + own;
    }
    float w = 0, h = 0;
    if (!b.metrics.PictureSize(name, w, h)) {
        if (piece.element == markup::kPortrait) {
            Record(piece); // an unknown portrait is left out
            return;
        }
        name = b.input.missingPicture;
        if (!b.metrics.PictureSize(name, w, h))
            w = h = 256;
    }
    w = std::round(w);
    h = std::round(h);

    const std::string size = Field(piece.argument, 2);
    if (piece.element == markup::kPicture && !size.empty() && w > 0) {
        float width = 0;
        if (size.back() == '%') {
            // "50%" with 400 left on the line gives 400 / (100 / 50) = 200. The share is of the
            // room from the pen to the right edge, not of the whole line.
            const float p = float(ParseNumber(std::string_view(size).substr(0, size.size() - 1)));
            if (p > 0)
                width = float(int64_t((right - x) / (100 / p)));
        } else {
            width = float(ParseNumber(size));
        }
        if (width > 0) {
            // h goes first, since it needs the old w: 200 by 100 set to 50 wide gives 100 / 4 =
            // 25.
            h = std::round(h / (w / width));
            w = width;
        }
    }
    if (w <= 0 || h <= 0) {
        Record(piece);
        return;
    }
    // Read before y changes, because the picture hangs from the line's present top. With a line of
    // 30 and a picture of 80, the bottom moves down by 50.
    const float lineTop = LineTop();
    y += h - L; // the line's bottom is the picture's
    float ox = 0, oy = 0;
    b.metrics.PictureOffset(name, ox, oy);
    AddPicture(target, x + ox, lineTop + oy, w, h, name);
    AddTextLine(target, piece, x, lineTop, w, h, Font(piece.style), {}, false, false);
    x += w;
}

// The pen and y stay as they are, so a signature takes no room. An argument not listed, an empty
// one included, means the teacher's set of one plain and seven numbered names.
void Flow::PlaceSignature(const Piece& piece)
{
    if (!target || region.shaded)
        return;
    const std::string who = ToLower(Trim(piece.argument));
    std::vector<std::string> names;
    if (who == "head" || who == "headteacher")
        names = {"signature:head"};
    else if (who == "deputy" || who == "deputyhead")
        names = {"signature:deputy"};
    else if (who == "assistant")
        return;
    else {
        names = {"signature:teacher"};
        for (int n = 1; n <= 7; n++)
            names.push_back("signature:teacher:" + std::to_string(n));
    }
    // Side by side, 5/9 above the line's bottom; the text runs under them.
    float sx = x;
    for (const std::string& name : names) {
        float w = 0, h = 0;
        if (!b.metrics.PictureSize(name, w, h) || w <= 0 || h <= 0)
            continue;
        float ox = 0, oy = 0;
        b.metrics.PictureOffset(name, ox, oy);
        // With no offset, a height of 90 and the line's bottom at 200 put the top at 150 and let
        // 40 hang below the line.
        AddPicture(target, sx + ox, y - 5.0f / 9.0f * h + oy, w, h, name);
        sx += w;
    }
}

void Flow::PlaceGrid(const Piece& piece)
{
    const int64_t columns = std::clamp<int64_t>(ParseNumber(Trim(SplitField(piece.argument, 5, ','))), 1,
                                                kMaxGridSide);
    const int64_t rows = std::clamp<int64_t>(ParseNumber(Trim(SplitField(piece.argument, 6, ','))), 1,
                                             kMaxGridSide);
    const std::string cells = Trim(SplitField(piece.argument, 7, ','));
    std::vector<std::string> cell;
    for (size_t start = 0;;) {
        // "a||b" gives "a", an empty cell and "b", so a cell left blank keeps its place in the
        // count.
        const size_t bar = cells.find('|', start);
        cell.push_back(cells.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }

    const FontRef font = b.FontForSlot(kGridTextFont, 0, scaler);
    const uint32_t ink = b.style.fonts[kGridTextFont].colour;
    const float rowHeight = b.LineHeight(font);
    const float width = right - x;
    const float columnWidth = width / float(columns);
    const MarkupContext context = b.ContextOf(region);
    float top = LineTop();
    for (int64_t r = 0; r < rows; r++) {
        AddLine(target, x, top, x + width, top, ink, 2);
        for (int64_t c = 0; c < columns; c++) {
            const float cx = x + float(c) * columnWidth;
            // Cells run row by row: with 3 columns, row 1 and column 2, counted from 0, is cell 5.
            // Surplus cells are ignored and missing ones stay blank.
            const size_t number = size_t(r * columns + c);
            const std::string text = number < cell.size() && target
                ? markup::SubstituteFields(cell[number], context, true) : std::string();
            if (!text.empty())
                b.AddText(target, cx + (columnWidth - b.TextWidth(font, text)) / 2, top, font, ink, text);
            AddLine(target, cx, top, cx, top + rowHeight, ink, 2);
        }
        AddLine(target, x + width, top, x + width, top + rowHeight, ink, 2);
        top += rowHeight;
    }
    AddLine(target, x, top, x + width, top, ink, 2);
    y = top;
}

} // namespace qv::page
