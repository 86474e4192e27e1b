// What the editor's fuzz targets share: reading the input as a stream of
// choices, a random valid position, the invariants every step keeps, and the
// round trip through the whole history at the end.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "texteditor/text_editor.h"

namespace qv::fuzz {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    std::string text(size_t n)
    {
        n = std::min(n, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

inline TextEditor::DocPos RandomPos(const TextEditor& e, Bytes& in)
{
    size_t line = in.next() % e.document.lines.size();
    return {line, in.next() % (e.document.lines[line].size() + 1)};
}

inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Cursors inside the text, markers and squiggles that exist, and no line
// break inside a line.
inline void CheckInvariants(const TextEditor& e)
{
    Check(!e.document.lines.empty());
    for (const TextEditor::Line& line : e.document.lines) {
        Check(line.marker <= e.markers.size());
        for (const TextEditor::Glyph& g : line.glyphs)
            Check(g.codepoint != u'\n' && g.codepoint != u'\r' && g.squiggle <= e.squiggles.size());
    }
    Check(!e.cursors.cursors.empty());
    Check(e.cursors.mainIndex < e.cursors.cursors.size() && e.cursors.currentIndex < e.cursors.cursors.size());
    for (const TextEditor::Cursor& c : e.cursors.cursors)
        Check(e.document.isValid(c.start) && e.document.isValid(c.end));
}

// Undoing every step gives back the first text, and redoing them all the
// text as it stands.
inline void CheckUndoAndRedoAll(TextEditor& e, const std::string& first)
{
    const std::string last = e.getText();
    const size_t applied = e.transactions.undoIndex;
    while (e.transactions.undoIndex > 0)
        e.transactions.undo(e, e.document, e.cursors);
    Check(e.getText() == first);
    while (e.transactions.undoIndex < applied)
        e.transactions.redo(e, e.document, e.cursors);
    Check(e.getText() == last);
    CheckInvariants(e);
}

} // namespace qv::fuzz
