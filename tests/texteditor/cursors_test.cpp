/*
 * Checks the cursors: moving, selecting, merging overlaps, growing by brackets, and the scrolling
 * that keeps the caret in view. A cursor is an anchor (start) and a caret (end), and the caret may
 * lie before the anchor. The list of cursors also tracks a main and a current one, which normalize
 * must carry over when it sorts and merges. Setting the caret leaves a request that
 * takeScrollRequests later turns into scroll targets using the geometry. Tests that need rows,
 * brackets or folds run a frame first.
 */
#include <gtest/gtest.h>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using qv::test::EditorFrame;

namespace {

// Uses Lua so that bracket pairs exist for the tests that grow and shrink selections.
TextEditor Editor(std::string_view text)
{
    TextEditor e;
    e.setLanguage(&TextEditor::Language::Lua());
    e.setText(text);
    EditorFrame(e);
    return e;
}

// The single cursor's anchor and caret.
std::pair<DocPos, DocPos> Selection(const TextEditor& e)
{
    // An EXPECT, because ASSERT can't be used in a function that returns a value. A wrong count is
    // reported but the next line still runs, so callers must leave at least one cursor.
    EXPECT_EQ(e.cursors.cursors.size(), 1u);
    return {e.cursors.cursors[0].start, e.cursors.cursors[0].end};
}

using Sel = std::pair<DocPos, DocPos>;

} // namespace

// Without extending, a step by glyph only drops the selection and puts the caret at its left or
// right end, whichever way it was made: from 4 back to 2, left gives 2 and not 1.
TEST(EditorCursors, LeftAndRightCollapseASelectionFirst)
{
    TextEditor e = Editor("abcdef");
    e.cursors.reset({0, 4}, {0, 2});
    e.moveLeft(false, false);
    EXPECT_EQ(Selection(e), (Sel{{0, 2}, {0, 2}}));
    e.cursors.reset({0, 2}, {0, 4});
    e.moveRight(false, false);
    EXPECT_EQ(Selection(e), (Sel{{0, 4}, {0, 4}}));
    e.moveRight(true, false);
    EXPECT_EQ(Selection(e), (Sel{{0, 4}, {0, 5}}));
    e.moveLeft(false, true); // by word moves even with a selection
    EXPECT_EQ(Selection(e), (Sel{{0, 0}, {0, 0}}));
    EXPECT_EQ(e.makeVisibleRequest, (DocPos{0, 0}));
}

TEST(EditorCursors, UpAndDownKeepTheColumnTheyStartedFrom)
{
    TextEditor e = Editor("abcdef\nab\nabcdefgh");
    e.setCursor({0, 5});
    e.moveUp(1, false); // the first row: same row, at the remembered column
    EXPECT_EQ(Selection(e), (Sel{{0, 5}, {0, 5}}));
    e.moveDown(1, false);
    EXPECT_EQ(e.cursors.main().end, (DocPos{1, 2}));
    e.moveDown(1, false);
    EXPECT_EQ(e.cursors.main().end, (DocPos{2, 5}));
    e.moveUp(2, false);
    EXPECT_EQ(e.cursors.main().end, (DocPos{0, 5}));
    e.moveDown(1, true);
    EXPECT_EQ(Selection(e), (Sel{{0, 5}, {1, 2}}));
    e.moveDown(9, false); // past the last row: its end
    EXPECT_EQ(Selection(e), (Sel{{2, 8}, {2, 8}}));
    EXPECT_TRUE(e.verticalMove);
    e.moveLeft(false, false);
    // A sideways move ends the run of vertical moves.
    EXPECT_FALSE(e.verticalMove);
}

