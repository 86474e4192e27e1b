// Editing at every cursor: typing with closing pairs and overwrite, line
// breaks, deleting, line operations, comments, the clipboard, markers and
// squiggles.
#include <gtest/gtest.h>

#include "tests/texteditor/editor_frame.h"
#include "tests/texteditor/editor_ui.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using qv::test::EditorFrame;
using DocPos = TextEditor::DocPos;
using Sel = std::pair<DocPos, DocPos>;

namespace {

TextEditor Editor(std::string_view text) { return qv::test::LuaEditor(text); }
Sel Selection(const TextEditor& e, size_t i = 0) { return qv::test::Ends(e, i); }

void TypeAll(TextEditor& e, std::u16string_view text)
{
    for (char16_t c : text)
        e.typeCharacter(c);
}

// Several cursors, the first one main, the last current.
void Carets(TextEditor& e, std::initializer_list<Sel> cursors)
{
    bool first = true;
    for (const Sel& s : cursors) {
        if (first) {
            e.cursors.reset(s.first, s.second);
        } else {
            e.cursors.current().current = false;
            e.cursors.add(s.first, s.second);
            e.cursors.currentIndex = e.cursors.cursors.size() - 1;
        }
        first = false;
    }
}

} // namespace

TEST(EditorEditing, OpenersCloseThemselvesAndTheCloserStepsOver)
{
    TextEditor e = Editor("f");
    e.setCursor({0, 1});
    e.typeCharacter(u'(');
    EXPECT_EQ(e.getText(), "f()\n");
    EXPECT_EQ(Selection(e), (Sel{{0, 2}, {0, 2}}));
    e.typeCharacter(u')');
    EXPECT_EQ(e.getText(), "f()\n"); // the ')' stepped over the one put in
    EXPECT_EQ(Selection(e), (Sel{{0, 3}, {0, 3}}));
    EXPECT_EQ(e.transactions.entries.size(), 1u); // stepping over is no step
    // Only the very next glyph steps over; any other ends the chance.
    TypeAll(e, u"(x)");
    EXPECT_EQ(e.getText(), "f()(x))\n");

    // Around a selection, on one line or over two, which stays selected.
    e.setText("abc\nde");
    e.cursors.reset({0, 0}, {0, 3});
    e.typeCharacter(u'[');
    EXPECT_EQ(e.getText(), "[abc]\nde\n");
    EXPECT_EQ(Selection(e), (Sel{{0, 1}, {0, 4}}));
    e.cursors.reset({1, 2}, {0, 2});
    e.typeCharacter(u'"');
    EXPECT_EQ(e.getText(), "[a\"bc]\nde\"\n");
    EXPECT_EQ(Selection(e), (Sel{{0, 3}, {1, 2}}));

    // The console turns closing off.
    e.setText("");
    e.autoClosePairs = false;
    e.typeCharacter(u'(');
    EXPECT_EQ(e.getText(), "(\n");
}

TEST(EditorEditing, OverwriteReplacesTheGlyphAfterTheCaret)
{
    TextEditor e = Editor("abc");
    e.overwrite = true;
    e.setCursor({0, 1});
    e.typeCharacter(u'X');
    EXPECT_EQ(e.getText(), "aXc\n");
    e.setCursor({0, 3});
    e.typeCharacter(u'Y');
    EXPECT_EQ(e.getText(), "aXcY\n");
    e.typeCharacter(u'('); // no pair in overwrite mode
    EXPECT_EQ(e.getText(), "aXcY(\n");
}

