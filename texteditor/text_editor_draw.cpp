// The editor's drawing layers, in the order the render entry calls them: the
// first eight inside the clip of the text area, the rest after it. All of
// them draw from the geometry measured in the same frame, visiting only the
// visible rows where they can.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "imgui.h"
#include "imgui_internal.h"
#include "texteditor/text_editor.h"

namespace qv {

namespace {

// Only the alpha bits decide: 0x00FFFFFF counts as not drawn although its other channels are full.
// The layers use this as a switch, so a palette entry or marker colour with zero alpha turns its
// part off.
bool visible(ImU32 colour) { return (colour & IM_COL32_A_MASK) != 0; }

// a and b are the upper left and lower right screen corners. Empty text returns before the hover
// test, so callers pass their messages unchecked. TextUnformatted does no formatting, so a percent
// sign in a message shows as it is.
void tooltipOver(ImVec2 a, ImVec2 b, const std::string& text)
{
    if (text.empty() || !ImGui::IsMouseHoveringRect(a, b))
        return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    ImGui::EndTooltip();
}

ImVec2 offset(ImVec2 p, float dx, float dy) { return ImVec2(p.x + dx, p.y + dy); }

} // namespace

// Keeps the last pair that still encloses the caret, which for nested pairs is the innermost. With
// pairs at columns 2 to 20, 5 to 10 and 12 to 15 and the caret at 8, the first two match in turn,
// the third ends the loop and the second is returned. The result points into brackets.pairs, so it
// is good only until that vector changes; null means that no pair encloses the caret.
const texteditor::BracketPair* TextEditor::pairAroundCaret() const
{
    const DocPos caret = cursors.main().end;
    const BracketPair* around = nullptr;
    for (const BracketPair& p : brackets.pairs) {
        // Stopping here relies on the pairs being sorted by openPos; in an unsorted list an
        // enclosing pair further on would be missed.
        if (!(p.openPos < caret))
            break;
        // A caret directly before the closer is still inside, while the test above leaves out one
        // directly before the opener.
        if (p.closePos >= caret)
            around = &p;
    }
    return around;
}

void TextEditor::drawCurrentLineBand()
{
    if (!highlightCurrentLine || cursors.anySelection())
        return;
    const Geometry& m = geometry;
    // A set, because two carets on one line would otherwise paint its band twice, and a
    // translucent fill laid twice comes out stronger.
    std::set<size_t> lines;
    for (const Cursor& c : cursors.cursors)
        lines.insert(c.end.line);
    for (size_t l : lines) {
        const Line& line = document.lines[l];
        if (line.hidden())
            continue;
        // The band covers all rows of a wrapped line: firstRow 7 with rowCount 3 fills rows 7 to
        // 9. Visible rows are not tested here, so lines out of view are left to the clip.
        const float y = float(line.firstRow) * m.lineHeight + m.textOrigin.y;
        const ImVec2 a(m.windowPos.x + m.textStart, y);
        const ImVec2 b(m.windowPos.x + m.textRightEdge, y + float(line.rowCount) * m.lineHeight);
        m.drawList->AddRectFilled(a, b, activePalette[22]);
        if (visible(activePalette[23]))
            m.drawList->AddRect(a, b, activePalette[23], 0, 0, 1);
    }
}

void TextEditor::drawMatchingBrackets()
{
    if (!matchBrackets || brackets.pairs.empty())
        return;
    const BracketPair* pair = pairAroundCaret();
    // The list also holds pairs that are not brackets. When one of those is the innermost, nothing
    // is highlighted and no outer bracket pair is looked for.
    if (!pair || !pair->isBracket)
        return;
    const Geometry& m = geometry;
    const float T = m.textOrigin.x + m.textStart;
    for (DocPos p : {pair->openPos, pair->closePos}) {
        if (document.lines[p.line].hidden())
            continue;
        // Each end is placed and tested by itself, since one bracket can be in view while its
        // partner is scrolled away or hidden in a fold.
        auto [r, c] = rows.rowOf(document, p);
        if (r < m.firstVisibleRow || r > m.lastVisibleRow)
            continue;
        const ImVec2 a(T + float(c) * m.glyphWidth, float(r) * m.lineHeight + m.textOrigin.y);
        m.drawList->AddRectFilled(a, offset(a, m.glyphWidth, m.lineHeight), activePalette[14]);
    }
}

// Columns from the text's left edge to a column of a line inside one of its
// sections.
static size_t columnInSection(const TextEditor::Line& line, const TextEditor::LineSection& s, size_t column)
{
    // The section's indent counts as columns in front of its first glyph. Indent 4, start 10 and
    // column 12, with glyph widths 1 and 4, give 4 + 1 + 4 = 9.
    size_t c = size_t(s.indent);
    for (size_t k = size_t(s.start); k < column && k < line.size(); k++)
        c += line.glyphs[k].width;
    return c;
}

void TextEditor::drawSelections()
{
    const Geometry& m = geometry;
    const float T = m.textOrigin.x + m.textStart, g = m.glyphWidth, h = m.lineHeight;
    // Takes columns of the row, not glyph indexes, so the callers below convert first. Wide glyphs
    // such as a TAB would otherwise put the edges in the wrong place.
    auto paint = [&](size_t row, size_t fromColumn, size_t toColumn) {
        if (row < m.firstVisibleRow || row > m.lastVisibleRow)
            return;
        const float y = float(row) * h + m.textOrigin.y;
        m.drawList->AddRectFilled(ImVec2(T + float(fromColumn) * g, y), ImVec2(T + float(toColumn) * g, y + h),
                                  activePalette[12]);
    };
    for (const Cursor& c : cursors.cursors) {
        if (!c.hasSelection())
            continue;
        const DocPos L = c.lower(), U = c.upper();
        for (size_t i = L.line; i <= U.line; i++) {
            const Line& line = document.lines[i];
            if (line.hidden())
                continue;
            const size_t from = i == L.line ? L.column : 0;
            const size_t to = i == U.line ? U.column : line.size();
            if (!line.sections) {
                paint(line.firstRow, rows.rowOf(document, {i, from}).second, rows.rowOf(document, {i, to}).second);
                continue;
            }
            const std::vector<LineSection>& sections = *line.sections;
            for (size_t k = 0; k < sections.size(); k++) {
                const LineSection& s = sections[k];
                if ((i == L.line && s.end <= from) || (i == U.line && s.start >= to))
                    continue;
                // A section the selection enters from before is painted from column 0, its indent
                // included, and one it runs past is painted to its full width. For a section of
                // glyphs 10 to 20 and a selection of 5 to 12, a is 0 and b is the column of glyph
                // 12.
                const size_t a = from <= s.start ? 0 : columnInSection(line, s, from);
                const size_t b = to >= s.end ? size_t(s.width) : columnInSection(line, s, to);
                paint(line.firstRow + k, a, b);
            }
        }
    }
}

void TextEditor::drawMarkerTextBackgrounds()
{
    if (markers.empty())
        return;
    const Geometry& m = geometry;
    const float T = m.textOrigin.x + m.textStart;
    for (size_t r = m.firstVisibleRow; r <= m.lastVisibleRow && r < rows.rows.size(); r++) {
        const size_t number = document.lines[size_t(rows.rows[r].line)].marker;
        // Marker numbers count from 1 and 0 means no marker, so the range has to be tested before
        // number - 1 serves as an index. A marker whose text colour is invisible shows no text
        // tooltip either.
        if (number == 0 || number > markers.size() || !visible(markers[number - 1].textColour))
            continue;
        const Marker& marker = markers[number - 1];
        const ImVec2 a(T, float(r) * m.lineHeight + m.textOrigin.y);
        const ImVec2 b(T + float(m.lastVisibleColumn) * m.glyphWidth, a.y + m.lineHeight);
        m.drawList->AddRectFilled(a, b, marker.textColour);
        tooltipOver(a, b, marker.textTooltip);
    }
}

void TextEditor::drawScopeGuides()
{
    if (!matchBrackets)
        return;
    const Geometry& m = geometry;
    const BracketPair* around = pairAroundCaret();
    const float T = m.textOrigin.x + m.textStart;
    for (const BracketPair& p : brackets.pairs) {
        if (!p.isBracket || p.closePos.line < p.openPos.line + 2)
            continue;
        // pairAroundCaret returns an address inside the vector walked here, so comparing addresses
        // finds the caret's own pair. Iterating over copies would break this.
        const ImU32 colour = activePalette[&p == around ? 15 : 13];
        if (!visible(colour))
            continue;
        // With the opener at column 11 and the closer at column 4, the guide stands at 4.
        const size_t column = std::min(rows.rowOf(document, p.openPos).second, rows.rowOf(document, p.closePos).second);
        const float x = T + float(column) * m.glyphWidth + 0.5f;
        for (size_t l = p.openPos.line + 1; l < p.closePos.line; l++) {
            const Line& line = document.lines[l];
            if (line.hidden())
                continue;
            const float y = float(line.firstRow) * m.lineHeight + m.textOrigin.y + 0.5f;
            m.drawList->AddLine(ImVec2(x, y), ImVec2(x, y + float(line.rowCount) * m.lineHeight), colour, 1);
        }
    }
}

void TextEditor::drawSquiggles()
{
    if (squiggles.empty())
        return;
    const Geometry& m = geometry;
    const float T = m.textOrigin.x + m.textStart, g = m.glyphWidth, h = m.lineHeight;
    // Draws one run on one row. The caller calls it at each change of number, starting from 0, so
    // unmarked and empty runs arrive here too and are dropped.
    auto wave = [&](float x1, float x2, float y, uint32_t number) {
        if (number == 0 || number > squiggles.size() || x2 <= x1)
            return;
        const Squiggle& squiggle = squiggles[number - 1];
        const ImVec2 a(x1, y), b(x2, y + h);
        // The last stroke can run past x2: with h at 20 the strokes are 4 wide, and a run 10 wide
        // takes three of them, reaching 12. The clip cuts them off at the run's end.
        m.drawList->PushClipRect(a, b, true);
        const float base = y + 0.8f * h, step = 0.2f * h;
        bool down = true;
        // Testing step keeps a line height of 0 from looping for ever.
        for (float x = x1; step > 0 && x < x2; x += step, down = !down) {
            const float y1 = down ? base : base + step, y2 = down ? base + step : base;
            m.drawList->AddLine(ImVec2(x + 0.5f, y1 + 0.5f), ImVec2(x + step + 0.5f, y2 + 0.5f), squiggle.colour,
                                1.2f * m.dpiScale);
        }
        m.drawList->PopClipRect();
        tooltipOver(a, b, squiggle.message);
    };
    for (size_t r = m.firstVisibleRow; r <= m.lastVisibleRow && r < rows.rows.size(); r++) {
        const Row& row = rows.rows[r];
        const RowLayout::Span span = rows.spanOf(document, row);
        const std::vector<Glyph>& glyphs = document.lines[span.line].glyphs;
        const float y = float(r) * h + m.textOrigin.y;
        size_t column = span.firstColumn, runColumn = 0;
        uint32_t run = 0;
        for (size_t k = span.start; k < span.end && column <= m.lastVisibleColumn; k++) {
            // A new number closes the run before it. Numbers 0 0 2 2 3 on glyphs one column wide
            // give columns 0 to 2 with number 0, which is dropped, then 2 to 4 with number 2; the
            // call after the loop draws number 3.
            if (glyphs[k].squiggle != run) {
                wave(T + float(runColumn) * g, T + float(column) * g, y, run);
                run = glyphs[k].squiggle;
                runColumn = column;
            }
            column += glyphs[k].width;
        }
        wave(T + float(runColumn) * g, T + float(row.width) * g, y, run);
    }
}

void TextEditor::drawText()
{
    const Geometry& m = geometry;
    const float T = m.textOrigin.x + m.textStart, g = m.glyphWidth, h = m.lineHeight, fs = m.fontSize;
    const ImU32 blank = activePalette[13];
    const bool tabs = showTabs && visible(blank), spaces = showSpaces && visible(blank);
    // Walked from a tab stop, so that a TAB reaching into view keeps its width.
    const size_t firstDrawn = tabSize > 0 ? m.firstVisibleColumn / tabSize * tabSize : m.firstVisibleColumn;
    for (size_t r = m.firstVisibleRow; r <= m.lastVisibleRow && r < rows.rows.size(); r++) {
        const Row& row = rows.rows[r];
        const RowLayout::Span span = rows.spanOf(document, row);
        const Line& line = document.lines[span.line];
        const float y = float(r) * h + m.textOrigin.y;
        size_t column = span.firstColumn;
        for (size_t k = span.start; k < span.end && column <= m.lastVisibleColumn; k++) {
            const Glyph& glyph = line.glyphs[k];
            const float x = T + float(column) * g;
            // With tabSize 4 and 10 as the first visible column, firstDrawn is 8, so a TAB
            // spanning 8 to 11 still shows its arrow. Glyphs further left are not drawn, but their
            // widths must still be added below or the rest would shift.
            if (column >= firstDrawn) {
                if (glyph.codepoint == u'\t') {
                    if (tabs) {
                        const float mid = y + fs / 2 + 0.5f, tip = x + g + 0.5f, barb = 0.16f * fs;
                        m.drawList->AddLine(ImVec2(x + 0.3f * g + 0.5f, mid), ImVec2(tip, mid), blank, 1);
                        m.drawList->AddLine(ImVec2(tip, mid), ImVec2(tip - barb, mid - barb), blank, 1);
                        m.drawList->AddLine(ImVec2(tip, mid), ImVec2(tip - barb, mid + barb), blank, 1);
                    }
                } else if (glyph.codepoint == u' ') {
                    if (spaces)
                        m.drawList->AddCircleFilled(ImVec2(x + g / 2, y + fs / 2), 1.5f, blank, 4);
                } else {
                    m.font->RenderChar(m.drawList, fs, ImVec2(x, y), activePalette[glyph.colour % 24],
                                       ImWchar(glyph.codepoint));
                }
            }
            column += glyph.width;
        }
        // The ellipsis goes after the last row of a folded line: with rowCount 3 that is section
        // 2.
        if (line.foldState == texteditor::fold::folded && row.section + 1 == line.rowCount)
            m.font->RenderChar(m.drawList, fs, ImVec2(T + float(row.width) * g, y), activePalette[0],
                               m.font->EllipsisChar);
    }
}

void TextEditor::drawCarets()
{
    if (!showCursors || !ImGui::IsWindowFocused())
        return;
    const ImGuiIO& io = ImGui::GetIO();
    // The timer stands still while the window lacks the focus, because of the return above. A
    // value of 1.0 leaves the remainder 1.0 and hides the carets, 1.3 leaves 0.1 and shows them.
    caretBlinkTimer += io.DeltaTime;
    // Shown 0.8 s, hidden 0.4 s, after 0.3 s shown without blinking.
    const bool shown = !io.ConfigInputTextCursorBlink || caretBlinkTimer <= 0 || std::fmod(caretBlinkTimer, 1.2f) <= 0.8f;
    if (!shown)
        return;
    const Geometry& m = geometry;
    const float T = m.textOrigin.x + m.textStart;
    for (const Cursor& c : cursors.cursors) {
        if (document.lines[c.end.line].hidden())
            continue;
        auto [r, column] = rows.rowOf(document, c.end);
        if (r < m.firstVisibleRow || r > m.lastVisibleRow || column < m.firstVisibleColumn ||
            column > m.lastVisibleColumn)
            continue;
        const float x = T + float(column) * m.glyphWidth, y = float(r) * m.lineHeight + m.textOrigin.y;
        // The rectangle ends at x, so a wider caret grows to the left and leaves the glyph after
        // it uncovered.
        m.drawList->AddRectFilled(ImVec2(x - m.cursorWidth, y), ImVec2(x, y + m.lineHeight), activePalette[11]);
    }
}

void TextEditor::drawMarkerLineNumberBackgrounds()
{
    if (markers.empty())
        return;
    const Geometry& m = geometry;
    for (size_t r = m.firstVisibleRow; r <= m.lastVisibleRow && r < rows.rows.size(); r++) {
        const size_t number = document.lines[size_t(rows.rows[r].line)].marker;
        if (number == 0 || number > markers.size() || !visible(markers[number - 1].lineNumberColour))
            continue;
        const Marker& marker = markers[number - 1];
        const ImVec2 a(m.windowPos.x + m.lineNumberStart, float(r) * m.lineHeight + m.textOrigin.y);
        const ImVec2 b(m.windowPos.x + m.lineNumberEnd, a.y + m.lineHeight);
        m.drawList->AddRectFilled(a, b, marker.lineNumberColour);
        tooltipOver(a, b, marker.lineNumberTooltip);
    }
}

void TextEditor::drawLineNumbers()
{
    if (!showLineNumbers)
        return;
    const Geometry& m = geometry;
    const size_t currentLine = cursors.current().end.line;
    const int digits = int(m.digits);
    for (size_t r = m.firstVisibleRow; r <= m.lastVisibleRow && r < rows.rows.size(); r++) {
        const Row& row = rows.rows[r];
        // Rows with a higher section continue a wrapped line, which gets its number only on its
        // first row.
        if (row.section != 0)
            continue;
        const ImU32 colour = activePalette[row.line == currentLine ? 21 : 20];
        if (!visible(colour))
            continue;
        char number[32];
        // Pads on the left: digits 4 and line index 41 give two blanks and 42. The x position
        // below is reckoned from the same digits, which is what makes the numbers end at
        // lineNumberEnd.
        std::snprintf(number, sizeof number, "%*zu", digits, size_t(row.line) + 1);
        m.drawList->AddText(ImVec2(m.windowPos.x + m.lineNumberEnd - float(digits) * m.glyphWidth,
                                   float(r) * m.lineHeight + m.textOrigin.y),
                            colour, number);
    }
}

void TextEditor::drawDecorators()
{
    if (decoratorWidth == 0 || !decoratorCallback)
        return;
    const Geometry& m = geometry;
    for (size_t r = m.firstVisibleRow; r <= m.lastVisibleRow && r < rows.rows.size(); r++) {
        const Row& row = rows.rows[r];
        if (row.section != 0)
            continue;
        Decorator decorator{size_t(row.line), float(decoratorWidth) * m.glyphWidth, m.lineHeight,
                            ImVec2(m.glyphWidth, m.lineHeight), document.lines[size_t(row.line)].userData};
        ImGui::SetCursorScreenPos(ImVec2(m.windowPos.x + m.decoratorX, float(r) * m.lineHeight + m.textOrigin.y));
        // The row scopes the IDs, so that a callback using the same widget label for each line
        // does not make them clash.
        ImGui::PushID(int(r));
        decoratorCallback(decorator);
        ImGui::PopID();
    }
    // The loop and the callback have moved ImGui's layout cursor; this puts it back for what the
    // window lays out next.
    ImGui::SetCursorScreenPos(m.textOrigin);
}

void TextEditor::drawFoldMarkers()
{
    if (!folding)
        return;
    const Geometry& m = geometry;
    const float fs = m.fontSize, a = fs / 4, b = a / 2;
    for (size_t r = m.firstVisibleRow; r <= m.lastVisibleRow && r < rows.rows.size(); r++) {
        const Row& row = rows.rows[r];
        Line& line = document.lines[size_t(row.line)];
        if (row.section != 0 || (line.foldState != texteditor::fold::open && line.foldState != texteditor::fold::folded))
            continue;
        const float x = m.windowPos.x + m.foldMarkerX, y = float(r) * m.lineHeight + m.textOrigin.y + fs / 2;
        // This area also decides whether a click counts, so a marker whose colour is invisible can
        // still be clicked.
        const bool hovered = ImGui::IsMouseHoveringRect(ImVec2(x - m.glyphWidth / 2, y - fs / 2),
                                                        ImVec2(x + m.glyphWidth / 2, y + fs / 2));
        const ImU32 colour = activePalette[hovered ? 21 : 20];
        const bool folded = line.foldState == texteditor::fold::folded;
        if (visible(colour)) {
            ImVec2 p[3];
            // With a font size of 16, a is 4 and b is 2: the folded mark runs from (-2, -4) over
            // (4, 0) to (-2, 4) and points right, the open one points down.
            if (folded)
                p[0] = ImVec2(x - b, y - a), p[1] = ImVec2(x + a, y), p[2] = ImVec2(x - b, y + a);
            else
                p[0] = ImVec2(x - a, y - b), p[1] = ImVec2(x, y + a), p[2] = ImVec2(x + a, y - b);
            for (ImVec2& q : p)
                q = offset(q, 0.5f, 0.5f);
            m.drawList->AddLine(p[0], p[1], colour, 1);
            m.drawList->AddLine(p[1], p[2], colour, 1);
        }
        if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            line.foldState = folded ? texteditor::fold::open : texteditor::fold::folded;
            // All lines after the header up to the range's end take the same state, headers of
            // nested folds included. The rows are not rebuilt here, so this loop goes on over the
            // old ones.
            for (auto [first, last] : folds.ranges)
                if (first == row.line)
                    for (size_t l = first + 1; l <= last; l++)
                        document.lines[l].foldState = folded ? texteditor::fold::none : texteditor::fold::hidden;
            folds.needsUpdate = true;
        }
    }
}

