/*
 * Turns a region's grid text into filled cells, words, pictures and ruled lines, working out the
 * height as it goes. LayOutGrid splits the source twice: once as written, to tell which cells can
 * be clicked, and once with its fields substituted, to draw. ReadSettings supplies the shape and
 * colours, and ReadCell peels the prefixes off one cell at a time. Rows run top to bottom and
 * cells left to right, because the column widths are shared state: a width met in one cell moves
 * the columns after it and holds for later rows.
 */
#include "output/grid_part.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/text.h"
#include "editor/grid_text.h"
#include "editor/markup_substitute.h"
#include "layout/page_style.h"
#include "layout/parts.h"
#include "output/page_builder.h"
#include "output/page_texts.h"
#include "school/school_data.h"

namespace qv::page {

namespace {

std::string WithoutLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n')
            out += c;
    return out;
}

struct GridSettings {
    int64_t style = 0;
    int columns = 1;
    int rows = 1;
    float outerGap = 0;
    float innerGap = 0;
    float lineWidth = 3;
    uint32_t lineColour = 0x000000;
    uint32_t headings = 0xEEEEEE;
    uint32_t cells = 0xFFFFFF;
    bool fitPictures = false;
};

// Fields 1 to 10, in order. An empty field takes its fallback, and for the trimmed fields one of
// spaces alone counts as empty too.
GridSettings ReadSettings(std::string_view text)
{
    GridSettings s;
    auto field = [&](int n, bool trim) {
        std::string f = SplitField(text, n, ',');
        return trim ? Trim(f) : f;
    };
    auto number = [&](int n, bool trim, int64_t fallback) {
        const std::string f = field(n, trim);
        return f.empty() ? fallback : ParseNumber(f);
    };
    s.style = number(1, true, 0);
    // At least one column, as the widths are found by dividing by this count; the upper bound of
    // 30 also limits the loops over cells.
    s.columns = int(std::clamp<int64_t>(number(2, true, 1), 1, 30));
    s.rows = int(std::clamp<int64_t>(number(3, true, 1), 1, 30));
    s.outerGap = float(number(4, true, 0));
    s.innerGap = float(number(5, true, 0));
    s.lineWidth = float(number(6, false, 3));
    s.lineColour = GridColourField(text, 7, 0x000000);
    s.headings = GridColourField(text, 8, 0xEEEEEE);
    s.cells = GridColourField(text, 9, 0xFFFFFF);
    s.fitPictures = number(10, false, 0) != 0;
    return s;
}

// Rows and columns count from 1 here. Styles above 4 make each cell a heading; 4 and negative
// values make none.
bool IsHeading(int64_t style, int row, int column)
{
    switch (style) {
    case 0: return false;
    case 1: return row == 1;
    case 2: return column == 1;
    case 3: return row == 1 || column == 1;
    default: return style > 4;
    }
}

struct CellFont {
    FontRef font;
    float lineHeight = 0;
    uint32_t colour = 0;
};

CellFont MakeCellFont(Builder& builder, const StyleFont& slot)
{
    CellFont f;
    f.font.font = builder.metrics.FontId(slot.family, slot.bold, slot.italic);
    f.font.size = slot.size * 4;
    // Decoration is a bit set: 1 underlines, 2 strikes through, 3 does both.
    f.font.decoration = uint8_t((slot.underline ? 1 : 0) | (slot.strike ? 2 : 0));
    f.lineHeight = builder.metrics.LineHeight(f.font.font) * f.font.size;
    f.colour = slot.colour;
    return f;
}

// What a cell shows once its prefix, alignment and kind are read.
struct CellLook {
    char align = 0;
    std::string text;
    bool hasBackground = false;
    uint32_t background = 0;
    int symbol = 0;    // 1 to 13
    bool blank = false; // a "!" of no known symbol: nothing at all
};

// The cell's text after "!": spaces trimmed, a whole number.
int SymbolNumber(std::string_view text)
{
    // Clamped before it is narrowed to int, so a huge number can't wrap round into the range 1 to
    // 13.
    return int(std::clamp<int64_t>(ParseNumber(Trim(text.substr(1))), -1, 1000));
}

// The prefixes are read in a fixed order: size, alignment, kind, background, symbol. Each step
// removes what it used, so the next looks at the first character again. width is written only when
// hasWidth comes back true; height is 0 when none is given.
CellLook ReadCell(std::string text, const MarkupContext& context, float& width, bool& hasWidth, float& height)
{
    CellLook look;
    hasWidth = false;
    height = 0;
    // "#120,40#Total" gives width 120, height 40 and leaves "Total"; "#,40#" sets the height
    // alone. Without a second "#" the text stays as it is.
    if (text.size() > 1 && text[0] == '#') {
        const size_t second = text.find('#', 1);
        if (second != std::string::npos) {
            const std::string size = text.substr(1, second - 1);
            const size_t comma = size.find(',');
            const std::string w = Trim(size.substr(0, comma));
            const std::string h = comma == std::string::npos ? std::string() : Trim(size.substr(comma + 1));
            if (!w.empty()) {
                hasWidth = true;
                width = float(ParseNumber(w));
            }
            if (!h.empty())
                height = float(ParseNumber(h));
            text.erase(0, second + 1);
        }
    }
    if (!text.empty() && (text[0] == '<' || text[0] == '>')) {
        look.align = text[0];
        text.erase(0, 1);
    }
    // Tested before the "/" of a choice list, since base64 may itself contain "/". The fields
    // inside the decoded words are substituted here, as they were hidden from the pass over the
    // whole source.
    if (!text.empty() && text[0] == '$') {
        std::string words;
        Base64Decode(std::string_view(text).substr(1), words); // what decoded before a fault stands
        text = markup::SubstituteFields(words, context, true);
    } else if (text.find('/') != std::string::npos) {
        // The first item marked "=" is shown: "red/=blue/green" gives "blue". A list with no
        // marked item shows nothing.
        std::string chosen;
        for (const std::string& item : grid::SplitAt(text, '/')) {
            const std::string trimmed = Trim(item);
            if (!trimmed.empty() && trimmed[0] == '=') {
                chosen = Trim(std::string_view(trimmed).substr(1));
                break;
            }
        }
        text = chosen;
    } else if (!text.empty() && text[0] == '=') {
        text.erase(0, 1);
    } else if (!text.empty() && text[0] == '~') {
        text.clear();
    }
    // One hexadecimal digit for each of red, green and blue, widened to d * 16 + 15: "^F80" gives
    // 0xFF8F0F. "^000" is made true black, which the widening would turn into 0x0F0F0F.
    if (text.size() >= 4 && text[0] == '^') {
        const int r = HexDigitValue(text[1]), g = HexDigitValue(text[2]), b = HexDigitValue(text[3]);
        if (r >= 0 && g >= 0 && b >= 0) {
            look.hasBackground = true;
            look.background = r == 0 && g == 0 && b == 0
                ? 0
                : (uint32_t(r * 16 + 15) << 16) | (uint32_t(g * 16 + 15) << 8) | uint32_t(b * 16 + 15);
            text.erase(0, 4);
        }
    }
    if (!text.empty() && text[0] == '!') {
        const int n = SymbolNumber(text);
        if (n >= 1 && n <= 13)
            look.symbol = n;
        else
            look.blank = true;
    }
    look.text = std::move(text);
    return look;
}

std::string SymbolPicture(int n)
{
    // 1 to 5 are smiles, 6 to 9 become tick1 to tick4 and 10 to 13 become cross1 to cross4.
    if (n <= 5)
        return "smile" + std::to_string(n);
    if (n <= 9)
        return "tick" + std::to_string(n - 5);
    return "cross" + std::to_string(n - 9);
}

// The settings may ask for more rows or columns than the text holds; those cells read as empty.
// The static string keeps the returned reference valid.
const std::string& CellOf(const std::vector<std::vector<std::string>>& rows, int r, int c)
{
    static const std::string kEmpty;
    if (size_t(r) >= rows.size() || size_t(c) >= rows[size_t(r)].size())
        return kEmpty;
    return rows[size_t(r)][size_t(c)];
}

} // namespace