TEST(EditorEditing, LineBreaksCopyTheIndentation)
{
    struct Row {
        std::string text;
        DocPos caret;
        bool insertSpaces;
        std::string after;
        DocPos caretAfter;
    };
    const Row rows[] = {
        {"    {}", {0, 5}, false, "    {\n    \t\n    }\n", {1, 5}},
        {"    {}", {0, 5}, true, "    {\n        \n    }\n", {1, 8}},
        {"  t = [", {0, 7}, false, "  t = [\n  \t\n", {1, 3}},
        {"  f(", {0, 4}, false, "  f(\n  \n", {1, 2}},
        {"\ta   x", {0, 2}, false, "\ta\n\tx\n", {1, 1}},
    };
    for (const Row& r : rows) {
        TextEditor e = Editor(r.text);
        e.insertSpaces = r.insertSpaces;
        e.setCursor(r.caret);
        e.typeCharacter(u'\n');
        EXPECT_EQ(e.getText(), r.after) << r.text;
        EXPECT_EQ(e.cursors.main().end, r.caretAfter) << r.text;
    }
    // Without automatic indentation the break is a plain one.
    TextEditor e = Editor("  {}");
    e.autoIndent = false;
    e.setCursor({0, 3});
    e.typeCharacter(u'\n');
    EXPECT_EQ(e.getText(), "  {\n}\n");
}

TEST(EditorEditing, DeletingBackAndForward)
{
    TextEditor e = Editor("local value = 12");
    e.setCursor({0, 0});
    e.deleteBackward(false);
    EXPECT_EQ(e.transactions.entries.size(), 0u); // nothing to delete, no step
    e.setCursor({0, 16});
    e.deleteBackward(true);
    EXPECT_EQ(e.getText(), "local value = \n");
    e.deleteBackward(true);
    EXPECT_EQ(e.getText(), "local value \n");
    e.setCursor({0, 0});
    e.deleteForward(true);
    EXPECT_EQ(e.getText(), " value \n");
    // At every cursor, each a glyph.
    Carets(e, {{{0, 1}, {0, 1}}, {{0, 7}, {0, 7}}});
    e.deleteBackward(false);
    EXPECT_EQ(e.getText(), "value\n");
}

TEST(EditorEditing, DeletingLinesTakesWholeBlocks)
{
    TextEditor e = Editor("0\n1\n2\n3\n4\n5");
    e.cursors.reset({2, 0}, {5, 0}); // ends at column 0 of line 5: that line stays
    e.deleteLines();
    EXPECT_EQ(e.getText(), "0\n1\n5\n");
    EXPECT_EQ(Selection(e), (Sel{{2, 0}, {2, 0}}));
    e.setCursor({2, 1}); // the last line is emptied and kept
    e.deleteLines();
    EXPECT_EQ(e.getText(), "0\n1\n");
    EXPECT_EQ(e.document.lines.size(), 3u);

    // Two carets on one line take that line only.
    e.setText("a b\nc\nd");
    Carets(e, {{{0, 1}, {0, 1}}, {{0, 3}, {0, 3}}});
    e.deleteLines();
    EXPECT_EQ(e.getText(), "c\nd\n");
    EXPECT_EQ(e.cursors.cursors.size(), 1u);
}

TEST(EditorEditing, EmptyLinesAboveAndBelow)
{
    TextEditor e = Editor("  a\nb");
    e.setCursor({1, 1});
    e.insertLineBelow();
    EXPECT_EQ(e.getText(), "  a\nb\n");
    EXPECT_EQ(e.document.lines.size(), 3u);
    EXPECT_EQ(Selection(e), (Sel{{2, 0}, {2, 0}}));
    e.setCursor({0, 3});
    e.insertLineAbove();
    EXPECT_EQ(e.getText(), "\n  a\nb\n");
    EXPECT_EQ(Selection(e), (Sel{{0, 0}, {0, 0}}));
    e.setCursor({1, 1});
    e.insertLineBelow(); // no indentation copied
    EXPECT_EQ(e.getText(), "\n  a\n\nb\n");
}

