// Editing at every cursor: typing with closing pairs and overwrite, line
// breaks with indentation, deleting, whole-line operations, comments, the
// clipboard, undo and redo, and the housekeeping of markers and squiggles.
// Every change is one transaction; after a change made for one cursor the
// other cursors are shifted so that they keep pointing at the same text.
#include <algorithm>

#include "imgui.h"
#include "texteditor/text_editor.h"

namespace qv {

namespace {

using texteditor::DocPos;

DocPos shiftedByInsertion(DocPos p, DocPos at, DocPos end)
{
    if (p.line == at.line && p.column >= at.column)
        return {end.line, end.column + (p.column - at.column)};
    if (p.line > at.line)
        return {p.line + (end.line - at.line), p.column};
    return p;
}

DocPos shiftedByDeletion(DocPos p, DocPos start, DocPos end)
{
    if (p.line == end.line && p.column >= end.column)
        return {start.line, start.column + (p.column - end.column)};
    if (p.line > end.line)
        return {p.line - (end.line - start.line), p.column};
    if (p > start)
        return start; // it lay inside the deleted text
    return p;
}

// The glyph an opening bracket or a quote pairs with; 0 for any other.
char16_t partnerOf(char16_t opener)
{
    // A quote is its own partner, so the same glyph can open a pair and, typed again right away,
    // step over its closer.
    switch (opener) {
    case u'{': return u'}';
    case u'[': return u']';
    case u'(': return u')';
    case u'"': return u'"';
    case u'\'': return u'\'';
    default: return 0;
    }
}

std::string utf8Of(char16_t glyph)
{
    std::string s;
    texteditor::appendUtf8(s, glyph);
    return s;
}

} // namespace

// Every cursor but the one worked on (all of them with noCursor) keeps
// pointing at the same text. On a sorted list only the later ones can move;
// the earlier ones are shifted too, so that two carets on one line, or a list
// not yet sorted, never keep a position the text no longer has.
void TextEditor::shiftAfterInsertion(size_t except, DocPos at, DocPos end)
{
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        // The caller places this cursor itself, from the position its own edit returned.
        if (i == except)
            continue;
        Cursor& c = cursors.cursors[i];
        c.start = shiftedByInsertion(c.start, at, end);
        c.end = shiftedByInsertion(c.end, at, end);
    }
}

// A selection of another cursor that lies wholly inside the deleted text collapses to a caret at
// start, because both its ends are moved there.
void TextEditor::shiftAfterDeletion(size_t except, DocPos start, DocPos end)
{
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        if (i == except)
            continue;
        Cursor& c = cursors.cursors[i];
        c.start = shiftedByDeletion(c.start, start, end);
        c.end = shiftedByDeletion(c.end, start, end);
    }
}

void TextEditor::insertTextAtCursors(const std::shared_ptr<Transaction>& t, std::string_view text)
{
    // After this each cursor is a plain caret, so the loop only needs its end.
    deleteSelections(t);
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        // Read afresh in each pass, because the passes before have moved it. With carets at
        // columns 2 and 5 of one line and "xy" inserted, the first ends at 4, the second is
        // shifted to 7 and ends at 9.
        const DocPos at = cursors.cursors[i].end;
        const DocPos end = insertText(t, at, text);
        Cursor& c = cursors.cursors[i];
        c.start = c.end = end;
        c.updated = true;
        shiftAfterInsertion(i, at, end);
    }
}

void TextEditor::deleteSelections(const std::shared_ptr<Transaction>& t)
{
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        if (!cursors.cursors[i].hasSelection())
            continue;
        // Both ends are copied before the deletion, as they are needed afterwards to place this
        // cursor and to shift the others.
        const DocPos a = cursors.cursors[i].lower(), b = cursors.cursors[i].upper();
        deleteText(t, a, b);
        Cursor& c = cursors.cursors[i];
        c.start = c.end = a;
        c.updated = true;
        shiftAfterDeletion(i, a, b);
    }
}