TEST(EditorCursors, UpAndDownGoByVisualRows)
{
    TextEditor e;
    e.wordWrap = true;
    e.geometry.visibleColumns = 8;
    e.setText("foo(bar, baz)\nx");
    EditorFrame(e);
    e.setCursor({0, 11});
    e.moveUp(1, false);
    EXPECT_EQ(e.cursors.main().end, (DocPos{0, 6})); // row "bar, " at column 2
    e.moveDown(2, false);
    EXPECT_EQ(e.cursors.main().end, (DocPos{1, 1}));

    // A page of a view showing 20 rows is 17 rows.
    std::string text;
    for (int i = 0; i < 40; i++)
        text += "line\n";
    e.wordWrap = false;
    e.setText(text);
    EditorFrame(e);
    e.geometry.firstVisibleRow = 0;
    e.geometry.lastVisibleRow = 19;
    e.moveDown(e.geometry.lastVisibleRow - e.geometry.firstVisibleRow - 2, false);
    EXPECT_EQ(e.cursors.main().end.line, 17u);
}

TEST(EditorCursors, NormalisingSortsAndMergesOverlaps)
{
    TextEditor e = Editor("0123456789");
    // Two that touch stay two.
    e.cursors.reset({0, 0}, {0, 3});
    e.cursors.add({0, 3}, {0, 5});
    e.cursors.normalize(e.document);
    EXPECT_EQ(e.cursors.cursors.size(), 2u);

    // Two that overlap become one, oriented like the later one; the main mark survives.
    e.cursors.reset({0, 6}, {0, 2}); // main
    e.cursors.add({0, 8}, {0, 4});
    // The current cursor is recorded twice, as a flag on the cursor and as currentIndex, so both
    // are changed together.
    e.cursors.cursors[0].current = false;
    e.cursors.currentIndex = 1;
    e.cursors.normalize(e.document);
    ASSERT_EQ(e.cursors.cursors.size(), 1u);
    // The ranges 2 to 6 and 4 to 8 join to 2 to 8. The later one runs backwards, so the anchor is
    // 8 and the caret 2.
    EXPECT_EQ(Selection(e), (Sel{{0, 8}, {0, 2}}));
    EXPECT_TRUE(e.cursors.cursors[0].main);
    EXPECT_TRUE(e.cursors.cursors[0].current);

    // Added out of order, with one inside another.
    e.cursors.reset({0, 9});
    e.cursors.add({0, 1}, {0, 7});
    e.cursors.add({0, 2}, {0, 3});
    e.cursors.cursors[0].current = false;
    e.cursors.currentIndex = 2;
    e.cursors.normalize(e.document);
    ASSERT_EQ(e.cursors.cursors.size(), 2u);
    // Sorting puts 1 to 7 first, and it swallows 2 to 3. The current mark of the swallowed cursor
    // passes to index 0, while the main cursor at 9 moves from index 0 to 1.
    EXPECT_EQ(e.cursors.cursors[0].end, (DocPos{0, 7}));
    EXPECT_EQ(e.cursors.cursors[1].end, (DocPos{0, 9}));
    EXPECT_EQ(e.cursors.mainIndex, 1u);
    EXPECT_EQ(e.cursors.currentIndex, 0u);

    // A selection holding two smaller ones absorbs both, and an empty cursor
    // between equal starts doesn't keep a duplicate apart.
    e.cursors.reset({0, 0}, {0, 9});
    e.cursors.add({0, 1}, {0, 2});
    e.cursors.add({0, 5}, {0, 6});
    e.cursors.normalize(e.document);
    EXPECT_EQ(Selection(e), (Sel{{0, 0}, {0, 9}}));
    e.cursors.reset({0, 0}, {0, 4});
    e.cursors.add({0, 0});
    e.cursors.add({0, 4}, {0, 0});
    e.cursors.normalize(e.document);
    EXPECT_EQ(Selection(e), (Sel{{0, 0}, {0, 4}}));
}

TEST(EditorCursors, ACursorOnAHiddenLineMovesUp)
{
    TextEditor e = Editor("ab\ncd\nef");
    e.document.lines[1].foldState = 3;
    e.document.lines[2].foldState = 3;
    e.cursors.reset({2, 1});
    e.cursors.cursors[0].updated = false;
    e.cursors.normalize(e.document);
    EXPECT_EQ(Selection(e), (Sel{{0, 2}, {0, 2}}));
}

