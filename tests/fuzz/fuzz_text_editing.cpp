// The editor's editing operations at random cursors, with the settings that
// shape them changed along the way, and the Unicode line breaker on random
// lines with random rules switched off. Every step must leave valid cursors,
// markers and squiggles that exist, and lines without line breaks; at the end
// undoing everything gives back the first text and redoing it the last.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "tests/fuzz/editor_fuzz.h"
#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

namespace {

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using namespace qv::fuzz;

void BreakRandomLine(Bytes& in)
{
    TextEditor::LineBreaker breaker;
    breaker.unicode = true;
    for (bool& rule : breaker.rules)
        rule = in.next() % 4 != 0;
    TextEditor::Line line;
    for (size_t n = in.next() % 24; n > 0; n--) {
        const uint8_t high = in.next(), low = in.next();
        line.glyphs.push_back({char16_t(high << 8 | low)});
    }
    breaker.analyse(line);
    for (const TextEditor::Glyph& g : line.glyphs)
        Check(g.breakAction <= 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    TextEditor e;
    e.setLanguage(&TextEditor::Language::Lua());
    e.setText(in.text(in.next()));
    const std::string first = e.getText();
    qv::test::EditorFrame(e);

    static const char16_t typed[] = {u'a', u'(', u')', u'{', u'}', u'[', u'"', u'\'', u'\n', u'\t', u' ', u'-', u'\u00E9'};
    while (in.more()) {
        const uint8_t op = in.next();
        switch (op % 16) {
        case 0:
            e.typeCharacter(typed[in.next() % std::size(typed)]);
            break;
        case 1:
            (op & 0x10) ? e.deleteBackward(op & 0x20) : e.deleteForward(op & 0x20);
            break;
        case 2:
            e.deleteLines();
            break;
        case 3:
            (op & 0x10) ? e.insertLineAbove() : e.insertLineBelow();
            break;
        case 4:
            (op & 0x10) ? e.indentLines() : e.unindentLines();
            break;
        case 5:
            (op & 0x10) ? e.moveLinesUp() : e.moveLinesDown();
            break;
        case 6:
            e.toggleLineComments();
            break;
        case 7: { // a cursor more, selecting or not
            DocPos a = RandomPos(e, in), b = (op & 0x10) ? RandomPos(e, in) : a;
            e.cursors.current().current = false;
            e.cursors.add(a, b);
            e.cursors.currentIndex = e.cursors.cursors.size() - 1;
            break;
        }
        case 8: {
            DocPos a = RandomPos(e, in), b = RandomPos(e, in);
            e.replaceRange(std::min(a, b), std::max(a, b), in.text(in.next() % 6));
            break;
        }
        case 9:
            e.replaceSelection(in.text(in.next() % 6));
            break;
        case 10: {
            const std::string text = in.text(in.next() % 3);
            (op & 0x10) ? e.findAll(text, op & 0x20, op & 0x40) : e.findNext(text, op & 0x20, op & 0x40);
            break;
        }
        case 11:
            (op & 0x10) ? e.addNextOccurrence(op & 0x20) : e.selectAllOccurrences(op & 0x20);
            break;
        case 12: { // settings the owner may change between frames
            const uint8_t which = in.next();
            e.overwrite = which & 1;
            e.autoClosePairs = which & 2;
            e.autoIndent = which & 4;
            e.insertSpaces = which & 8;
            e.wordWrap = which & 16;
            e.folding = which & 32;
            e.tabSize = in.next() % 9;
            e.geometry.visibleColumns = in.next() % 24;
            break;
        }
        case 13: { // marks, then a frame that prunes them
            e.addSquiggle(RandomPos(e, in), RandomPos(e, in), 0xFF0000FF, "check");
            e.addMarker(in.next(), 0x40FFFFFF, 0, "", "");
            qv::test::EditorFrame(e);
            break;
        }
        case 14:
            (op & 0x10) ? e.undo() : e.redo();
            break;
        default:
            BreakRandomLine(in);
            qv::test::EditorFrame(e);
            break;
        }
        CheckInvariants(e);
    }

    qv::test::EditorFrame(e);
    CheckUndoAndRedoAll(e, first);
    return 0;
}