void TextEditor::typeCharacter(char16_t g)
{
    auto t = startTransaction(false);
    const char16_t partner = partnerOf(g);
    const bool opens = !overwrite && autoClosePairs && partner;

    if (pendingCloser) {
        // Both the glyph and the place must match, so a closer typed after the caret has gone
        // elsewhere is inserted as usual. Typing ( and then ) leaves one pair with the caret
        // behind it.
        if (g == pendingCloser && cursors.current().upper() == pendingCloserPosition) {
            // Typing the closer that was put in steps over it.
            pendingCloser = 0;
            moveRight(false, false);
            endTransaction(t);
            return;
        }
        // Any other character ends the wait: only the character typed right after the opener can
        // step over the closer.
        pendingCloser = 0;
    }

    if (opens && cursors.anySelection()) {
        // The selection goes between the pair and stays selected.
        for (size_t i = 0; i < cursors.cursors.size(); i++) {
            // When some cursor has a selection, the plain carets are left out and get no pair.
            if (!cursors.cursors[i].hasSelection())
                continue;
            // The partner goes in first, at the upper end, so that L still holds for the opener.
            // With columns 2 to 6 of a line selected, the closer goes in at 6 and the opener at 2,
            // and the selection becomes 3 to 7, between the two.
            const DocPos L = cursors.cursors[i].lower(), U = cursors.cursors[i].upper();
            const DocPos afterPartner = insertText(t, U, utf8Of(partner));
            shiftAfterInsertion(i, U, afterPartner);
            const DocPos afterOpener = insertText(t, L, utf8Of(g));
            shiftAfterInsertion(i, L, afterOpener);
            Cursor& c = cursors.cursors[i];
            c.start = afterOpener;
            c.end = shiftedByInsertion(U, L, afterOpener);
            c.updated = true;
        }
    } else if (opens) {
        const std::string pair = utf8Of(g) + utf8Of(partner);
        for (size_t i = 0; i < cursors.cursors.size(); i++) {
            const DocPos at = cursors.cursors[i].end;
            const DocPos end = insertText(t, at, pair);
            Cursor& c = cursors.cursors[i];
            // One glyph further is between opener and closer, while the other cursors are shifted
            // by the whole pair.
            c.start = c.end = {at.line, at.column + 1};
            c.updated = true;
            shiftAfterInsertion(i, at, end);
        }
        pendingCloser = partner;
        // Read after the loop, so that it includes the shifts caused by the pairs put in for other
        // cursors.
        pendingCloserPosition = cursors.current().end;
    } else if (!overwrite && autoIndent && g == u'\n') {
        insertLineBreak(t);
    } else {
        if (overwrite) {
            for (size_t i = 0; i < cursors.cursors.size(); i++) {
                const Cursor& c = cursors.cursors[i];
                // At the end of a line there is no glyph to overwrite, and the line break must
                // stay. Selections are skipped because insertTextAtCursors deletes them.
                if (c.hasSelection() || c.end.column >= document.lines[c.end.line].size())
                    continue;
                const DocPos a = c.end, b{c.end.line, c.end.column + 1};
                deleteText(t, a, b);
                shiftAfterDeletion(i, a, b);
            }
        }
        insertTextAtCursors(t, utf8Of(g));
    }
    endTransaction(t);

    if (isWordChar(g))
        startAutoComplete(false);
}