uint32_t GridColourField(std::string_view settings, int n, uint32_t fallback)
{
    const std::string field = SplitField(settings, n, ',');
    if (field.empty())
        return fallback;
    // Reading stops at the first character that isn't a digit. "FF8000" is read as 0xFF8000 and
    // comes back as 0x0080FF.
    uint32_t value = 0;
    for (char c : field) {
        const int d = HexDigitValue(c);
        if (d < 0)
            break;
        value = (value << 4) | uint32_t(d);
    }
    // Stored blue first: swap the outer bytes to give 0xRRGGBB.
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

float LayOutGrid(Builder& builder, int index, float left, float right, DrawTarget* target)
{
    const Part* part = builder.PartOf(builder.regions[size_t(index)]);
    if (!part)
        return 0;
    const Region& region0 = builder.regions[size_t(index)];
    const Section* section = builder.SectionOf(region0);
    // The section's own text wins unless it is blank; the settings below come from the part in
    // either case.
    const std::string source =
        WithoutLf(section && !Trim(section->text).empty() ? std::string_view(section->text) : std::string_view(part->text));
    const MarkupContext context = builder.ContextOf(region0);
    const std::vector<std::vector<std::string>> raw = grid::SplitRows(source);
    const std::vector<std::vector<std::string>> shown =
        grid::SplitRows(markup::SubstituteFields(source, context, true));

    // A pass without a target leaves the recorded boxes alone. A recording pass clears them first,
    // so laying out again doesn't add them twice.
    const bool boxes = target && (builder.input.editor || builder.input.hitAreas) && !region0.shaded;
    if (boxes)
        builder.regions[size_t(index)].cells.clear();

    const GridSettings s = ReadSettings(part->text2);
    const float W = right - left;
    const CellFont heading = MakeCellFont(builder, builder.style.fonts[kGridHeadingFont]);
    const CellFont cell = MakeCellFont(builder, builder.style.fonts[kGridTextFont]);
    const float Hc = cell.lineHeight;
    const float gap = s.innerGap;

    // Even shares to start with. The vector lives outside the row loop, so a width set in one row
    // carries on into the rows below.
    std::vector<float> widths(size_t(s.columns), W / float(s.columns));
    auto sumWidths = [&](int upTo) {
        float sum = 0;
        for (int i = 0; i < upTo; i++)
            sum += widths[size_t(i)];
        return sum;
    };

    float rowTop = s.outerGap;
    float previousX = 0;
    bool laidOut = false;
    if (s.style != 4) {
        for (int r = 1; r <= s.rows; r++) {
            laidOut = true;
            float h = 0, X = 0;
            Region& region = builder.regions[size_t(index)];
            // Where this row's boxes begin. Their height is known only once the row is done, and
            // is filled in from here.
            const size_t firstBox = region.cells.size();
            for (int c = 1; c <= s.columns; c++) {
                const std::string& rawCell = CellOf(raw, r - 1, c - 1);
                if (boxes) {
                    const grid::CellKind kind = grid::ParseCell(rawCell).Kind();
                    // Recorded with no size yet. The box adds region.y to its top, while the
                    // drawing calls take rowTop alone.
                    if (kind != grid::Fixed)
                        region.cells.push_back({left + X, region.y + rowTop, 0, 0, r - 1, c - 1, int32_t(kind)});
                }
                const bool head = IsHeading(s.style, r, c);
                const CellFont& font = head ? heading : cell;
                float width = 0, height = 0;
                bool hasWidth = false;
                const CellLook look = ReadCell(CellOf(shown, r - 1, c - 1), context, width, hasWidth, height);
                if (hasWidth) {
                    widths[size_t(c - 1)] = width;
                    // A width shares what is left among the later columns: with W 600 and three
                    // columns, 100 in the first leaves 250 for each of the others. A width of 0
                    // gives this column an equal share with those after it: in the second column,
                    // with 100 used, both get 250.
                    if (c < s.columns) {
                        if (width != 0)
                            for (int k = c; k < s.columns; k++)
                                widths[size_t(k)] = (W - (width + X)) / float(s.columns - c);
                        else
                            for (int k = c - 1; k < s.columns; k++)
                                widths[size_t(k)] = (W - X) / float(s.columns - c + 1);
                    }
                }
                h = std::max(h, height);
                const float Wc = widths[size_t(c - 1)];
                const uint32_t background = look.hasBackground ? look.background : head ? s.headings : s.cells;

                if (look.symbol > 0) {
                    h = std::max(h, Hc);
                    // A fitted picture is as tall as the row so far; otherwise it is one text line
                    // high and centred, so with h 100 and Hc 40 it starts 30 down.
                    const float side = s.fitPictures ? h : Hc;
                    const float v = s.fitPictures ? 0 : (h - Hc) * 0.5f;
                    AddRect(target, left + X, rowTop, Wc + 1, gap + h + gap + 1, background, 0, 255);
                    const float offset = look.align == '<' ? gap : look.align == '>' ? Wc - gap - side : (Wc - side) * 0.5f;
                    AddPicture(target, left + X + offset, rowTop + gap + v, side, side, SymbolPicture(look.symbol));
                } else if (!look.blank) {
                    std::string text = look.text;
                    const auto bars = [](std::string_view t) { return float(std::count(t.begin(), t.end(), '|')); };
                    // "|" breaks lines. Bars at the ends count towards the height but are then cut
                    // from the text, so "|Hi|" reserves three lines and draws one in the middle.
                    h = std::max(h, (1 + bars(text)) * font.lineHeight);
                    const size_t b = text.find_first_not_of('|');
                    text = b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of('|') - b + 1);
                    const float n = 1 + bars(text);
                    AddRect(target, left + X, rowTop, Wc + 1, gap + h + gap + 1, background, 0, 255);
                    float lineTop = rowTop + gap + (h - n * Hc) * 0.5f;
                    // Measuring can skip the words, as the row's height was settled above.
                    if (target)
                        for (const std::string& line : grid::SplitAt(text, '|')) {
                            if (!line.empty()) {
                                const float w = builder.TextWidth(font.font, line);
                                const float offset =
                                    look.align == '<' ? gap : look.align == '>' ? Wc - gap - w : (Wc - w) * 0.5f;
                                builder.AddText(target, left + X + offset, lineTop, font.font, font.colour, line);
                            }
                            // Advanced for an empty line too, so "a||b" keeps its blank line.
                            lineTop += font.lineHeight;
                        }
                }
                // A fixed cell adds no box, so the last one may belong to an earlier column; the
                // check keeps its width from being overwritten.
                if (boxes && region.cells.size() > firstBox) {
                    GridCellBox& last = region.cells.back();
                    if (last.row == r - 1 && last.column == c - 1)
                        last.w = Wc;
                }
                X += Wc;
            }
            const float bottom = rowTop + gap + h + gap;
            Region& done = builder.regions[size_t(index)];
            for (size_t i = firstBox; boxes && i < done.cells.size(); i++)
                done.cells[i].h = gap + h + gap;
            if (target && s.lineWidth > 0) {
                // This line closes the row above as well, so it is as long as the wider of the two
                // rows.
                AddLine(target, left, rowTop, left + std::max(previousX, X), rowTop, s.lineColour, s.lineWidth);
                for (int c = 0; c < s.columns; c++) {
                    const float x = left + sumWidths(c);
                    AddLine(target, x, rowTop, x, bottom, s.lineColour, s.lineWidth);
                }
                // The right-hand edge is held within W, even when the columns given add up to
                // more.
                const float x = left + std::min(sumWidths(s.columns), W);
                AddLine(target, x, rowTop, x, bottom, s.lineColour, s.lineWidth);
            }
            previousX = X;
            rowTop = bottom;
        }
    }
    const float y = rowTop;
    if (target && s.lineWidth > 0) {
        const float regionHeight = builder.regions[size_t(index)].height;
        // Kept one unit inside the region when the rows reach its bottom or pass it. With style 4
        // no row was laid out and the line has no length.
        const float at = y < regionHeight ? y : regionHeight - 1;
        AddLine(target, left, at, left + (laidOut ? std::min(sumWidths(s.columns), W) : 0.0f), at, s.lineColour,
                s.lineWidth);
    }
    // y already includes the upper outer gap. With a gap of 10 and two rows of 44, y is 98 and the
    // result 109.
    return s.outerGap + y + 1;
}

} // namespace qv::page