TEST(EditorEditing, MovingLinesKeepsEveryLineIntact)
{
    TextEditor e = Editor("one\ntwo\nthree");
    e.setCursor({0, 1});
    e.moveLinesUp();
    EXPECT_EQ(e.transactions.entries.size(), 0u);
    e.setCursor({2, 2});
    e.moveLinesUp();
    EXPECT_EQ(e.getText(), "one\nthree\ntwo\n");
    EXPECT_EQ(Selection(e), (Sel{{1, 2}, {1, 2}}));
    e.cursors.reset({1, 1}, {0, 1}); // a block of two, moved down past the last line
    e.moveLinesDown();
    EXPECT_EQ(e.getText(), "two\none\nthree\n");
    EXPECT_EQ(Selection(e), (Sel{{1, 1}, {2, 1}})); // the lower end is the anchor
    e.moveLinesDown();
    EXPECT_EQ(e.transactions.entries.size(), 2u); // on the last line: nothing

    // A selection ending at the start of the last line, with a caret after
    // it in a list not yet sorted: the block goes below that line and the
    // selection still ends after it, inside the text.
    e.setText("a\nb");
    Carets(e, {{{0, 0}, {1, 0}}, {{0, 0}, {0, 0}}});
    e.moveLinesDown();
    EXPECT_EQ(e.getText(), "b\na\n");
    EXPECT_EQ(Selection(e), (Sel{{1, 0}, {1, 1}}));
    e.setText("one\ntwo\nthree");

    // Two carets on one line move it once; undo puts it back.
    Carets(e, {{{1, 0}, {1, 0}}, {{1, 2}, {1, 2}}});
    e.moveLinesUp();
    EXPECT_EQ(e.getText(), "two\none\nthree\n");
    e.undo();
    EXPECT_EQ(e.getText(), "one\ntwo\nthree\n");
}

TEST(EditorEditing, IndentingAndUnindenting)
{
    TextEditor e = Editor("a\n\nb");
    e.cursors.reset({0, 0}, {2, 1});
    e.indentLines();
    EXPECT_EQ(e.getText(), "\ta\n\n\tb\n"); // empty lines stay empty
    EXPECT_EQ(Selection(e), (Sel{{0, 1}, {2, 2}}));

    struct Row {
        std::string text, after;
    };
    for (const Row& r : {Row{"  \tx", "x"}, Row{"      x", "  x"}, Row{"\t\tx", "\tx"}, Row{" x", "x"}}) {
        e.setText(r.text);
        e.setCursor({0, 0});
        e.unindentLines();
        EXPECT_EQ(e.getLineText(0), r.after) << r.text;
    }
    e.setText("x");
    e.setCursor({0, 1});
    e.tabSize = 0;
    e.unindentLines();
    EXPECT_EQ(e.transactions.entries.size(), 0u);
}

TEST(EditorEditing, TwoCaretsOnOneLineStayInsideItThroughLineOperations)
{
    // Each caret's block is the same line: it is unindented, or toggled,
    // once for each, and both carets keep to the text that is left.
    TextEditor e = Editor("        x");
    Carets(e, {{{0, 8}, {0, 8}}, {{0, 9}, {0, 9}}});
    e.unindentLines();
    EXPECT_EQ(e.getText(), "x\n");
    EXPECT_EQ(Selection(e, 0), (Sel{{0, 0}, {0, 0}}));
    EXPECT_EQ(Selection(e, 1), (Sel{{0, 1}, {0, 1}}));

    e.setText("\t");
    Carets(e, {{{0, 1}, {0, 1}}, {{0, 1}, {0, 1}}});
    e.toggleLineComments();
    EXPECT_EQ(e.getText(), "\t\n");
    for (const TextEditor::Cursor& c : e.cursors.cursors)
        EXPECT_TRUE(e.document.isValid(c.end));
}

TEST(EditorEditing, CommentsToggleLineByLine)
{
    TextEditor e = Editor("  x = 1\n-- y\n  ");
    e.cursors.reset({0, 0}, {2, 2});
    e.toggleLineComments();
    EXPECT_EQ(e.getText(), "  -- x = 1\ny\n  -- \n");
    e.toggleLineComments();
    EXPECT_EQ(e.getText(), "  x = 1\n-- y\n  \n");
}