void TextEditor::insertLineBreak(const std::shared_ptr<Transaction>& t)
{
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        if (cursors.cursors[i].hasSelection()) {
            const DocPos a = cursors.cursors[i].lower(), b = cursors.cursors[i].upper();
            deleteText(t, a, b);
            cursors.cursors[i].start = cursors.cursors[i].end = a;
            shiftAfterDeletion(i, a, b);
        }
        const DocPos at = cursors.cursors[i].end;
        const std::vector<Glyph>& glyphs = document.lines[at.line].glyphs;
        // Both neighbours are read before the blanks are removed, so a closer counts as following
        // only when it stands directly at the caret.
        const char16_t before = at.column > 0 ? glyphs[at.column - 1].codepoint : 0;
        const char16_t after = at.column < glyphs.size() ? glyphs[at.column].codepoint : 0;
        // Blanks behind the caret are dropped; otherwise they would be added to the copied
        // indentation on the new line.
        if (after && isWhiteSpace(after)) {
            DocPos blanksEnd = at;
            while (blanksEnd.column < glyphs.size() && isWhiteSpace(glyphs[blanksEnd.column].codepoint))
                blanksEnd.column++;
            deleteText(t, at, blanksEnd);
            shiftAfterDeletion(i, at, blanksEnd);
        }

        // Collected after the blanks are gone: with four leading spaces and the caret after the
        // second, two are left in front of it and two are copied, unless the rest of the line
        // begins with more.
        std::string indentation;
        for (const Glyph& g : document.lines[at.line].glyphs) {
            if (!isWhiteSpace(g.codepoint))
                break;
            texteditor::appendUtf8(indentation, g.codepoint);
        }
        std::string text = "\n" + indentation;
        const bool opener = before == u'{' || before == u'[';
        // For a line holding one TAB, an opening brace, the caret and the closing brace, the text
        // is a break and two TABs, then a break and one TAB. The caret goes to the end of the
        // middle line, the closer stands below it.
        const bool closesHere = (before == u'{' && after == u'}') || (before == u'[' && after == u']');
        if (opener)
            text += "\t";
        if (closesHere)
            text += "\n" + indentation; // the closer on a line of its own
        const DocPos end = insertText(t, at, text);
        makeCursorVisible();
        shiftAfterInsertion(i, at, end);
        Cursor& c = cursors.cursors[i];
        // After the indentation (and the TAB) as the document stored them.
        c.start = c.end = closesHere ? document.lineEnd(at.line + 1) : end;
        c.updated = true;
    }
}

// Backspace and Delete: each cursor's selection, or the glyph or word on
// that side of its caret.
void TextEditor::deleteAtCursors(bool forward, bool byWord)
{
    auto t = startTransaction(false);
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        const Cursor& c = cursors.cursors[i];
        DocPos a = c.lower(), b = c.upper();
        // Without a selection only one end moves, away from the caret: the upper one for Delete,
        // the lower one for Backspace.
        if (!c.hasSelection())
            (forward ? b : a) = forward ? document.right(c.end, byWord) : document.left(c.end, byWord);
        // The caret had nothing on that side, as at the start or the end of the text, so neither
        // the document nor the cursor is touched.
        if (a == b)
            continue;
        deleteText(t, a, b);
        cursors.cursors[i].start = cursors.cursors[i].end = a;
        cursors.cursors[i].updated = true;
        shiftAfterDeletion(i, a, b);
    }
    endTransaction(t);
}

void TextEditor::deleteBackward(bool byWord)
{
    deleteAtCursors(false, byWord);
}

void TextEditor::deleteForward(bool byWord)
{
    deleteAtCursors(true, byWord);
}

std::pair<size_t, size_t> TextEditor::blockOf(const Cursor& c) const
{
    const DocPos l = c.lower(), u = c.upper();
    size_t last = u.line;
    if (c.hasSelection() && u.column == 0 && u.line > l.line)
        last--;
    return {l.line, last};
}

// The blocks of all cursors, those that share or touch lines merged, so that
// no line is moved or deleted twice.
std::vector<TextEditor::Block> TextEditor::mergedBlocks() const
{
    std::vector<Block> blocks;
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        auto [first, last] = blockOf(cursors.cursors[i]);
        blocks.push_back({first, last, {i}});
    }
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.first < b.first; });
    std::vector<Block> merged;
    for (Block& b : blocks) {
        if (!merged.empty() && b.first <= merged.back().last + 1) {
            merged.back().last = std::max(merged.back().last, b.last);
            merged.back().cursors.insert(merged.back().cursors.end(), b.cursors.begin(), b.cursors.end());
        } else {
            merged.push_back(std::move(b));
        }
    }
    return merged;
}

// Hidden lines after the block are skipped, so that a folded line takes its hidden text along. The
// result equals the number of lines when nothing visible follows.
size_t TextEditor::lineAfterBlock(size_t last) const
{
    size_t l = last + 1;
    while (l < document.lines.size() && document.lines[l].hidden())
        l++;
    return l;
}