// With several cursors, a move keeps the current one and drops the others, even the main one; the
// survivor then becomes both.
TEST(EditorCursors, SingleCursorMoves)
{
    TextEditor e = Editor("one\ntwo\nthree");
    e.cursors.reset({0, 1});
    e.cursors.add({1, 2});
    e.cursors.add({2, 3});
    e.cursors.cursors[0].current = false;
    e.cursors.currentIndex = 1; // the second is current
    e.moveToLineStart(false);
    EXPECT_EQ(Selection(e), (Sel{{1, 0}, {1, 0}}));
    EXPECT_TRUE(e.cursors.cursors[0].main && e.cursors.cursors[0].current);

    e.moveToLineEnd(true);
    EXPECT_EQ(Selection(e), (Sel{{1, 0}, {1, 3}}));
    e.selectAll();
    EXPECT_EQ(Selection(e), (Sel{{0, 0}, {2, 5}}));
    e.moveTo({1, 1}, false);
    e.moveToEnd(false);
    EXPECT_EQ(Selection(e), (Sel{{2, 5}, {2, 5}}));

    e.cursors.reset({0, 1}, {0, 3});
    e.cursors.add({1, 0}, {1, 2});
    // Keeps the main cursor and not the current one; true also collapses its selection to the
    // caret at column 3.
    e.cursors.keepMain(true);
    EXPECT_EQ(Selection(e), (Sel{{0, 3}, {0, 3}}));
}

// A click inside the selection leaves it alone. Outside, the selection grows to the click, and the
// end farther from the click becomes the anchor: for 2 to 5, a click at 1 gives anchor 5 and caret
// 1.
TEST(EditorCursors, ExtendingTheSelectionToAClick)
{
    TextEditor e = Editor("abcdefgh");
    e.cursors.reset({0, 2}, {0, 5});
    e.cursors.extendTo({0, 3});
    EXPECT_EQ(Selection(e), (Sel{{0, 2}, {0, 5}}));
    e.cursors.extendTo({0, 1});
    EXPECT_EQ(Selection(e), (Sel{{0, 5}, {0, 1}}));
    e.cursors.extendTo({0, 7});
    EXPECT_EQ(Selection(e), (Sel{{0, 1}, {0, 7}}));
}

// Each pair gives two steps, first the text between the brackets and then the brackets as well.
// Shrinking goes back the same way.
TEST(EditorCursors, GrowingAndShrinkingByBracketLevels)
{
    TextEditor e = Editor("f(abc)");
    e.setCursor({0, 3});
    e.growSelection();
    EXPECT_EQ(Selection(e), (Sel{{0, 2}, {0, 5}}));
    e.growSelection();
    EXPECT_EQ(Selection(e), (Sel{{0, 1}, {0, 6}}));
    // Cleared so that a call which finds nothing to grow to can be seen to leave the cursor
    // untouched.
    e.cursors.cursors[0].updated = false;
    e.growSelection(); // no pair encloses (abc)
    EXPECT_EQ(Selection(e), (Sel{{0, 1}, {0, 6}}));
    EXPECT_FALSE(e.cursors.cursors[0].updated);

    e.shrinkSelection();
    EXPECT_EQ(Selection(e), (Sel{{0, 2}, {0, 5}}));
    e.shrinkSelection(); // abc: no brackets at its ends, no pair inside
    EXPECT_EQ(Selection(e), (Sel{{0, 2}, {0, 5}}));

    TextEditor nested = Editor("g(x, {\n  a = 1 })");
    nested.cursors.reset({1, 2}, {1, 3});
    nested.growSelection(); // the inside of the braces, across the line
    EXPECT_EQ(Selection(nested), (Sel{{0, 6}, {1, 8}}));
    nested.growSelection();
    EXPECT_EQ(Selection(nested), (Sel{{0, 5}, {1, 9}}));
    nested.growSelection();
    EXPECT_EQ(Selection(nested), (Sel{{0, 2}, {1, 9}}));
    // This selection starts at x and not at a bracket, so there are no brackets to strip from its
    // ends. Shrinking picks the pair inside it instead, here the braces.
    nested.shrinkSelection(); // the pair one level in
    EXPECT_EQ(Selection(nested), (Sel{{0, 5}, {1, 9}}));
}