TEST(EditorEditing, TheClipboardAtEveryCursor)
{
    qv::test::EditorUi ui("one\ntwo\nthree");
    TextEditor& e = ui.editor;
    Carets(e, {{{0, 1}, {0, 1}}, {{2, 0}, {2, 0}}});
    e.copy();
    EXPECT_EQ(ui.clipboard, "one\nthree\n");
    e.cut(); // nothing selected: copies and removes nothing
    EXPECT_EQ(e.getText(), "one\ntwo\nthree\n");

    Carets(e, {{{0, 0}, {0, 3}}, {{1, 1}, {1, 1}}});
    e.copy(); // a cursor without a selection gives its whole line
    EXPECT_EQ(ui.clipboard, "one\ntwo");

    ui.clipboard = "A\nB";
    Carets(e, {{{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{2, 0}, {2, 0}}});
    e.paste();
    EXPECT_EQ(e.getText(), "A\nBone\nA\nBtwo\nA\nBthree\n");
    e.undo();
    EXPECT_EQ(e.getText(), "one\ntwo\nthree\n");
    ui.clipboard.clear();
    e.paste();
    EXPECT_EQ(e.getText(), "one\ntwo\nthree\n");
}

TEST(EditorEditing, ReplacingARangeLeavesOneCursorAfterIt)
{
    TextEditor e = Editor("pri|nt x");
    Carets(e, {{{0, 7}, {0, 7}}, {{0, 2}, {0, 2}}});
    e.replaceRange({0, 0}, {0, 6}, "print");
    EXPECT_EQ(e.getText(), "print x\n");
    EXPECT_EQ(e.cursors.cursors.size(), 1u);
    EXPECT_EQ(Selection(e), (Sel{{0, 5}, {0, 5}}));
    e.undo();
    EXPECT_EQ(e.getText(), "pri|nt x\n");
}

TEST(EditorEditing, DeletedMarkersAndSquigglesArePrunedAndRenumbered)
{
    TextEditor e = Editor("a\nb\nc\nd");
    e.addMarker(0, 1, 1, "first", "");
    e.addMarker(1, 2, 2, "second", "");
    e.addMarker(3, 3, 3, "third", "");
    e.addSquiggle({0, 0}, {0, 1}, 10, "one");
    e.addSquiggle({1, 0}, {1, 1}, 20, "two");
    e.addSquiggle({3, 0}, {3, 1}, 30, "three");
    e.cursors.reset({1, 0}, {2, 0});
    e.deleteLines(); // line "b" with the second marker and squiggle
    EXPECT_TRUE(e.pruneRequest);
    EditorFrame(e);
    EXPECT_FALSE(e.pruneRequest);
    ASSERT_EQ(e.markers.size(), 2u);
    EXPECT_EQ(e.markers[0].lineNumberTooltip, "first");
    EXPECT_EQ(e.markers[1].lineNumberTooltip, "third");
    EXPECT_EQ(e.document.lines[0].marker, 1u);
    EXPECT_EQ(e.document.lines[2].marker, 2u);
    ASSERT_EQ(e.squiggles.size(), 2u);
    EXPECT_EQ(e.squiggles[1].message, "three");
    EXPECT_EQ(e.document.lines[2].glyphs[0].squiggle, 2u);

    e.clearMarkers();
    e.clearSquiggles();
    EXPECT_TRUE(e.markers.empty());
    EXPECT_EQ(e.document.lines[2].marker, 0u);
    EXPECT_EQ(e.document.lines[2].glyphs[0].squiggle, 0u);
}

TEST(EditorEditing, EveryEditIsOneUndoStepAtEveryCursor)
{
    TextEditor e = Editor("ab\nab");
    Carets(e, {{{0, 1}, {0, 1}}, {{1, 1}, {1, 1}}});
    e.typeCharacter(u'(');
    e.typeCharacter(u'\n');
    EXPECT_EQ(e.getText(), "a(\n)b\na(\n)b\n");
    EXPECT_EQ(e.transactions.entries.size(), 2u);
    e.undo();
    e.undo();
    EXPECT_EQ(e.getText(), "ab\nab\n");
    EXPECT_EQ(e.cursors.cursors.size(), 2u);
    e.redo();
    EXPECT_EQ(e.getText(), "a()b\na()b\n");
}