void TextEditor::deleteLines()
{
    auto t = startTransaction(true);
    const std::vector<Block> blocks = mergedBlocks();
    size_t removed = 0; // lines gone above the block being worked on
    for (const Block& block : blocks) {
        const size_t first = block.first - removed, last = block.last - removed;
        const size_t next = lineAfterBlock(last);
        const DocPos a{first, 0};
        // A block at the end of the text has no following line to delete up to, so its last line
        // stays behind, emptied. Hence removed counts the line breaks deleted rather than the
        // block's lines.
        const DocPos b = next < document.lines.size() ? DocPos{next, 0} : document.endPos();
        removed += b.line - a.line;
        deleteText(t, a, b);
        // No shifting is needed here, because the cursors of later blocks are placed when their
        // own block is deleted.
        for (size_t i : block.cursors) {
            cursors.cursors[i].start = cursors.cursors[i].end = a;
            cursors.cursors[i].updated = true;
        }
    }
    endTransaction(t);
}

// An empty line above each cursor's lower end, or below its block; the
// cursor goes to it. No indentation is copied.
void TextEditor::insertEmptyLines(bool below)
{
    auto t = startTransaction(true);
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        const size_t next = below ? lineAfterBlock(blockOf(cursors.cursors[i]).second) : 0;
        const bool atTheEnd = below && next >= document.lines.size();
        const DocPos at = !below ? DocPos{cursors.cursors[i].lower().line, 0}
                                 : atTheEnd ? document.endPos() : DocPos{next, 0};
        const DocPos end = insertText(t, at, "\n");
        shiftAfterInsertion(i, at, end);
        const DocPos newLine{atTheEnd ? end.line : at.line, 0};
        cursors.cursors[i].start = cursors.cursors[i].end = newLine;
        cursors.cursors[i].updated = true;
    }
    endTransaction(t);
}

void TextEditor::insertLineAbove()
{
    insertEmptyLines(false);
}

void TextEditor::insertLineBelow()
{
    insertEmptyLines(true);
}

void TextEditor::indentLines()
{
    auto t = startTransaction(true);
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        auto [first, last] = blockOf(cursors.cursors[i]);
        for (size_t l = first; l <= last; l++) {
            // Empty lines get no TAB, so indenting adds no trailing blanks to them.
            if (document.lines[l].glyphs.empty())
                continue;
            const DocPos at{l, 0};
            // With noCursor the cursor being worked on is shifted as well. The line range read
            // above stays valid, since a TAB adds no lines.
            shiftAfterInsertion(noCursor, at, insertText(t, at, "\t"));
        }
    }
    endTransaction(t);
}

void TextEditor::unindentLines()
{
    if (tabSize == 0)
        return;
    auto t = startTransaction(true);
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        auto [first, last] = blockOf(cursors.cursors[i]);
        for (size_t l = first; l <= last; l++) {
            const std::vector<Glyph>& glyphs = document.lines[l].glyphs;
            size_t taken = 0, columns = 0;
            // Takes blanks until one tab stop's worth of columns is gone: with tabSize 4, six
            // leading spaces lose four, and two lose both.
            while (taken < glyphs.size() && columns < tabSize &&
                   (glyphs[taken].codepoint == u' ' || glyphs[taken].codepoint == u'\t')) {
                columns += glyphs[taken].codepoint == u'\t' ? texteditor::tabWidth(columns, tabSize) : 1;
                taken++;
            }
            if (taken == 0)
                continue;
            const DocPos a{l, 0}, b{l, taken};
            deleteText(t, a, b);
            shiftAfterDeletion(noCursor, a, b);
        }
    }
    endTransaction(t);
}

void TextEditor::moveLinesUp()
{
    if (cursors.cursors.front().lower().line == 0)
        return;
    moveBlocks(false);
}

void TextEditor::moveLinesDown()
{
    if (cursors.cursors.back().upper().line + 1 >= document.lines.size())
        return;
    moveBlocks(true);
}

