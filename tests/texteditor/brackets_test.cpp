/*
 * Checks how the editor pairs and colours brackets, and how it folds lines from those pairs. Text
 * goes through a full EditorFrame before anything is read, because pairs, glyph colours, fold
 * ranges and rows are results of a frame; one test runs the colouring and pairing steps by hand
 * instead. Fold states are plain numbers on the lines: 0 starts an open fold, 1 a closed one, 2 is
 * an ordinary line and 3 a hidden one. Setting them by hand needs folds.needsUpdate and another
 * frame.
 */
#include <gtest/gtest.h>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using qv::test::EditorFrame;

namespace {

// The colours of the brackets of line 0, in text order.
std::vector<int> BracketColours(const TextEditor& e, size_t line = 0)
{
    // Picks glyphs by character and not by colour, so a bracket inside a string is listed as well.
    std::vector<int> colours;
    for (const TextEditor::Glyph& g : e.document.lines[line].glyphs)
        if (std::u16string_view(u"()[]{}").find(g.codepoint) != std::u16string_view::npos)
            colours.push_back(g.colour);
    return colours;
}

// An editor with Lua text that has been through one frame, so its pairs and colours can be read at
// once.
struct Lua {
    explicit Lua(std::string_view text)
    {
        e.setLanguage(&TextEditor::Language::Lua());
        e.setText(text);
        EditorFrame(e);
    }
    TextEditor e;
};

// One state per document line, hidden lines included, so an index here is a line number.
std::vector<int> FoldStates(const TextEditor& e)
{
    std::vector<int> states;
    for (const TextEditor::Line& line : e.document.lines)
        states.push_back(line.foldState);
    return states;
}

} // namespace

// Three colours, 16 to 18, take turns by depth, and 19 marks a bracket without a partner. In "( [
// ] }" the outer two don't match and get 19, yet the inner pair still counts as one level deep and
// gets 17.
TEST(EditorBrackets, ColouredByDepthOrAsMismatched)
{
    struct Case {
        const char* text;
        std::vector<int> colours;
        size_t pairs;
    } cases[] = {
        {"f(a[b{c}d]e)", {16, 17, 18, 18, 17, 16}, 3},
        {"((([x])))", {16, 17, 18, 16, 16, 18, 17, 16}, 4}, // a fourth level starts again at 16
        {"(]", {19, 19}, 0},
        {")", {19}, 0},
        {"((", {19, 19}, 0},
        {"( [ ] }", {19, 17, 17, 19}, 1},
        {"print(\")\")", {16, 4, 16}, 1}, // the bracket in the string keeps the string colour
    };
    for (const Case& c : cases) {
        Lua lua(c.text);
        EXPECT_EQ(BracketColours(lua.e), c.colours) << c.text;
        EXPECT_EQ(lua.e.brackets.pairs.size(), c.pairs) << c.text;
    }
    // The text is print(")"): glyph 7 is the bracket inside the quotes, so the pair has to run
    // from 5 to 9 and not stop at 7.
    Lua string("print(\")\")");
    EXPECT_EQ(string.e.document.lines[0].glyphs[7].colour, qv::texteditor::palette::string);
    const TextEditor::BracketPair& p = string.e.brackets.pairs[0];
    EXPECT_EQ(p.openPos, (DocPos{0, 5}));
    EXPECT_EQ(p.closePos, (DocPos{0, 9}));
    EXPECT_EQ(p.closeChar, u')');
}

TEST(EditorBrackets, PairsAreListedByOpeningAcrossLines)
{
    Lua lua("a = {\n  f(x),\n  [1] = 2,\n}");
    const auto& pairs = lua.e.brackets.pairs;
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].openPos, (DocPos{0, 4}));
    EXPECT_EQ(pairs[0].closePos, (DocPos{3, 0}));
    EXPECT_EQ(pairs[0].level, 0u);
    EXPECT_EQ(pairs[1].openPos, (DocPos{1, 3}));
    EXPECT_EQ(pairs[1].level, 1u);
    EXPECT_EQ(pairs[2].openPos, (DocPos{2, 2}));
}

// The last bracket has no partner, so this also shows that the mismatch colour 19 goes back to 5,
// and that the old pairs are dropped and not left stale.
TEST(EditorBrackets, TurningMatchingOffGivesBackThePunctuationColour)
{
    Lua lua("f(a[1]) )");
    EXPECT_EQ(BracketColours(lua.e), (std::vector<int>{16, 17, 17, 16, 19}));
    lua.e.matchBrackets = false;
    EditorFrame(lua.e);
    EXPECT_EQ(BracketColours(lua.e), (std::vector<int>{5, 5, 5, 5, 5}));
    EXPECT_TRUE(lua.e.brackets.pairs.empty());
    lua.e.matchBrackets = true;
    EditorFrame(lua.e);
    EXPECT_EQ(BracketColours(lua.e), (std::vector<int>{16, 17, 17, 16, 19}));
}