void TextEditor::drawMiniMap()
{
    if (!showMiniMap)
        return;
    const Geometry& m = geometry;
    const float s = m.dpiScale, rowHeight = 3 * s, barHeight = 2 * s;
    std::vector<RowRuns::Entry>& entries = rowRuns.entries;
    // The entries outlive the frame, so the colours of the last one must go before cursors and
    // markers are entered anew.
    for (RowRuns::Entry& e : entries)
        e.colour = 0;
    auto colourLine = [&](size_t l, ImU32 colour) {
        const Line& line = document.lines[l];
        if (line.hidden())
            return;
        for (size_t r = line.firstRow; r < line.firstRow + line.rowCount && r < entries.size(); r++)
            entries[r].colour = colour;
    };
    for (const Cursor& c : cursors.cursors)
        for (size_t l = c.lower().line; l <= c.upper().line; l++)
            colourLine(l, activePalette[36]);
    // Runs after the cursors, so a marker's colour replaces the cursor colour on the same line.
    if (!markers.empty())
        for (size_t l = 0; l < document.lines.size(); l++) {
            const size_t number = document.lines[l].marker;
            if (number == 0 || number > markers.size())
                continue;
            const Marker& marker = markers[number - 1];
            const ImU32 colour = marker.textColour ? marker.textColour : marker.lineNumberColour;
            // Keeps the colour and scales its alpha to 45 percent: 200 becomes 90.
            colourLine(l, (colour & 0x00FFFFFF) | ImU32(std::round(float(colour >> 24) * 0.45f)) << 24);
        }

    const size_t n = entries.size();
    // A view height of 600 with rows of 3 fits 200 rows. Of 1000 rows scrolled halfway, first is
    // 0.5 * 800 = 400 and last is 600. Testing scrollMaxY also keeps the division below from a
    // zero divisor.
    const float q = m.viewHeight / rowHeight;
    size_t first = 0;
    if (q <= float(n) && m.scrollMaxY > 0)
        first = size_t(std::floor(m.scrollY / m.scrollMaxY * (float(n) - q)));
    const size_t last = std::min(n, size_t(std::ceil(q)) + first);
    miniMapFirstRow = first;
    const float x = m.windowPos.x + m.miniMapLeft;
    float y = m.windowPos.y;
    for (size_t r = first; r < last; r++, y += rowHeight) {
        if (entries[r].colour)
            m.drawList->AddRectFilled(ImVec2(x, y), ImVec2(x + m.miniMapWidth, y + rowHeight), entries[r].colour);
        // One text column takes one scaled pixel, and a bar fills two of the row's three, leaving
        // a gap between rows. The colours come from the palette's entries 24 to 47.
        for (const ColourRun& run : entries[r].runs)
            m.drawList->AddRectFilled(ImVec2(x + float(run.first) * s, y), ImVec2(x + float(run.end) * s, y + barHeight),
                                      activePalette[24 + run.colour % 24]);
    }
    if (contentSize.y > m.viewHeight) {
        // Both rows become floats before the subtraction, because a size_t difference would wrap
        // if first were the larger.
        const float top = (float(m.firstVisibleRow) - float(first)) * rowHeight + m.windowPos.y;
        const float height = float(m.lastVisibleRow - m.firstVisibleRow) * rowHeight;
        const ImU32 base = activePalette[0];
        const float factor = miniMapDrag ? 0.3f : 0.15f;
        const ImU32 band = (base & 0x00FFFFFF) | ImU32(std::round(float(base >> 24) * factor)) << 24;
        m.drawList->AddRectFilled(ImVec2(x, top), ImVec2(x + m.miniMapWidth, top + height), band);
    }
}

