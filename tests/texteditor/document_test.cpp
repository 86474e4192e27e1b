/*
 * Checks the text store under the editor: loading and reading back, inserting and deleting,
 * stepping by glyph or word, searching, and the data attached to lines. Text comes in as UTF-8 and
 * is held as lines of glyphs, so columns count glyphs and not bytes. The document's own primitives
 * throw on a position outside the text, while most calls on the editor clamp it. Markers and
 * squiggles are kept in lists on the editor, and lines and glyphs refer to them by an index
 * counted from 1, with 0 for none.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using DocPos = TextEditor::DocPos;
using qv::test::LineGlyphs;

// The text read back ends in a line break unless the last line is empty. So "abc" gains one, while
// "abc\n", loaded as two lines, comes back unchanged. Carriage returns before a line break are
// dropped.
TEST(EditorDocument, LoadsAndReadsBackText)
{
    struct Case {
        std::string in;
        std::vector<std::u16string> lines;
        std::string out;
    } cases[] = {
        {"", {u""}, ""},
        {"abc", {u"abc"}, "abc\n"},
        {"abc\n", {u"abc", u""}, "abc\n"},
        {"a\r\nb", {u"a", u"b"}, "a\nb\n"},
        {"\n\n", {u"", u"", u""}, "\n\n"},
        {"\xF0\x9F\x98\x80", {u"\uFFFD"}, "\xEF\xBF\xBD\n"}, // an emoji is one replacement glyph
        {"ab\xC3", {u"ab\uFFFD"}, "ab\xEF\xBF\xBD\n"},
        // A broken sequence keeps the line break and letters after it.
        {"\xC3\nb", {u"\uFFFD", u"b"}, "\xEF\xBF\xBD\nb\n"},
        {"\xF0" "abc\n\xE2\x82" "d", {u"\uFFFDabc", u"\uFFFDd"}, "\xEF\xBF\xBD" "abc\n\xEF\xBF\xBD" "d\n"},
    };
    for (const Case& c : cases) {
        TextEditor e;
        e.setText(c.in);
        ASSERT_EQ(e.document.lines.size(), c.lines.size()) << c.in;
        for (size_t l = 0; l < c.lines.size(); l++)
            EXPECT_EQ(LineGlyphs(e, l), c.lines[l]) << c.in;
        EXPECT_EQ(e.getText(), c.out);
        EXPECT_TRUE(e.document.changed);
        // The comparison that builds nothing agrees with getText.
        EXPECT_TRUE(e.textIs(c.out)) << c.in;
        // True only for input that survives loading unchanged: "a\r\nb" must not equal its own
        // document.
        EXPECT_EQ(e.textIs(c.in), c.in == c.out) << c.in;
        EXPECT_FALSE(e.textIs(c.out + "x")) << c.in;
        // With an empty string, size() - 1 would wrap round and give the whole string again, and
        // substr(1) would throw.
        if (!c.out.empty()) {
            EXPECT_FALSE(e.textIs(c.out.substr(0, c.out.size() - 1))) << c.in;
            EXPECT_FALSE(e.textIs(c.out.substr(1))) << c.in;
        }
    }
}

// A tab fills up to the next multiple of the tab size and is not a fixed number of spaces: after
// one letter it becomes three, at the start of a line four.
TEST(EditorDocument, TabsBecomeSpacesToTheNextStopWhenAsked)
{
    TextEditor e;
    e.insertSpaces = true;
    e.setText("a\tb\n\tc");
    EXPECT_EQ(e.getText(), "a   b\n    c\n");

    e.setText("a");
    e.document.insertText({0, 1}, "\t", e.tabSize, true);
    EXPECT_EQ(LineGlyphs(e, 0), u"a   ");
    e.setText("a");
    e.document.insertText({0, 0}, "\t", e.tabSize, true);
    EXPECT_EQ(LineGlyphs(e, 0), u"    a");

    // Without the option a tab stays a single glyph.
    e.insertSpaces = false;
    e.setText("\tx");
    EXPECT_EQ(LineGlyphs(e, 0), u"\tx");
}

TEST(EditorDocument, IndentCountsLeadingBlanksToTabStops)
{
    TextEditor e;
    e.setText("  \tx\n\t\ty\n   z\n\n x \t");
    // Two spaces and a tab give 4, not 6, since the tab only runs to the next stop. In the last
    // line only the blank before x counts.
    const size_t indents[] = {4, 8, 3, 0, 1};
    for (size_t l = 0; l < 5; l++)
        EXPECT_EQ(e.document.lines[l].indent, indents[l]) << l;
}

TEST(EditorDocument, LineBreaksSplitLinesAndKeepTheirData)
{
    TextEditor e;
    e.setText("abc\ndef");
    int data = 0;
    e.addMarker(0, 1, 2, "", "");
    e.setLineUserData(0, &data);
    DocPos after = e.document.insertText({0, 0}, "\n", 4, false);
    EXPECT_EQ(after, (DocPos{1, 0}));
    EXPECT_EQ(LineGlyphs(e, 0), u"");
    EXPECT_EQ(LineGlyphs(e, 1), u"abc");
    EXPECT_EQ(e.document.lines[0].marker, 1u);
    EXPECT_EQ(e.document.lines[0].userData, &data);
    EXPECT_EQ(e.document.lines[1].marker, 0u);
    EXPECT_EQ(e.document.lines[1].userData, nullptr);

    // Inserting several lines mid-line: the rest of the line ends up after them.
    after = e.document.insertText({1, 1}, "X\nYY\nZ", 4, false);
    EXPECT_EQ(after, (DocPos{3, 1}));
    EXPECT_EQ(e.getText(), "\naX\nYY\nZbc\ndef\n");

    // Line data moves with its line as lines come and go above it.
    e.setLineUserData(0, nullptr);
    e.setLineUserData(4, &data);
    e.document.deleteText({0, 0}, {2, 0}, 4);
    std::vector<size_t> marked;
    e.iterateLineData([&](size_t line, void* p) { if (p) marked.push_back(line); });
    EXPECT_EQ(marked, (std::vector<size_t>{2}));
}

TEST(EditorDocument, DeletingTakesLinesAndAlwaysClearsTheMarker)
{
    TextEditor e;
    e.setText("one\ntwo\nthree");
    e.addMarker(1, 1, 1, "", "");
    // Even a deletion that removes no text clears the marker of its line.
    e.document.deleteText({1, 1}, {1, 1}, 4); // empty range
    EXPECT_EQ(e.document.lines[1].marker, 0u);

    e.addMarker(2, 1, 1, "", "");
    e.document.deleteText({0, 2}, {2, 3}, 4);
    EXPECT_EQ(e.getText(), "onee\n");
    EXPECT_EQ(e.document.lines.size(), 1u);
    EXPECT_EQ(e.document.lines[0].marker, 0u);

    e.document.deleteText({0, 0}, {0, 4}, 4);
    EXPECT_EQ(e.document.lines.size(), 1u); // never without a line
}

// Covers a line past the end, a column past the end of its line, an end before its start, and a
// range that runs out of its last line. A refused call must leave the text as it was.
TEST(EditorDocument, PrimitivesRefusePositionsOutsideTheText)
{
    TextEditor e;
    e.setText("ab\nc");
    EXPECT_THROW(e.document.insertText({2, 0}, "x", 4, false), std::out_of_range);
    EXPECT_THROW(e.document.insertText({1, 2}, "x", 4, false), std::out_of_range);
    EXPECT_THROW(e.document.deleteText({0, 1}, {0, 0}, 4), std::out_of_range);
    EXPECT_THROW(e.document.getText({0, 0}, {1, 5}), std::out_of_range);
    EXPECT_EQ(e.getText(), "ab\nc\n");
}

// Going left by word stops at the start of a run, and going right stops at the end of one, so the
// two directions don't stop at the same places. At either end of the text the position stays where
// it is.
TEST(EditorDocument, StepsByGlyphOverHiddenLinesAndByWord)
{
    TextEditor e;
    e.setText("x = 12");
    DocPos p = e.document.left({0, 6}, true);
    EXPECT_EQ(p, (DocPos{0, 4}));
    p = e.document.left(p, true);
    EXPECT_EQ(p, (DocPos{0, 2}));
    EXPECT_EQ(e.document.right({0, 0}, true), (DocPos{0, 3})); // over the blank to the end of "="
    EXPECT_EQ(e.document.right({0, 3}, true), (DocPos{0, 6}));
    EXPECT_EQ(e.document.left({0, 0}, false), (DocPos{0, 0}));
    EXPECT_EQ(e.document.right({0, 6}, false), (DocPos{0, 6}));

    e.setText("a\nb\nc\nd");
    e.document.lines[1].foldState = e.document.lines[2].foldState = 3;
    EXPECT_EQ(e.document.right({0, 1}, false), (DocPos{3, 0}));
    EXPECT_EQ(e.document.left({3, 0}, false), (DocPos{0, 1}));
    EXPECT_EQ(e.document.previousLineEnd({3, 0}), (DocPos{0, 1}));
    EXPECT_EQ(e.document.previousLineEnd({0, 1}), (DocPos{0, 1}));
    e.document.lines[3].foldState = 3;
    EXPECT_EQ(e.document.right({0, 1}, false), (DocPos{3, 0})); // every line below hidden: the last one
}

// The line splits into the runs ab, two blanks, += and cd. With false as the last argument every
// kind of run counts; with true only runs of word characters do.
TEST(EditorDocument, RunsOfWordCharactersBlanksAndPunctuation)
{
    TextEditor e;
    e.setText("ab  +=cd");
    const auto& d = e.document;
    // The search for a start looks at the glyph before the position, so column 2 still belongs to
    // ab. At column 4 that glyph is a blank: any run gives 2, but a word isn't found and the
    // position stays at 4.
    EXPECT_EQ(d.findWordStart({0, 2}, false), (DocPos{0, 0}));
    EXPECT_EQ(d.findWordStart({0, 4}, false), (DocPos{0, 2}));
    EXPECT_EQ(d.findWordStart({0, 4}, true), (DocPos{0, 4}));
    EXPECT_EQ(d.findWordEnd({0, 4}, false), (DocPos{0, 6}));
    EXPECT_EQ(d.findWordEnd({0, 6}, true), (DocPos{0, 8}));
    EXPECT_TRUE(d.isWordStart({0, 0}, true));
    EXPECT_TRUE(d.isWordStart({0, 4}, false));
    EXPECT_FALSE(d.isWordStart({0, 4}, true));
    EXPECT_FALSE(d.isWordStart({0, 8}, false));
    EXPECT_TRUE(d.isWordEnd({0, 8}, true));
    EXPECT_TRUE(d.isWordEnd({0, 2}, true));
    // The glyph before column 6 is =, which ends a run of punctuation but not a word.
    EXPECT_FALSE(d.isWordEnd({0, 6}, true));
    EXPECT_TRUE(d.isWordEnd({0, 6}, false));

    using Range = std::pair<DocPos, DocPos>;
    EXPECT_EQ(d.getWordAt({0, 1}, true), (Range{{0, 0}, {0, 2}}));
    EXPECT_EQ(d.getWordAt({0, 2}, true), (Range{{0, 2}, {0, 2}})); // inside the line, before a blank: no word
    EXPECT_EQ(d.getWordAt({0, 0}, true), (Range{{0, 0}, {0, 2}}));
    // At the end of the line the word before the position is taken, unlike at column 2 above.
    EXPECT_EQ(d.getWordAt({0, 8}, true), (Range{{0, 6}, {0, 8}}));
    EXPECT_EQ(d.getWordAt({0, 5}, false), (Range{{0, 4}, {0, 6}}));
}

// The search starts at the given position, goes on to the end of the text and then starts again
// from the top. A needle may hold line breaks, which match the ends of lines.
TEST(EditorDocument, FindsTextWrappingRoundTheEnd)
{
    TextEditor e;
    e.setText("ab\nab");
    using Range = std::pair<DocPos, DocPos>;
    auto find = [&](DocPos from, std::string_view text, bool caseSensitive = true, bool wholeWord = false) {
        return e.document.findText(from, text, caseSensitive, wholeWord);
    };
    EXPECT_EQ(find({0, 2}, "b"), (Range{{1, 1}, {1, 2}}));
    EXPECT_EQ(find({1, 2}, "b"), (Range{{0, 1}, {0, 2}}));
    EXPECT_EQ(find({0, 1}, "b\na"), (Range{{0, 1}, {1, 1}}));
    EXPECT_EQ(find({0, 1}, "b\na", true, true), std::nullopt); // a whole word never spans lines
    EXPECT_EQ(find({0, 0}, "zz"), std::nullopt);
    // An empty needle matches where the search starts, with an empty range; as a whole word it
    // matches nothing.
    EXPECT_EQ(find({1, 1}, ""), (Range{{1, 1}, {1, 1}}));
    EXPECT_EQ(find({1, 1}, "", true, true), std::nullopt);

    e.setText("abc ab END \xC3\x84\x62");
    // The ab at column 0 is only part of abc, so the whole-word search goes on to column 4.
    EXPECT_EQ(find({0, 0}, "ab", true, true), (Range{{0, 4}, {0, 6}}));
    EXPECT_EQ(find({0, 0}, "end", false), (Range{{0, 7}, {0, 10}}));
    EXPECT_EQ(find({0, 0}, "end", true), std::nullopt);
    // Ignoring case also works beyond ASCII. The letter takes two bytes but one column, so the
    // match ends at 13.
    EXPECT_EQ(find({0, 0}, "\xC3\xA4" "B", false), (Range{{0, 11}, {0, 13}}));
}

TEST(EditorDocument, DelimiterTestsAndIdentifiers)
{
    TextEditor e;
    e.setText("--[[x");
    const TextEditor::Line& line = e.document.lines[0];
    using qv::texteditor::begin;
    using qv::texteditor::end;
    EXPECT_TRUE(TextEditor::Document::startsWith(begin(line), end(line), "--["));
    // Only two glyphs are left from column 3, so the longer text must fail without reading past
    // the end of the line.
    EXPECT_FALSE(TextEditor::Document::startsWith(begin(line) + 3, end(line), "[x!"));
    EXPECT_TRUE(TextEditor::Document::startsWith(begin(line), end(line), ""));

    e.setText("local x = print(y)\n-- z\nfoo");
    e.setLanguage(&TextEditor::Language::Lua());
    qv::test::EditorFrame(e);
    std::vector<std::string> words;
    e.document.forEachIdentifier([&](const std::string& w) { words.push_back(w); });
    // The keyword local and the z in the comment are left out, while the built-in print is
    // reported as a name.
    EXPECT_EQ(words, (std::vector<std::string>{"x", "print", "y", "foo"}));

    // With a prefix: case-blind in ASCII, whole words only; a prefix beyond
    // ASCII filters nothing (the caller tests those).
    e.setText("local Total, tot, to, totals, t\u00f6t = 1\nprint(TOTAL, tOt)");
    qv::test::EditorFrame(e);
    for (auto [prefix, want] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"tot", {"Total", "tot", "totals", "TOTAL", "tOt"}},
             {"T\u00f6", {"Total", "tot", "to", "totals", "t\u00f6t", "print", "TOTAL", "tOt"}},
             {"pr", {"print"}},
             {"", {"Total", "tot", "to", "totals", "t\u00f6t", "print", "TOTAL", "tOt"}}}) {
        // The list is shared by the cases and the callback appends to it.
        words.clear();
        e.document.forEachIdentifier(prefix, [&](const std::string& w) { words.push_back(w); });
        EXPECT_EQ(words, want) << prefix;
    }
}

// A line past the end becomes the end of the whole text, so {9, 9} gives {1, 2}. On an existing
// line only the column is cut back, so {0, 9} gives {0, 3}.
TEST(EditorDocument, OwnerPositionsAreClamped)
{
    TextEditor e;
    e.setText("abc\nde");
    e.setCursor({9, 9});
    EXPECT_EQ(e.cursors.main().end, (DocPos{1, 2}));
    EXPECT_EQ(e.makeVisibleRequest, (DocPos{1, 2}));
    e.setCursor({0, 9});
    EXPECT_EQ(e.cursors.main().end, (DocPos{0, 3}));
    EXPECT_EQ(e.cursors.cursors.size(), 1u);

    // Reading text is the exception to clamping: a missing line gives an empty string, not the
    // text of the last line.
    EXPECT_EQ(e.getLineText(100), "");
    EXPECT_EQ(e.getLineText(1), "de");

    // An empty range adds no entry to the list.
    e.addSquiggle({0, 1}, {0, 1}, 0xFF0000FF, "nothing");
    EXPECT_TRUE(e.squiggles.empty());
    e.addSquiggle({0, 1}, {7, 0}, 0xFF0000FF, "to the end");
    ASSERT_EQ(e.squiggles.size(), 1u);
    EXPECT_EQ(e.squiggles[0].message, "to the end");
    EXPECT_EQ(e.document.lines[0].glyphs[0].squiggle, 0u);
    EXPECT_EQ(e.document.lines[0].glyphs[1].squiggle, 1u);
    EXPECT_EQ(e.document.lines[1].glyphs[1].squiggle, 1u);

    e.addMarker(50, 0x11, 0x22, "number", "text");
    EXPECT_EQ(e.document.lines[1].marker, 1u);
    e.addMarker(1, 0x33, 0x44, "", "");
    EXPECT_EQ(e.document.lines[1].marker, 2u); // the old entry stays until pruned
    EXPECT_EQ(e.markers.size(), 2u);

    int data = 0;
    e.setLineUserData(7, &data);
    EXPECT_EQ(e.getLineUserData(1), &data);
    EXPECT_EQ(e.getLineUserData(99), &data);

    // New text drops the markers, squiggles and user data of the old text, and asks for the view
    // to go back to its origin.
    e.setText("new");
    EXPECT_TRUE(e.markers.empty());
    EXPECT_TRUE(e.squiggles.empty());
    EXPECT_EQ(e.getLineUserData(0), nullptr);
    EXPECT_TRUE(e.scrollToOriginRequest);
}