// Each block changes places with the line next to it (with the hidden lines
// that follow that line); recorded as the block's deletion and its insertion
// at the new place. Blocks moving down go from the last, so that no block
// passes another.
void TextEditor::moveBlocks(bool down)
{
    std::vector<Block> blocks = mergedBlocks();
    // Going down, the last block must make room first, or the one above it would be moved into its
    // place.
    if (down)
        std::reverse(blocks.begin(), blocks.end());
    auto t = startTransaction(true);
    for (const Block& block : blocks) {
        const size_t first = block.first, end = lineAfterBlock(block.last); // the block's text runs to end
        size_t step = 1;
        if (down) {
            if (end >= document.lines.size())
                continue;
            const size_t belowEnd = lineAfterBlock(end);
            step = belowEnd - end;
            const std::string text = document.getText({first, 0}, document.lineEnd(end - 1));
            if (belowEnd < document.lines.size()) {
                deleteText(t, {first, 0}, {end, 0});
                insertText(t, {first + step, 0}, text + "\n");
            } else {
                // The line below is the last: the block becomes the last lines.
                deleteText(t, {first, 0}, {end, 0});
                insertText(t, document.endPos(), "\n" + text);
            }
        } else {
            if (first == 0)
                continue;
            const std::string text = document.getText({first, 0}, document.lineEnd(end - 1));
            // Deletes the break before the block rather than the one after it, so that this also
            // works when the block is the last in the text.
            deleteText(t, document.lineEnd(first - 1), document.lineEnd(end - 1));
            insertText(t, {first - 1, 0}, text + "\n");
        }
        // The cursors are moved along with their text here; shifting them by the deletion would
        // collapse them all to its start.
        for (size_t i : block.cursors) {
            // An upper end at the start of the line after the block stays
            // after it, which is the end of the text when the block went last.
            Cursor& c = cursors.cursors[i];
            const DocPos l = c.lower(), u = c.upper();
            c.start = clamp({down ? l.line + step : l.line - 1, l.column});
            c.end = clamp({down ? u.line + step : u.line - 1, u.column});
            c.updated = true;
        }
    }
    endTransaction(t);
}

void TextEditor::toggleLineComments()
{
    if (!language_ || language_->lineComment.empty())
        return;
    const std::string& marker = language_->lineComment;
    // Counted in glyphs, not bytes, because k below is a column of the line.
    const size_t markerLength = texteditor::decodeUtf8(marker).size();
    auto t = startTransaction(true);
    for (size_t i = 0; i < cursors.cursors.size(); i++) {
        auto [first, last] = blockOf(cursors.cursors[i]);
        for (size_t l = first; l <= last; l++) {
            const Line& line = document.lines[l];
            if (line.glyphs.empty())
                continue;
            // The marker goes behind the indentation, and it is looked for there too.
            size_t j = 0;
            while (j < line.size() && isWhiteSpace(line.glyphs[j].codepoint))
                j++;
            // Each line is judged by itself, so in a mixed block the commented lines lose their
            // marker and the others get one.
            if (Document::startsWith(texteditor::begin(line) + ptrdiff_t(j), texteditor::end(line), marker)) {
                size_t k = j + markerLength;
                // Takes back the one blank that commenting adds. With four spaces, "//", a blank
                // and x, j is 4 and k becomes 7, which leaves four spaces and x.
                if (k < line.size() && line.glyphs[k].codepoint == u' ')
                    k++;
                deleteText(t, {l, j}, {l, k});
                shiftAfterDeletion(noCursor, {l, j}, {l, k});
            } else {
                const DocPos at{l, j};
                shiftAfterInsertion(noCursor, at, insertText(t, at, marker + " "));
            }
        }
    }
    endTransaction(t);
}

void TextEditor::copy()
{
    std::string text;
    // As soon as one cursor has a selection, the parts are joined by line breaks with none at the
    // end, and a plain caret adds its whole line. Without a selection each cursor's line is copied
    // with a break after it.
    if (cursors.anySelection()) {
        for (size_t i = 0; i < cursors.cursors.size(); i++) {
            const Cursor& c = cursors.cursors[i];
            if (i > 0)
                text += "\n";
            text += c.hasSelection() ? document.getText(c.lower(), c.upper()) : getLineText(c.end.line);
        }
    } else {
        for (const Cursor& c : cursors.cursors)
            text += getLineText(c.end.line) + "\n";
    }
    ImGui::SetClipboardText(text.c_str());
}