// The steps run by hand in the order colours, then brackets, with the flag cleared first so that a
// leftover true can't pass. Inserting y moves the closing bracket from column 3 to 4, which is a
// change; inserting an empty string moves nothing.
TEST(EditorBrackets, ReportsAChangeOnlyWhenThePairsMove)
{
    Lua lua("f(x)");
    lua.e.brackets.changed = false;
    lua.e.document.insertText({0, 2}, "y", 4, false);
    lua.e.updateColours();
    lua.e.brackets.update(lua.e, lua.e.document);
    EXPECT_TRUE(lua.e.brackets.changed);
    lua.e.document.changed = lua.e.brackets.changed = false;
    lua.e.document.insertText({0, 0}, "", 4, false);
    lua.e.updateColours();
    lua.e.brackets.update(lua.e, lua.e.document);
    EXPECT_FALSE(lua.e.brackets.changed);
}

TEST(EditorBrackets, PairToSelectIsOneLevelInsideTheEnclosingPair)
{
    Lua lua("f(a, (b), [c])");
    const TextEditor::Brackets& b = lua.e.brackets;
    // Inside f( ... ): the first pair one level in, wholly inside the range.
    auto p = b.pairToSelect({0, 2}, {0, 13});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->openPos, (DocPos{0, 5}));
    p = b.pairToSelect({0, 8}, {0, 13});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->openPos, (DocPos{0, 10}));
    EXPECT_FALSE(b.pairToSelect({0, 2}, {0, 4}));   // no pair inside
    EXPECT_FALSE(b.pairToSelect({0, 0}, {0, 14}));  // no pair around
}

// The ranges stay empty until folding is on, although the brace pair is there from the first
// frame.
TEST(EditorFolds, MultiLinePairsFoldAndStayFoldedAcrossEdits)
{
    Lua lua("a\nb\nc\nt = {\n  1,\n  2,\n  3,\n}\nz");
    TextEditor& e = lua.e;
    EXPECT_TRUE(e.folds.ranges.empty());
    e.folding = true;
    EditorFrame(e);
    ASSERT_EQ(e.folds.ranges.size(), 1u);
    EXPECT_EQ(e.folds.ranges[0], (std::pair<size_t, size_t>{3, 7}));
    EXPECT_EQ(FoldStates(e), (std::vector<int>{2, 2, 2, 0, 2, 2, 2, 2, 2}));

    // Folding from the gutter hides lines 4 to 7, the closing brace's line too.
    e.document.lines[3].foldState = 1;
    for (size_t l = 4; l <= 7; l++)
        e.document.lines[l].foldState = 3;
    e.folds.needsUpdate = true;
    EditorFrame(e);
    EXPECT_EQ(FoldStates(e), (std::vector<int>{2, 2, 2, 1, 3, 3, 3, 3, 2}));
    std::vector<uint64_t> rowLines;
    for (const TextEditor::Row& r : e.rows.rows)
        rowLines.push_back(r.line);
    EXPECT_EQ(rowLines, (std::vector<uint64_t>{0, 1, 2, 3, 8}));

    // An edit after which line 3 still opens the pair keeps it folded.
    e.document.insertText({0, 1}, "\nnew", 4, false);
    // The first insertion has already pushed the opening line from 3 to 4, so this one edits the
    // folded line itself.
    e.document.insertText({4, 0}, "local ", 4, false);
    EditorFrame(e);
    EXPECT_EQ(e.folds.ranges[0], (std::pair<size_t, size_t>{4, 8}));
    EXPECT_EQ(FoldStates(e), (std::vector<int>{2, 2, 2, 2, 1, 3, 3, 3, 3, 2}));
}

TEST(EditorFolds, StatesMoveWithTheirLines)
{
    Lua lua("z\nt = {\n  1,\n}\nw");
    TextEditor& e = lua.e;
    e.folding = true;
    EditorFrame(e);
    e.document.lines[1].foldState = 1;
    e.document.lines[2].foldState = e.document.lines[3].foldState = 3;
    e.folds.needsUpdate = true;
    EditorFrame(e);
    // A line inserted above: the folded line moves down and stays folded.
    e.document.insertText({0, 1}, "\nnew", 4, false);
    EditorFrame(e);
    EXPECT_EQ(FoldStates(e), (std::vector<int>{2, 2, 1, 3, 3, 2}));

    // Turning folding off must also reset the hidden lines to 2, or they would have no fold left
    // to open them.
    e.folding = false;
    EditorFrame(e);
    EXPECT_EQ(FoldStates(e), (std::vector<int>{2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(e.folds.ranges.empty());
}

TEST(EditorFolds, IndentationRangesWhenTheLanguageAsks)
{
    // Declared before the editor, which is handed a pointer to it, so that it is destroyed after
    // the editor.
    TextEditor::Language indented;
    indented.foldByIndentation = true;
    TextEditor e;
    e.setLanguage(&indented);
    e.folding = true;
    e.setText("a\n  b\n\n    c\n  d\ne\n f");
    EditorFrame(e);
    const auto& pairs = e.brackets.pairs;
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_FALSE(pairs[0].isBracket);
    EXPECT_EQ(pairs[0].openPos, (DocPos{0, 0}));
    EXPECT_EQ(pairs[0].closePos, (DocPos{4, 3}));
    EXPECT_EQ(pairs[1].openPos, (DocPos{1, 0}));
    EXPECT_EQ(pairs[1].closePos, (DocPos{3, 5}));
    EXPECT_EQ(pairs[2].openPos, (DocPos{5, 0}));
    EXPECT_EQ(e.folds.ranges, (std::vector<std::pair<size_t, size_t>>{{0, 4}, {1, 3}, {5, 6}}));
}
