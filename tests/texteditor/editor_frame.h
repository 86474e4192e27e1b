// Test helpers for the editor model: one frame's update of the derived data,
// an editor with its first frame done, a cursor's ends, typing and
// backspacing at every cursor as single undo steps, and a line's glyphs or
// colours as text.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "texteditor/text_editor.h"

namespace qv::test {

// The model's part of a frame: the update, and the scroll requests it left
// taken as the render entry applies them straight after.
inline void EditorFrame(TextEditor& e)
{
    e.update();
    (void)e.takeScrollRequests();
}

// An editor holding the text, coloured as Lua, after its first frame.
inline TextEditor LuaEditor(std::string_view text)
{
    TextEditor e;
    e.setLanguage(&TextEditor::Language::Lua());
    e.setText(text);
    EditorFrame(e);
    return e;
}

// A cursor's anchor and caret.
inline std::pair<TextEditor::DocPos, TextEditor::DocPos> Ends(const TextEditor& e, size_t cursor = 0)
{
    const TextEditor::Cursor& c = e.cursors.cursors.at(cursor);
    return {c.start, c.end};
}

// Inserts the text at every caret, from the last cursor to the first so that
// no cursor needs shifting, in one transaction.
inline void TypeText(TextEditor& e, std::string_view text)
{
    auto t = e.startTransaction(false);
    for (size_t i = e.cursors.cursors.size(); i-- > 0;) {
        TextEditor::Cursor& c = e.cursors.cursors[i];
        c.start = c.end = e.insertText(t, c.end, text);
        c.updated = true;
    }
    e.endTransaction(t);
}

// Deletes the glyph before every caret; false when nothing changed.
inline bool Backspace(TextEditor& e)
{
    auto t = e.startTransaction(false);
    for (size_t i = e.cursors.cursors.size(); i-- > 0;) {
        TextEditor::Cursor& c = e.cursors.cursors[i];
        TextEditor::DocPos from = e.document.left(c.end, false);
        if (from != c.end)
            e.deleteText(t, from, c.end);
        c.start = c.end = from;
    }
    return e.endTransaction(t);
}

inline std::u16string LineGlyphs(const TextEditor& e, size_t line)
{
    std::u16string s;
    for (const TextEditor::Glyph& g : e.document.lines[line].glyphs)
        s += g.codepoint;
    return s;
}

inline std::vector<int> LineColours(const TextEditor& e, size_t line)
{
    std::vector<int> colours;
    for (const TextEditor::Glyph& g : e.document.lines[line].glyphs)
        colours.push_back(g.colour);
    return colours;
}

} // namespace qv::test
