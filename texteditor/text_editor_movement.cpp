// Caret movement, selections and the scroll requests that bring a caret into
// view. Nothing here changes the text.
#include <algorithm>
#include <cmath>

#include "imgui.h"
#include "texteditor/text_editor.h"

namespace qv {

// Carets keep the column they had when the vertical moves began; past the
// last row a caret goes to that row's end.
void TextEditor::moveVertically(size_t rowCount, bool down, bool select)
{
    const size_t n = rows.rows.size();
    for (Cursor& c : cursors.cursors) {
        auto [r, column] = rows.rowOf(document, c.end);
        // The flag is set only after the loop, so on the first vertical move each caret records
        // its own column, and later moves leave it alone. A caret at column 30 that passes through
        // a row of width 5 lands on column 5, then returns to 30 in a row of width 40.
        if (!verticalMove)
            c.column = column;
        if (n == 0) {
            c.end = {};
        } else if (down && (r >= n || rowCount >= n - r)) {
            // Comparing with n - r avoids an overflow in r + rowCount, and testing r >= n first
            // keeps the subtraction from wrapping. With 10 rows and the caret in row 7, moving 3
            // down goes to the end of row 9, while 2 reaches row 9 at the kept column.
            c.end = rowColumnToPos(n - 1, size_t(rows.rows[n - 1].width));
        } else {
            // Going up past the top stops in row 0 at the kept column; the test keeps the unsigned
            // difference from wrapping, as with row 3 and rowCount 5.
            size_t t = down ? r + rowCount : rowCount > r ? 0 : r - rowCount;
            t = std::min(t, n - 1);
            c.end = rowColumnToPos(t, std::min<size_t>(c.column, size_t(rows.rows[t].width)));
        }
        // start is the anchor of a selection and end the moving caret, so a selecting move leaves
        // start where it is.
        if (!select)
            c.start = c.end;
        c.updated = true;
    }
    makeCursorVisible();
    verticalMove = true;
}

void TextEditor::moveUp(size_t rowCount, bool select)
{
    moveVertically(rowCount, false, select);
}

void TextEditor::moveDown(size_t rowCount, bool select)
{
    moveVertically(rowCount, true, select);
}

// A selection collapses onto its end on that side, unless the caret is to
// select or to move by word.
void TextEditor::moveSideways(bool right, bool select, bool byWord)
{
    for (Cursor& c : cursors.cursors) {
        if (!c.hasSelection() || select || byWord) {
            c.end = right ? document.right(c.end, byWord) : document.left(c.end, byWord);
            if (!select)
                c.start = c.end;
        } else {
            c.start = c.end = right ? c.upper() : c.lower();
        }
        c.updated = true;
    }
    makeCursorVisible();
    // The next vertical move then records its columns afresh.
    verticalMove = false;
}

void TextEditor::moveLeft(bool select, bool byWord)
{
    moveSideways(false, select, byWord);
}

void TextEditor::moveRight(bool select, bool byWord)
{
    moveSideways(true, select, byWord);
}

void TextEditor::moveTo(DocPos at, bool select)
{
    cursors.keepMain(false);
    Cursor& c = cursors.main();
    c.end = at;
    if (!select)
        c.start = at;
    c.updated = true;
    makeCursorVisible();
    verticalMove = false;
}

void TextEditor::moveToLineStart(bool select)
{
    // The line is read from the current cursor before moveTo reduces the work to the main one. It
    // is a line of the document, not a displayed row.
    moveTo({cursors.current().end.line, 0}, select);
}

void TextEditor::moveToLineEnd(bool select)
{
    moveTo(document.lineEnd(cursors.current().end.line), select);
}

void TextEditor::moveToEnd(bool select)
{
    moveTo(document.endPos(), select);
}

void TextEditor::selectAll()
{
    // The first call puts anchor and caret at the start, the second moves only the caret. The
    // later scroll request replaces the earlier one, so the view follows the caret to the end.
    moveTo({0, 0}, false);
    moveToEnd(true);
}

// Gives 0 for anything but an opening bracket. Callers test for that before comparing, because
// they also use 0 for "no character here" and two zeros would otherwise pass as a pair.
static char16_t partnerOf(char16_t open)
{
    return open == u'(' ? u')' : open == u'[' ? u']' : open == u'{' ? u'}' : 0;
}

// Widens in steps: the word at the caret, then the inside of the surrounding pair, then the
// brackets too. In f(a, b) with the caret at a, repeated calls select a, then "a, b" (columns 2 to
// 6), then "(a, b)" (1 to 7).
void TextEditor::growSelection()
{
    for (Cursor& c : cursors.cursors) {
        const Cursor was = c;
        if (!c.hasSelection()) {
            c.start = document.findWordStart(c.end, false);
            c.end = document.findWordEnd(c.end, false);
        } else {
            const DocPos l = c.lower(), u = c.upper();
            const std::vector<Glyph>& first = document.lines[l.line].glyphs;
            const std::vector<Glyph>& last = document.lines[u.line].glyphs;
            char16_t before = l.column > 0 ? first[l.column - 1].codepoint : 0;
            char16_t at = u.column < last.size() ? last[u.column].codepoint : 0;
            if (partnerOf(before) && partnerOf(before) == at) {
                c.start = {l.line, l.column - 1};
                c.end = {u.line, u.column + 1};
            } else {
                // The innermost pair around the selection: its inside.
                for (auto p = brackets.pairs.rbegin(); p != brackets.pairs.rend(); ++p) {
                    // Searching from the back and stopping at the first hit relies on the pairs
                    // being ordered by opening position. A closing bracket directly behind the
                    // selection still counts as around it, hence >= on that side.
                    if (p->isBracket && p->openPos < l && p->closePos >= u) {
                        c.start = {p->openPos.line, p->openPos.column + 1};
                        c.end = p->closePos;
                        break;
                    }
                }
            }
        }
        if (c.start != was.start || c.end != was.end)
            c.updated = true;
    }
}

// Steps inwards: "(a, b)" first loses its brackets, and any other selection goes to whatever pair
// pairToSelect finds, brackets included. The result has its caret at the upper end, whichever way
// the selection ran before.
void TextEditor::shrinkSelection()
{
    for (Cursor& c : cursors.cursors) {
        if (!c.hasSelection())
            continue;
        const Cursor was = c;
        const DocPos l = c.lower(), u = c.upper();
        const std::vector<Glyph>& first = document.lines[l.line].glyphs;
        const std::vector<Glyph>& last = document.lines[u.line].glyphs;
        char16_t at = l.column < first.size() ? first[l.column].codepoint : 0;
        char16_t before = u.column > 0 ? last[u.column - 1].codepoint : 0;
        if (partnerOf(at) && partnerOf(at) == before) {
            c.start = {l.line, l.column + 1};
            c.end = {u.line, u.column - 1};
        } else if (std::optional<BracketPair> p = brackets.pairToSelect(l, u)) {
            c.start = p->openPos;
            c.end = {p->closePos.line, p->closePos.column + 1};
        }
        if (c.start != was.start || c.end != was.end)
            c.updated = true;
    }
}

void TextEditor::makeCursorVisible()
{
    // Only stores the request; takeScrollRequests turns it into pixels. This and scrollToLine
    // reset each other's request, so the latest one wins.
    makeVisibleRequest = cursors.current().end;
    scrollToLineRequest.reset();
    openFoldsAround(cursors.current().end.line);
    caretBlinkTimer = -0.3f;
}

void TextEditor::scrollToLine(size_t line, int alignment, float offset)
{
    // Needs a document with at least one line, since size() - 1 would wrap on an empty list.
    scrollToLineRequest = std::min(line, document.lines.size() - 1);
    scrollAlignment = alignment;
    scrollOffset = offset;
    makeVisibleRequest.reset();
    openFoldsAround(*scrollToLineRequest);
}

TextEditor::ScrollTargets TextEditor::takeScrollRequests()
{
    ScrollTargets targets;
    Geometry& g = geometry;
    const float h = g.lineHeight, w = g.glyphWidth;
    if (makeVisibleRequest) {
        // Both at zero is taken as not measured yet, so the range is estimated from the view size.
        // A view 600 high with rows of 20 fits 30, cut to 11 if there are 12 rows.
        if (g.lastVisibleRow == 0 && g.lastVisibleColumn == 0) {
            size_t fitting = h > 0 ? size_t(std::floor(g.viewHeight / h)) : 0;
            g.lastVisibleRow = std::min<size_t>(rows.rows.empty() ? 0 : rows.rows.size() - 1, fitting);
            g.lastVisibleColumn = w > 0 ? size_t(std::floor(g.textWidth / w)) : 0;
        }
        // The request may predate the edit that asked for it (the caret moves
        // after the text changes), so it is held inside the text.
        auto [r, c] = rows.rowOf(document, clamp(*makeVisibleRequest));
        // Two rows and two columns of context stay visible around the caret.
        if (r <= g.firstVisibleRow + 1)
            targets.y = std::max(0.f, (float(r) - 2) * h);
        else if (r + 1 >= g.lastVisibleRow)
            targets.y = std::max(0.f, (float(r) + 2) * h - g.viewHeight);
        // With glyphs 8 wide, a text width of 400 and a last visible column of 50, column 60
        // scrolls to 62 * 8 - 400 = 96.
        if (c <= g.firstVisibleColumn + 1)
            targets.x = std::max(0.f, (float(c) - 2) * w);
        else if (c + 1 >= g.lastVisibleColumn)
            targets.x = std::max(0.f, (float(c) + 2) * w - g.textWidth);
        makeVisibleRequest.reset();
    }
    if (scrollToLineRequest) {
        float r = float(rows.rowOf(document, {*scrollToLineRequest, 0}).first);
        float visible = h > 0 ? g.viewHeight / h : 0;
        // For row 40 in a view of 20 rows, alignment 0 scrolls to row 40 plus the offset, 1 to row
        // 30, and other values to row 21, which leaves row 40 at the bottom.
        if (scrollAlignment == 0)
            targets.y = (r + scrollOffset) * h;
        else if (scrollAlignment == 1)
            targets.y = std::max(0.f, (r - 0.5f * visible) * h);
        else
            targets.y = std::max(0.f, (r - (visible - 1)) * h);
        targets.x = 0.f;
        scrollToLineRequest.reset();
    }
    return targets;
}

void TextEditor::applyScrollRequests()
{
    ScrollTargets targets = takeScrollRequests();
    // Tests whether a target is present, not its value: a target of 0 is still applied. Dear ImGui
    // moves the window when it next begins, so the geometry of this frame keeps the old scroll.
    if (targets.x)
        ImGui::SetScrollX(*targets.x);
    if (targets.y)
        ImGui::SetScrollY(*targets.y);
}

} // namespace qv