void TextEditor::drawScrollbarMarkers()
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // The test for empty rows also guards the division that gives k, the height of one row on the
    // scrollbar.
    if (!showScrollbarMarkers || !window->ScrollbarY || rows.rows.empty())
        return;
    const Geometry& m = geometry;
    const ImRect R = ImGui::GetWindowScrollbarRect(window, ImGuiAxis_Y);
    const float k = R.GetHeight() / float(rows.rows.size());
    const float x1 = R.Min.x + 0.3f * R.GetWidth(), x2 = R.Max.x - 0.3f * R.GetWidth();
    // Passing false replaces the current clip instead of narrowing it, since the scrollbar lies
    // outside the area the window's content is clipped to.
    m.drawList->PushClipRect(R.Min, R.Max, false);
    for (const Cursor& c : cursors.cursors)
        for (size_t l = c.lower().line; l <= c.upper().line; l++) {
            const Line& line = document.lines[l];
            if (line.hidden())
                continue;
            // Both edges are computed from rows and then rounded: with k at 2.5, a line at row 4
            // with two rows spans 10 to 15.
            m.drawList->AddRectFilled(ImVec2(x1, std::round(float(line.firstRow) * k + R.Min.y)),
                                      ImVec2(x2, std::round(float(line.firstRow + line.rowCount) * k + R.Min.y)),
                                      activePalette[12]);
        }
    if (!markers.empty())
        for (size_t r = 0; r < rows.rows.size(); r++) {
            const size_t number = document.lines[size_t(rows.rows[r].line)].marker;
            if (number == 0 || number > markers.size())
                continue;
            const Marker& marker = markers[number - 1];
            const float y = std::round(float(r) * k + R.Min.y);
            m.drawList->AddRectFilled(ImVec2(x1, y), ImVec2(x2, y + k),
                                      marker.textColour ? marker.textColour : marker.lineNumberColour);
        }
    m.drawList->PopClipRect();
}

void TextEditor::drawPanIndicator()
{
    const bool panning = panArmed && ImGui::IsMouseDragging(ImGuiMouseButton_Middle);
    if (!showPanIndicator || !(panning || autoScroll))
        return;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* list = geometry.drawList;
    const ImVec2 c(window->Pos.x + window->Size.x / 2, window->Pos.y + window->Size.y / 2);
    const ImU32 light = 0xA0FFFFFF, dark = 0xA0000000;
    list->AddCircleFilled(c, 20, light);
    list->AddCircle(c, 4.5f, dark, 0, 2);
    // Each entry holds a triangle's tip and then its two base corners, as offsets from the centre.
    // The first has its tip 15 to the left and its base at 8, inside the disc of radius 20.
    const float arrows[4][6] = {{-15, 0, -8, -4, -8, 4}, {15, 0, 8, -4, 8, 4}, {0, -15, -4, -8, 4, -8}, {0, 15, -4, 8, 4, 8}};
    for (const auto& a : arrows)
        list->AddTriangle(offset(c, a[0], a[1]), offset(c, a[2], a[3]), offset(c, a[4], a[5]), dark, 2);
}

} // namespace qv
