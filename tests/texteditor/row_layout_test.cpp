#include <gtest/gtest.h>

#include <random>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using qv::test::EditorFrame;

namespace {

// An editor wrapping at the width (or not wrapping, for a negative width).
TextEditor Laid(std::string_view text, int wrapWidth = -1)
{
    TextEditor e;
    e.wordWrap = wrapWidth >= 0;
    e.geometry.visibleColumns = size_t(std::max(wrapWidth, 0));
    e.setText(text);
    EditorFrame(e);
    return e;
}

// Each row as its text, with its indent shown as that many dots.
std::vector<std::string> RowTexts(const TextEditor& e)
{
    std::vector<std::string> texts;
    for (const TextEditor::Row& r : e.rows.rows) {
        const TextEditor::Line& line = e.document.lines[r.line];
        size_t start = 0, end = line.size(), indent = 0;
        if (line.sections) {
            const TextEditor::LineSection& s = (*line.sections)[r.section];
            start = s.start, end = s.end, indent = s.indent;
        }
        std::string t(indent, '.');
        for (size_t k = start; k < end; k++)
            qv::texteditor::appendUtf8(t, line.glyphs[k].codepoint);
        texts.push_back(t);
    }
    return texts;
}

std::vector<int> Widths(const TextEditor& e, size_t line = 0)
{
    std::vector<int> w;
    for (const TextEditor::Glyph& g : e.document.lines[line].glyphs)
        w.push_back(g.width);
    return w;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(EditorRows, GlyphWidthsInColumns)
{
    EXPECT_EQ(Widths(Laid("a\tb")), (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(Widths(Laid("abcd\tx")), (std::vector<int>{1, 1, 1, 1, 4, 1}));
    EXPECT_EQ(Widths(Laid("\xE4\xB8\xAD" "a")), (std::vector<int>{2, 1})); // a CJK ideograph is wide
    TextEditor e = Laid("a\tb");
    EXPECT_EQ(e.document.lines[0].width, 5u);
    EXPECT_EQ(e.rows.widestRow, 5u);

    e.tabSize = 8; // remeasures every line
    EditorFrame(e);
    EXPECT_EQ(Widths(e), (std::vector<int>{1, 7, 1}));
    EXPECT_EQ(e.rows.rows[0].width, 9u);
}

TEST(EditorRows, WrappingCutsAtBreakPoints)
{
    struct Case {
        const char* text;
        int width;
        Strings rows;
    } cases[] = {
        {"foo(bar, baz)", 8, {"foo(", "bar, ", "baz)"}},
        {"obj.method", 5, {"obj", ".meth", "od"}},  // may break before the full stop
        {"abcdefgh", 3, {"abc", "def", "gh"}},       // no break point: cut where the row is full
        {"", 4, {""}},
        {"abcd", 4, {"abcd", ""}}, // exactly as wide as the text area: an empty row follows
        {"ab", 0, {"a", "b", ""}},
        {"        aaaa bbbb cccc dddd eeee", 20, {"        aaaa bbbb ", "........cccc dddd ", "........eeee"}},
        // An indent wider than the text area: one glyph a row.
        {"    abcdefgh", 3,
         {"  ", ".... ", "..... ", ".....a", ".....b", ".....c", ".....d", ".....e", ".....f", ".....g", ".....h", "....."}},
        {"short line", 40, {"short line"}},
    };
    for (const Case& c : cases) {
        TextEditor e = Laid(c.text, c.width);
        EXPECT_EQ(RowTexts(e), c.rows) << c.text << " at " << c.width;
        EXPECT_EQ(e.document.lines[0].rowCount, c.rows.size()) << c.text;
    }
    TextEditor wrapped = Laid("foo(bar, baz)", 8);
    EXPECT_EQ(wrapped.document.lines[0].width, 5u); // the widest section
    EXPECT_EQ(Laid("", 4).document.lines[0].sections, nullptr);

    // A wider text area: every line is measured again.
    wrapped.geometry.visibleColumns = 40;
    EditorFrame(wrapped);
    EXPECT_EQ(RowTexts(wrapped), (Strings{"foo(bar, baz)"}));
}

TEST(EditorRows, PositionsToRowsAndPointsToPositions)
{
    TextEditor e = Laid("foo(bar, baz)\nxy", 8);
    const auto& d = e.document;
    using RowCol = std::pair<size_t, size_t>;
    EXPECT_EQ(e.rows.rowOf(d, {0, 4}), (RowCol{0, 4})); // on a break: the end of the earlier row
    EXPECT_EQ(e.rows.rowOf(d, {0, 5}), (RowCol{1, 1}));
    EXPECT_EQ(e.rows.rowOf(d, {1, 2}), (RowCol{3, 2}));

    using Hit = std::pair<DocPos, DocPos>;
    EXPECT_EQ(e.rows.hitTest(d, 1.4f, 1.5f), (Hit{{0, 5}, {0, 5}}));  // nearer the left edge of "a"
    EXPECT_EQ(e.rows.hitTest(d, 1.6f, 1.5f), (Hit{{0, 5}, {0, 6}}));
    EXPECT_EQ(e.rows.hitTest(d, 1.5f, 1.5f), (Hit{{0, 5}, {0, 5}}));  // a tie counts as the left
    EXPECT_EQ(e.rows.hitTest(d, 7.0f, 1.5f), (Hit{{0, 9}, {0, 9}}));  // right of the row's last glyph: its end
    EXPECT_EQ(e.rows.hitTest(d, 0.0f, 2.5f), (Hit{{0, 9}, {0, 9}}));
    EXPECT_EQ(e.rows.hitTest(d, 3.0f, 9.0f), (Hit{{1, 2}, {1, 2}}));  // below the last row: the end of the text
    EXPECT_EQ(e.rows.hitTest(d, 3.0f, -1.0f), (Hit{{0, 0}, {0, 0}}));

    TextEditor indented = Laid("        aaaa bbbb cccc dddd eeee", 20);
    EXPECT_EQ(indented.rows.rowOf(indented.document, {0, 19}), (RowCol{1, 9}));
    EXPECT_EQ(indented.rows.hitTest(indented.document, 5.0f, 1.2f), (Hit{{0, 18}, {0, 18}}));

    // Half of a TAB or a wide glyph belongs to each side.
    TextEditor tab = Laid("a\t\xE4\xB8\xAD");
    EXPECT_EQ(tab.rowColumnToPos(0, 2), (DocPos{0, 1}));
    EXPECT_EQ(tab.rowColumnToPos(0, 3), (DocPos{0, 2}));
    EXPECT_EQ(tab.rowColumnToPos(0, 5), (DocPos{0, 2}));
    EXPECT_EQ(tab.rowColumnToPos(0, 6), (DocPos{0, 3}));
    EXPECT_EQ(tab.rowColumnToPos(0, 60), (DocPos{0, 3}));
    EXPECT_EQ(tab.rowColumnToPos(9, 0), (DocPos{0, 0}));
}

TEST(EditorRows, FoldedLinesHaveNoRows)
{
    TextEditor e = Laid("a\nb\nc\nd");
    e.document.lines[1].foldState = 1;
    e.document.lines[2].foldState = 3;
    e.folds.changed = true;
    e.rows.update(e, e.document, e.folds);
    EXPECT_EQ(RowTexts(e), (Strings{"a", "b", "d"}));
    EXPECT_EQ(e.document.lines[3].firstRow, 2u);
    using RowCol = std::pair<size_t, size_t>;
    EXPECT_EQ(e.rows.rowOf(e.document, {2, 1}), (RowCol{2, 1})); // a hidden line: the next row, at its width

    e.document.lines[1].foldState = 0;
    e.document.lines[2].foldState = 2;
    e.rows.update(e, e.document, e.folds);
    EXPECT_EQ(e.document.lines[3].firstRow, 3u);
}

TEST(EditorRows, RebuildsOnlyWhenSomethingChanged)
{
    TextEditor e = Laid("abc");
    EXPECT_FALSE(e.rows.update(e, e.document, e.folds));
    EXPECT_FALSE(e.rows.changed);
    e.document.insertText({0, 3}, "de", 4, false);
    EXPECT_TRUE(e.rows.update(e, e.document, e.folds));
    EXPECT_EQ(e.rows.rows[0].width, 5u);
}

TEST(EditorRows, MiniMapRunsLeaveOutWhiteSpace)
{
    TextEditor e;
    e.setLanguage(&TextEditor::Language::Lua());
    e.setText("x = 10\n\n  y");
    EditorFrame(e);
    ASSERT_EQ(e.rowRuns.entries.size(), 3u);
    const auto& runs = e.rowRuns.entries[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].end, 1u);
    EXPECT_EQ(runs[0].colour, 7);
    EXPECT_EQ(runs[2].first, 4u);
    EXPECT_EQ(runs[2].end, 6u);
    EXPECT_EQ(runs[2].colour, 3);
    EXPECT_TRUE(e.rowRuns.entries[1].runs.empty());
    EXPECT_EQ(e.rowRuns.entries[2].runs.size(), 1u);
    EXPECT_EQ(e.rowRuns.entries[2].runs[0].first, 2u);
    EXPECT_FALSE(e.rowRuns.update(e, e.document, e.rows)); // nothing changed
    e.showMiniMap = true;
    EXPECT_TRUE(e.rowRuns.update(e, e.document, e.rows));
}

TEST(EditorRows, KeptLineReadingsStayTrueThroughEdits)
{
    // Each line keeps its minimap runs and its brackets until it changes;
    // after random edits (brackets opened and closed far above, strings and
    // comments that recolour the lines after them, wrapping on and off)
    // they are what reading every line afresh gives.
    const char* const pieces[] = {"(", ")", "[", "]", "{", "}", "\"", "--", "--[[", "]]", "\n", " ", "x", "end",
                                  "local t = {1, 2}\n", "\t"};
    std::mt19937 rng(8);
    TextEditor e;
    e.setLanguage(&TextEditor::Language::Lua());
    e.showMiniMap = true;
    e.setText("local function f(a)\n  return {a, [1] = (a)}\nend\n-- done\nprint(\"x\")\n");
    EditorFrame(e);
    for (int round = 0; round < 400; round++) {
        if (round % 50 == 0) {
            e.wordWrap = !e.wordWrap;
            e.geometry.visibleColumns = 12;
        }
        const size_t line = rng() % e.document.lines.size();
        e.setCursor({line, rng() % (e.document.lines[line].size() + 1)});
        if (rng() % 3 == 0)
            qv::test::Backspace(e);
        else
            qv::test::TypeText(e, pieces[rng() % std::size(pieces)]);
        EditorFrame(e);

        TextEditor fresh = e;
        for (qv::texteditor::Line& l : fresh.document.lines)
            l.bracketsKnown = l.rowRunsKnown = false;
        fresh.document.changed = true;
        fresh.brackets.update(fresh, fresh.document);
        fresh.rowRuns.miniMapSeen = false;
        fresh.rowRuns.update(fresh, fresh.document, fresh.rows);
        ASSERT_EQ(e.rowRuns.entries.size(), fresh.rowRuns.entries.size());
        for (size_t r = 0; r < e.rowRuns.entries.size(); r++) {
            const auto &kept = e.rowRuns.entries[r].runs, &made = fresh.rowRuns.entries[r].runs;
            ASSERT_EQ(kept.size(), made.size()) << "row " << r << " after round " << round;
            for (size_t k = 0; k < kept.size(); k++) {
                ASSERT_EQ(kept[k].first, made[k].first);
                ASSERT_EQ(kept[k].end, made[k].end);
                ASSERT_EQ(kept[k].colour, made[k].colour) << "row " << r << " after round " << round;
            }
        }
        ASSERT_EQ(e.brackets.pairs.size(), fresh.brackets.pairs.size()) << round;
        for (size_t p = 0; p < e.brackets.pairs.size(); p++) {
            ASSERT_EQ(e.brackets.pairs[p].openPos, fresh.brackets.pairs[p].openPos);
            ASSERT_EQ(e.brackets.pairs[p].closePos, fresh.brackets.pairs[p].closePos);
        }
        for (size_t l = 0; l < e.document.lines.size(); l++)
            ASSERT_EQ(qv::test::LineColours(e, l), qv::test::LineColours(fresh, l)) << "line " << l;
    }
}
