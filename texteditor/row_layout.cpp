/*
 * Measures glyphs in columns, cuts wrapped lines into sections and lists the rows of the lines
 * that aren't hidden, then converts between document positions and those rows. update() drives
 * this: measureLine() stores the glyph widths and, under word wrap, has the break actions set
 * before cutIntoSections() reads them, and the row list is rebuilt afterwards. The lookups combine
 * that list with the widths and sections kept in the lines, so update() has to run before them
 * whenever text, folds or options have changed.
 */
#include "texteditor/row_layout.h"

#include <algorithm>

#include "texteditor/brackets.h"
#include "texteditor/chars.h"
#include "texteditor/text_editor.h"

namespace qv::texteditor {

void RowLayout::measureLine(Line& line)
{
    size_t column = 0;
    // A tab's width is worked out from the column it starts at, so measuring runs from the start
    // of the line. Widths are capped at 255 to fit a byte, and the column advances by the stored
    // value so that later sums of glyph widths agree with it.
    for (Glyph& g : line.glyphs) {
        size_t w = g.codepoint == u'\t' ? tabWidth(column, size_t(tabSize)) : size_t(columnWidth(g.codepoint));
        g.width = uint8_t(std::min<size_t>(w, 255));
        column += g.width;
    }
    if (wordWrap) {
        lineBreaker.analyse(line);
        cutIntoSections(line);
    } else {
        line.width = column;
        line.rowCount = 1;
        line.sections.reset();
    }
    line.needsMeasuring = false;
    line.rowRunsKnown = false;
}

void RowLayout::cutIntoSections(Line& line)
{
    const std::vector<Glyph>& glyphs = line.glyphs;
    const uint64_t w_max = wrapWidth;
    std::vector<LineSection> sections;
    // The current row starts at r; b is the latest place to cut it and wb the width up to there; w
    // is the width so far, and ind the width of the leading blanks, by which continuation rows are
    // shifted. While b equals r, no break point has been found.
    size_t r = 0, b = 0, i = 0;
    uint64_t wb = 0, w = 0, ind = 0;
    bool leading = true, firstRow = true;
    line.rowCount = 1;
    while (i < glyphs.size()) {
        const Glyph& g = glyphs[i];
        // Action 0 forces a break after the glyph; the text behind it starts afresh at column 0
        // with an indent of its own.
        if (g.breakAction == 0) {
            sections.push_back({r, i + 1, w + g.width, firstRow ? 0 : ind});
            line.rowCount++;
            w = ind = 0;
            leading = firstRow = true;
            r = b = ++i;
            continue;
        }
        if (leading) {
            if (isWhiteSpace(g.codepoint))
                ind += g.width;
            else
                leading = false;
        }
        w += g.width;
        // Reaching the wrap width already counts as full: "abcd" without break points at width 4
        // gives a section from 0 to 4 and then an empty one.
        if (w < w_max) {
            if (g.breakAction == 1) {
                b = i + 1;
                wb = w;
            }
            i++;
            continue;
        }
        // The row is full: cut at the last break point, or after this glyph
        // when the row has none.
        if (b == r) {
            sections.push_back({r, i + 1, w, firstRow ? 0 : ind});
            b = i + 1;
        } else {
            sections.push_back({r, b, wb, firstRow ? 0 : ind});
        }
        line.rowCount++;
        // Scanning resumes at the cut, so glyphs after the break point are counted again in the
        // new row. At width 4, with a break allowed after the blank, "ab cd" is full at "c", is
        // cut at 3 and goes on with "cd". The cut lies beyond r, so the loop advances even when
        // the width is 0.
        r = i = b;
        w = wb = ind;
        firstRow = false;
    }
    if (line.rowCount > 1) {
        sections.push_back({r, glyphs.size(), w, firstRow ? 0 : ind});
        uint64_t widest = 0;
        for (const LineSection& s : sections)
            widest = std::max(widest, s.width);
        line.width = size_t(widest);
        line.sections = std::make_shared<const std::vector<LineSection>>(std::move(sections));
    } else {
        line.width = size_t(w);
        line.sections.reset();
    }
}

bool RowLayout::update(const TextEditor& editor, Document& document, const Folds& folds)
{
    const uint64_t width = editor.geometry.visibleColumns;
    // The initial tabSize is a value no usual setting equals, so the first call measures
    // everything. The width counts under word wrap alone, as unwrapped lines don't depend on it.
    if (editor.tabSize != tabSize || editor.wordWrap != wordWrap || (editor.wordWrap && width != wrapWidth)) {
        tabSize = editor.tabSize;
        wordWrap = editor.wordWrap;
        wrapWidth = width;
        for (Line& line : document.lines)
            measureLine(line);
    } else {
        if (document.changed)
            for (Line& line : document.lines)
                if (line.needsMeasuring)
                    measureLine(line);
        if (!document.changed && !folds.changed) {
            changed = false;
            return false;
        }
    }

    rows.clear();
    rowCount = widestRow = 0;
    for (size_t l = 0; l < document.lines.size(); l++) {
        Line& line = document.lines[l];
        line.firstRow = size_t(rowCount);
        if (line.hidden())
            continue;
        rowCount += line.rowCount;
        widestRow = std::max<uint64_t>(widestRow, line.width);
        if (line.sections)
            for (size_t s = 0; s < line.sections->size(); s++)
                rows.push_back({l, s, (*line.sections)[s].width});
        else
            rows.push_back({l, 0, line.width});
    }
    changed = true;
    return true;
}

std::pair<size_t, size_t> RowLayout::rowOf(const Document& document, DocPos at) const
{
    if (rows.empty())
        return {0, 0};
    const Line& line = document.lines.at(at.line);
    if (line.hidden())
        return {line.firstRow, line.firstRow < rows.size() ? size_t(rows[line.firstRow].width) : 0};
    auto widths = [&](size_t from, size_t to) {
        size_t sum = 0;
        for (size_t k = from; k < to && k < line.size(); k++)
            sum += line.glyphs[k].width;
        return sum;
    };
    if (line.sections) {
        const std::vector<LineSection>& sections = *line.sections;
        // Both ends are inclusive and the first match wins, so a position on a cut is drawn at the
        // end of the upper row: with sections 0 to 3 and 3 to 5, column 3 is in the first.
        for (size_t s = 0; s < sections.size(); s++)
            if (sections[s].start <= at.column && sections[s].end >= at.column)
                return {line.firstRow + s, size_t(sections[s].indent) + widths(size_t(sections[s].start), at.column)};
        return {line.firstRow + line.rowCount, 0};
    }
    return {line.firstRow, widths(0, at.column)};
}

RowLayout::Span RowLayout::spanOf(const Document& document, const Row& row) const
{
    const Line& line = document.lines[size_t(row.line)];
    if (line.sections) {
        const LineSection& s = (*line.sections)[size_t(row.section)];
        return {size_t(row.line), size_t(s.start), size_t(s.end), size_t(s.indent)};
    }
    return {size_t(row.line), 0, line.size(), 0};
}

std::pair<DocPos, DocPos> RowLayout::hitTest(const Document& document, float x, float y) const
{
    if (y <= 0)
        return {{0, 0}, {0, 0}};
    size_t r = size_t(y);
    if (r >= rows.size()) {
        DocPos end = document.endPos();
        return {end, end};
    }
    const Span span = spanOf(document, rows[r]);
    if (x <= float(span.firstColumn))
        return {{span.line, span.start}, {span.line, span.start}};
    DocPos rowEnd{span.line, span.end};
    if (uint64_t(x) > rows[r].width)
        return {rowEnd, rowEnd};
    const std::vector<Glyph>& glyphs = document.lines[span.line].glyphs;
    size_t column = span.firstColumn, k = span.start, left = column;
    while (k < span.end && float(column) < x) {
        left = column;
        column += glyphs[k].width;
        k++;
    }
    if (k == span.start)
        return {rowEnd, rowEnd};
    DocPos glyph{span.line, k - 1};
    // A tie goes left: for a glyph covering columns 4 to 6, x = 5 puts the caret before it and x =
    // 5.2 after it.
    bool nearerLeft = x - float(left) <= float(column) - x;
    return {glyph, nearerLeft ? glyph : DocPos{span.line, k}};
}

DocPos RowLayout::rowColumnToPos(const Document& document, size_t row, size_t column) const
{
    if (row >= rows.size())
        return {0, 0};
    const Span span = spanOf(document, rows[row]);
    const std::vector<Glyph>& glyphs = document.lines[span.line].glyphs;
    size_t c = span.firstColumn, k = span.start, left = c;
    while (k < span.end && c < column) {
        left = c;
        c += glyphs[k].width;
        k++;
    }
    // The loop stops behind a glyph that spans the column, so a wide one may need a step back. For
    // a tab from 4 to 8, column 6 gives the position before it and column 7 the one after. Testing
    // column <= c first keeps the unsigned subtraction from wrapping when the row ends short of
    // the column.
    if (k > span.start && glyphs[k - 1].width > 1 && column <= c && column - left <= c - column)
        k--;
    return {span.line, k};
}

} // namespace qv::texteditor