// The caret's line is hidden, so the fold's first line must be opened. The hidden lines themselves
// only return to 2 in the next frame.
TEST(EditorCursors, MakingTheCaretVisibleOpensItsFolds)
{
    TextEditor e = Editor("t = {\n  1,\n  2,\n}\nz");
    e.folding = true;
    EditorFrame(e);
    e.document.lines[0].foldState = 1;
    for (size_t l = 1; l <= 3; l++)
        e.document.lines[l].foldState = 3;
    e.folds.needsUpdate = true;
    EditorFrame(e);
    e.cursors.reset({2, 1});
    e.makeCursorVisible();
    EXPECT_EQ(e.document.lines[0].foldState, 0);
    EXPECT_TRUE(e.folds.needsUpdate);
    EditorFrame(e);
    EXPECT_EQ(e.document.lines[2].foldState, 2);
    EXPECT_EQ(e.caretBlinkTimer, -0.3f);

    e.document.lines[0].foldState = 1;
    for (size_t l = 1; l <= 3; l++)
        e.document.lines[l].foldState = 3;
    // Setting the caret opens the fold by itself, with no call to makeCursorVisible.
    e.setCursor({3, 0});
    EXPECT_EQ(e.document.lines[0].foldState, 0);
}

TEST(EditorCursors, ScrollRequestsKeepTwoRowsOfContext)
{
    std::string text;
    for (int i = 0; i < 100; i++)
        text += std::string(size_t(i), 'x') + "\n";
    TextEditor e = Editor(text);
    TextEditor::Geometry& g = e.geometry;
    // Round sizes for the sums below: 200 / 10 gives 20 rows and 100 / 5 gives 20 columns.
    g.lineHeight = 10;
    g.glyphWidth = 5;
    g.viewHeight = 200;
    g.textWidth = 100;

    // Nothing measured yet: the view is taken as 20 rows by 20 columns.
    e.setCursor({50, 30});
    TextEditor::ScrollTargets t = e.takeScrollRequests();
    EXPECT_EQ(g.lastVisibleRow, 20u);
    EXPECT_EQ(g.lastVisibleColumn, 20u);
    EXPECT_EQ(t.y, 320.f); // (50 + 2) * 10 - 200
    EXPECT_EQ(t.x, 60.f);  // (30 + 2) * 5 - 100
    EXPECT_FALSE(e.makeVisibleRequest);
    // Taking the requests clears them, so a second call asks for no scrolling.
    EXPECT_FALSE(e.takeScrollRequests().y);

    g.firstVisibleRow = 40, g.lastVisibleRow = 60, g.firstVisibleColumn = 0, g.lastVisibleColumn = 20;
    e.setCursor({50, 10});
    t = e.takeScrollRequests();
    EXPECT_FALSE(t.y);
    EXPECT_FALSE(t.x);

    e.scrollToLine(500, 1, 0); // clamped to the last line, centred
    EXPECT_EQ(e.scrollToLineRequest, 100u);
    t = e.takeScrollRequests();
    EXPECT_EQ(t.y, 900.f); // (100 - 10) * 10
    EXPECT_EQ(t.x, 0.f);
    // Mode 0 puts the line at the top, and the last argument is a further offset in lines: (30 +
    // 0.5) * 10.
    e.scrollToLine(30, 0, 0.5f);
    EXPECT_EQ(e.takeScrollRequests().y, 305.f);
    // Mode 2 puts the line at the bottom, with the 19 rows before it above.
    e.scrollToLine(30, 2, 0);
    EXPECT_EQ(e.takeScrollRequests().y, 110.f); // (30 - 19) * 10

    // A request made before an edit took its line away stays inside the text.
    e.setCursor({100, 0});
    e.document.deleteText({50, 0}, e.document.endPos(), 4);
    EditorFrame(e);
    EXPECT_NO_THROW(e.takeScrollRequests());
}
