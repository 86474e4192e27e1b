// Random UTF-8 and random edits through the editor's document, cursors and
// undo history, with settings changed and lines folded along the way. Every
// step must leave valid cursors and lines without line breaks in them, and at
// the end undoing everything must give back the first text, and redoing it
// all the last.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/fuzz/editor_fuzz.h"
#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

namespace {

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using namespace qv::fuzz;

DocPos Clamped(const TextEditor& e, DocPos p)
{
    if (p.line >= e.document.lines.size())
        return e.document.endPos();
    return {p.line, std::min(p.column, e.document.lines[p.line].size())};
}

// Types at every caret, replacing the selections, in one transaction; from
// the last cursor to the first. A selection that ends where a later cursor
// starts moves that cursor's text, so later cursors are held inside the text
// (the widget's own editing shifts them exactly).
void EditAtCursors(TextEditor& e, const std::string& text)
{
    e.cursors.normalize(e.document);
    auto t = e.startTransaction(true);
    std::vector<TextEditor::Cursor>& cursors = e.cursors.cursors;
    for (size_t i = cursors.size(); i-- > 0;) {
        TextEditor::Cursor& c = cursors[i];
        if (c.hasSelection()) {
            e.deleteText(t, c.lower(), c.upper());
            c.start = c.end = c.lower();
        }
        if (!text.empty())
            c.start = c.end = e.insertText(t, c.end, text);
        c.updated = true;
        for (size_t j = i + 1; j < cursors.size(); j++) {
            cursors[j].start = Clamped(e, cursors[j].start);
            cursors[j].end = Clamped(e, cursors[j].end);
        }
    }
    e.endTransaction(t);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    TextEditor e;
    const uint8_t setup = in.next();
    if (setup & 1)
        e.setLanguage(&TextEditor::Language::Lua());
    e.insertSpaces = setup & 2;
    e.setText(in.text(in.next()));
    const std::string first = e.getText();
    qv::test::EditorFrame(e);

    while (in.more()) {
        const uint8_t op = in.next();
        switch (op % 12) {
        case 0: { // insert anywhere
            DocPos at = RandomPos(e, in);
            auto t = e.startTransaction(false);
            e.cursors.reset(e.insertText(t, at, in.text(in.next() % 12)));
            e.endTransaction(t);
            break;
        }
        case 1: { // delete a range
            DocPos a = RandomPos(e, in), b = RandomPos(e, in);
            auto t = e.startTransaction(false);
            e.deleteText(t, std::min(a, b), std::max(a, b));
            e.cursors.reset(std::min(a, b));
            e.endTransaction(t);
            break;
        }
        case 2:
            EditAtCursors(e, in.text(in.next() % 6));
            break;
        case 3:
            if (e.transactions.undoIndex > 0)
                e.transactions.undo(e, e.document, e.cursors);
            break;
        case 4:
            if (e.transactions.undoIndex < e.transactions.entries.size())
                e.transactions.redo(e, e.document, e.cursors);
            break;
        case 5: { // a new cursor, selecting or not
            DocPos a = RandomPos(e, in), b = (op & 0x10) ? RandomPos(e, in) : a;
            e.cursors.current().current = false;
            e.cursors.add(a, b);
            e.cursors.currentIndex = e.cursors.cursors.size() - 1;
            break;
        }
        case 6: { // caret movement on up-to-date rows
            qv::test::EditorFrame(e);
            const bool select = op & 0x10, byWord = op & 0x20;
            switch (in.next() % 10) {
            case 0: e.moveLeft(select, byWord); break;
            case 1: e.moveRight(select, byWord); break;
            case 2: e.moveUp(in.next() % 4, select); break;
            case 3: e.moveDown(in.next() % 4, select); break;
            case 4: e.growSelection(); break;
            case 5: e.shrinkSelection(); break;
            case 6: e.selectAll(); break;
            case 7: e.moveToLineEnd(select); break;
            case 8: e.setCursor({in.next(), in.next()}); break;
            default: e.cursors.extendTo(RandomPos(e, in)); break;
            }
            break;
        }
        case 7: { // settings the owner may change between frames
            const uint8_t which = in.next();
            if (which & 1)
                e.insertSpaces = !e.insertSpaces;
            if (which & 2)
                e.tabSize = in.next() % 9;
            if (which & 4)
                e.wordWrap = !e.wordWrap;
            if (which & 8)
                e.folding = !e.folding;
            if (which & 16)
                e.matchBrackets = !e.matchBrackets;
            e.geometry.visibleColumns = in.next() % 24;
            break;
        }
        case 8: { // fold or unfold a range as the gutter does
            qv::test::EditorFrame(e);
            if (e.folds.ranges.empty())
                break;
            auto [from, to] = e.folds.ranges[in.next() % e.folds.ranges.size()];
            TextEditor::Line& head = e.document.lines[from];
            if (head.hidden())
                break;
            const bool fold = head.foldState == 0;
            head.foldState = fold ? 1 : 0;
            for (size_t l = from + 1; l <= to; l++)
                e.document.lines[l].foldState = fold ? 3 : 2;
            e.folds.needsUpdate = true;
            break;
        }
        case 9: { // the owner's marks and reads
            DocPos a = RandomPos(e, in), b = RandomPos(e, in);
            e.addSquiggle(a, b, 0xFF0000FF, "check");
            e.addMarker(in.next(), 0x40FFFFFF, 0, "", "");
            (void)e.getLineText(in.next());
            (void)e.document.findText(RandomPos(e, in), in.text(in.next() % 4), op & 0x10, op & 0x20);
            break;
        }
        case 10:
            qv::test::EditorFrame(e);
            (void)e.takeScrollRequests();
            break;
        default:
            e.cursors.normalize(e.document);
            break;
        }
        CheckInvariants(e);
    }

    qv::test::EditorFrame(e);
    CheckUndoAndRedoAll(e, first);
    return 0;
}