void TextEditor::cut()
{
    // Must come first, because deleteSelections takes the text out of the document.
    copy();
    auto t = startTransaction(true);
    deleteSelections(t);
    endTransaction(t);
}

void TextEditor::paste()
{
    const char* text = ImGui::GetClipboardText();
    // With nothing on the clipboard no transaction is started, so the selections are not deleted.
    if (!text || !*text)
        return;
    pasteText(text);
}

void TextEditor::pasteText(std::string_view text)
{
    auto t = startTransaction(true);
    insertTextAtCursors(t, text);
    endTransaction(t);
}

void TextEditor::undo()
{
    // undoIndex splits the entries: those before it can be undone, those from it on can be redone.
    // So 0 leaves nothing to undo, and the number of entries nothing to redo.
    if (transactions.undoIndex == 0)
        return;
    transactions.undo(*this, document, cursors);
    makeCursorVisible();
}

void TextEditor::redo()
{
    if (transactions.undoIndex >= transactions.entries.size())
        return;
    transactions.redo(*this, document, cursors);
    makeCursorVisible();
}

void TextEditor::replaceRange(DocPos start, DocPos end, std::string_view text)
{
    auto t = startTransaction(true);
    deleteText(t, start, end);
    // start still holds after the deletion, since only text behind it is gone. The main cursor is
    // then placed after the new text, without any shifting.
    const DocPos after = insertText(t, start, text);
    cursors.keepMain(false);
    cursors.main().start = cursors.main().end = after;
    cursors.main().updated = true;
    endTransaction(t);
}

void TextEditor::clearMarkers()
{
    // The lines are reset along with the list, so that no old number points at a marker added
    // later.
    for (Line& line : document.lines)
        line.marker = 0;
    markers.clear();
}

void TextEditor::clearSquiggles()
{
    for (Line& line : document.lines)
        for (Glyph& g : line.glyphs)
            g.squiggle = 0;
    squiggles.clear();
}

// Keeps the entries something still refers to, in their order, and gives
// each its new number (its place plus one).
template <class Entry>
static std::vector<size_t> keepReferenced(std::vector<Entry>& entries, const std::vector<bool>& referenced)
{
    // One slot more than there are entries, so that numbers index it directly and 0, for none,
    // stays 0. With three entries of which 1 and 3 are referenced, the result is 0, 1, 0, 2, and
    // the third entry becomes number 2. The caller's referenced must have the same size.
    std::vector<size_t> renumbered(entries.size() + 1, 0);
    std::vector<Entry> kept;
    for (size_t n = 1; n <= entries.size(); n++) {
        if (!referenced[n])
            continue;
        kept.push_back(std::move(entries[n - 1]));
        renumbered[n] = kept.size();
    }
    entries = std::move(kept);
    return renumbered;
}

void TextEditor::pruneMarkers()
{
    std::vector<bool> referenced(markers.size() + 1, false);
    // A number beyond the list is reset to 0 first, as both this vector and the renumbering are
    // indexed with it. Slot 0 gets set for lines without a marker, which does no harm because
    // keepReferenced starts at 1.
    for (Line& line : document.lines)
        if (line.marker > markers.size())
            line.marker = 0;
        else
            referenced[line.marker] = true;
    const std::vector<size_t> renumbered = keepReferenced(markers, referenced);
    for (Line& line : document.lines)
        line.marker = renumbered[line.marker];
}

void TextEditor::pruneSquiggles()
{
    std::vector<bool> referenced(squiggles.size() + 1, false);
    for (Line& line : document.lines)
        for (Glyph& g : line.glyphs)
            if (g.squiggle > squiggles.size())
                g.squiggle = 0;
            else
                referenced[g.squiggle] = true;
    // The list is already compacted once this returns, so the glyphs must be renumbered right
    // after it; until then their numbers belong to the old list.
    const std::vector<size_t> renumbered = keepReferenced(squiggles, referenced);
    for (Line& line : document.lines)
        for (Glyph& g : line.glyphs)
            g.squiggle = uint32_t(renumbered[g.squiggle]);
}

} // namespace qv
