/*
 * Colours short texts and compares the palette index of each glyph, and the state each line starts
 * in, with values written out by hand. A small holder sets the text and the language and runs one
 * frame, after which its accessors read the results from the document. The Lua definition serves
 * most tests; others alter a copy of it or build a definition from nothing, to reach options Lua
 * leaves unused. The last two tests drive an editor directly, because they change the language or
 * the text between frames.
 */
#include <gtest/gtest.h>

#include "tests/texteditor/editor_frame.h"
#include "texteditor/text_editor.h"

using qv::TextEditor;
using qv::test::EditorFrame;
using qv::test::LineColours;
namespace palette = qv::texteditor::palette;

namespace {

// An editor holding the text, coloured by the language.
struct Coloured {
    // The setters leave the colouring pending and the frame carries it out, so it has to come
    // last.
    explicit Coloured(std::string_view text, const TextEditor::Language* language = &TextEditor::Language::Lua())
    {
        e.setText(text);
        e.setLanguage(language);
        EditorFrame(e);
    }
    std::vector<int> colours(size_t line) const { return LineColours(e, line); }
    // The state the line starts in, handed down by the line above: 0 when nothing is open. A line
    // that closes a comment therefore still reports the comment's state.
    int state(size_t line) const { return e.document.lines[line].colourState; }
    TextEditor e;
};

std::vector<int> Repeat(int colour, size_t n) { return std::vector<int>(n, colour); }

} // namespace

TEST(EditorColouring, TheLuaDefinition)
{
    const TextEditor::Language& lua = TextEditor::Language::Lua();
    // Each call gives the same object, so a variant has to be made from a copy.
    EXPECT_EQ(&lua, &TextEditor::Language::Lua());
    EXPECT_EQ(lua.name, "Lua");
    EXPECT_EQ(lua.keywords.size(), 22u);
    EXPECT_EQ(lua.knownIdentifiers.size(), 133u);
    int punctuation = 0;
    for (char16_t c = 0; c < 0x80; c++)
        punctuation += lua.isPunctuationChar(c);
    EXPECT_EQ(punctuation, 25);
    EXPECT_FALSE(lua.isPunctuationChar(u'_'));
    EXPECT_FALSE(lua.isPunctuationChar(u'"'));
}

TEST(EditorColouring, LongCommentsByLevel)
{
    Coloured one("--[==[ a ]] b ]==]");
    EXPECT_EQ(one.colours(0), Repeat(palette::comment, 18));
    // The return value is the state for the next line; 0 shows that the comment closed at "]==]"
    // and not earlier at "]]".
    EXPECT_EQ(one.e.colourLine(one.e.document.lines[0], TextEditor::Language::Lua()), 0);

    Coloured open("--[==[\n]=] still\n]==] x");
    // A long comment's state is its level plus one: two "=" give 3, and "--[[" gives 1.
    EXPECT_EQ(open.state(1), 3);
    EXPECT_EQ(open.colours(1), Repeat(palette::comment, 9)); // a closer of another level doesn't close
    EXPECT_EQ(open.state(2), 3);
    EXPECT_EQ(open.colours(2), (std::vector<int>{9, 9, 9, 9, 13, 7}));

    // Levels 7 and above share a state: seven "=" close a comment opened with nine.
    Coloured deep("--[=========[\n]=======] y");
    EXPECT_EQ(deep.state(1), 8);
    EXPECT_EQ(deep.colours(1).back(), palette::identifier);

    // One bracket opens no long comment, so this is a plain line comment of 8 glyphs.
    Coloured notLong("--[x = 1");
    EXPECT_EQ(notLong.colours(0), Repeat(palette::comment, 8));
    EXPECT_EQ(notLong.e.document.lines.size(), 1u);
}

TEST(EditorColouring, StringsCarryAcrossLines)
{
    Coloured dashes("s = [[ -- ]] t = '--'");
    EXPECT_EQ(dashes.colours(0), (std::vector<int>{7, 13, 5, 13, 4, 4, 4, 4, 4, 4, 4, 4, 13, 7, 13, 5, 13, 4, 4, 4, 4}));

    Coloured open("x = 'abc\ny'");
    // An unclosed quote stays open over the line end; 9 is the state for a single-quoted string.
    EXPECT_EQ(open.state(1), 9);
    EXPECT_EQ(open.colours(1), Repeat(palette::string, 2));

    Coloured escaped("'a\\'b' c");
    EXPECT_EQ(escaped.colours(0), (std::vector<int>{4, 4, 4, 4, 4, 4, 13, 7}));

    // The backslash has no glyph after it to skip on its own line, and the string still carries on
    // in the same state.
    Coloured backslashLast("'abc\\\nz");
    EXPECT_EQ(backslashLast.state(1), 9);

    Coloured longString("[==[\n]] ]==] k");
    EXPECT_EQ(longString.state(1), 15);
    EXPECT_EQ(longString.colours(1), (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 13, 7}));

    Coloured doubleQuoted("\"a'b\" --c");
    EXPECT_EQ(doubleQuoted.colours(0), (std::vector<int>{4, 4, 4, 4, 4, 13, 9, 9, 9}));
}

TEST(EditorColouring, NumberForms)
{
    // A malformed tail is left out of the number: "1.5e+x" gives three number glyphs, then "e" as
    // an identifier, "+" as punctuation and "x" as an identifier. "0x1p" differs, its "p" being
    // coloured as part of the number.
    struct Case {
        const char* text;
        std::vector<int> colours;
    } cases[] = {
        {"0x1F", Repeat(3, 4)},
        {"0x1.8p3", Repeat(3, 7)},
        {"0x1p", Repeat(3, 4)},
        {"0x", {3, 7}},
        {"123.", Repeat(3, 4)},
        {"1..2", Repeat(3, 4)}, // "1." and ".2"
        {"1.5e+x", {3, 3, 3, 7, 5, 7}},
        {"1e10", Repeat(3, 4)},
        {"1e", {3, 7}},
        {".5", {3, 3}},
        {".", {5}},
        {"1_000", {3, 7, 7, 7, 7}},
        {"3E-2", Repeat(3, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Coloured(c.text).colours(0), c.colours) << c.text;
    // "1..2" really is two numbers: "1." then ".2".
    TextEditor::Line line;
    for (char16_t ch : std::u16string(u"1..2"))
        line.glyphs.push_back({ch});
    auto scan = TextEditor::Language::Lua().scanNumber;
    // Colours can't tell two adjoining numbers from one, so the scanner is called directly. It
    // returns the position just past the number: 2 for "1.", then 4 for ".2", both counted from
    // the line's start.
    EXPECT_EQ(scan(begin(line), end(line)) - begin(line), 2);
    EXPECT_EQ(scan(begin(line) + 2, end(line)) - begin(line), 4);
}

TEST(EditorColouring, KeywordsAndKnownNames)
{
    Coloured lua("_G print goto foo");
    EXPECT_EQ(lua.colours(0), (std::vector<int>{8, 8, 13, 8, 8, 8, 8, 8, 13, 1, 1, 1, 1, 13, 7, 7, 7}));

    // The script console's variant.
    TextEditor::Language luau = TextEditor::Language::Lua();
    luau.name = "Luau";
    for (const char* k : {"continue", "type", "export", "typeof"})
        luau.keywords.insert(k);
    luau.stringOpen = luau.stringClose = "`";
    Coloured both("continue `a {b}` x", &luau);
    EXPECT_EQ(both.colours(0), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 13, 4, 4, 4, 4, 4, 4, 4, 13, 7}));
    // The shared Lua definition is untouched by the keywords added to the copy.
    EXPECT_EQ(Coloured("continue").colours(0), Repeat(palette::identifier, 8));
}

TEST(EditorColouring, OtherDefinitionForms)
{
    TextEditor::Language c;
    c.name = "C";
    // Lets "INT" in the text match the keyword "int".
    c.caseSensitive = false;
    c.directiveChar = u'#';
    c.lineComment = "//";
    c.lineCommentAlt = ";";
    c.blockCommentOpen = "/*";
    c.blockCommentClose = "*/";
    c.stringOpenAlt = "R\"(";
    c.stringCloseAlt = ")\"";
    c.escapeChar = u'\\';
    c.keywords = {"int"};
    c.scanIdentifier = TextEditor::Language::Lua().scanIdentifier;
    // Returning the position unchanged means no match, and the other rules then apply; otherwise
    // the glyphs up to the returned position take the colour set here.
    c.scanCustom = [](TextEditor::Iterator at, TextEditor::Iterator end, uint64_t& colour) {
        if (at != end && *at == u'@') {
            colour = 6;
            return at + 1;
        }
        return at;
    };
    Coloured text("  #x y\nINT a /* b\n*/ z ; q\nR\"(a\\)\")\" @\nv #w", &c);
    EXPECT_EQ(text.colours(0), Repeat(palette::preprocessor, 6));
    EXPECT_EQ(text.colours(1), (std::vector<int>{1, 1, 1, 13, 7, 13, 9, 9, 9, 9}));
    EXPECT_EQ(text.state(2), 1);
    EXPECT_EQ(text.colours(2), (std::vector<int>{9, 9, 13, 7, 13, 9, 9, 9}));
    // The backslash escapes the first ")", so the ")" and quote there don't close the string; the
    // second pair does, after 9 glyphs.
    EXPECT_EQ(text.colours(3), (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 13, 6}));
    EXPECT_EQ(text.colours(4), (std::vector<int>{7, 13, 0, 7})); // "#" after other text is no directive
}

TEST(EditorColouring, FollowsTheLanguageAndRecoloursOnlyWhatChanged)
{
    TextEditor e;
    e.setText("x = 1");
    EditorFrame(e);
    EXPECT_EQ(LineColours(e, 0), Repeat(palette::text, 5));

    e.setLanguage(&TextEditor::Language::Lua());
    EXPECT_TRUE(e.updateColours());
    EXPECT_EQ(LineColours(e, 0), (std::vector<int>{7, 13, 5, 13, 3}));
    // Nothing changed since the last call, so there is no work left to report.
    EXPECT_FALSE(e.updateColours());

    e.setLanguage(nullptr);
    EditorFrame(e);
    EXPECT_EQ(LineColours(e, 0), Repeat(palette::text, 5));
}

TEST(EditorColouring, OpeningACommentRecoloursEveryLineBelowInOneFrame)
{
    std::string script;
    for (int i = 0; i < 1000; i++)
        script += "x = " + std::to_string(i) + "\n";
    TextEditor e;
    e.setLanguage(&TextEditor::Language::Lua());
    e.setText(script);
    EditorFrame(e);

    // The edit goes straight to the document, and one frame must then carry the new state through
    // all the lines below.
    e.document.insertText({0, 0}, "--[[", e.tabSize, e.insertSpaces);
    EditorFrame(e);
    for (size_t l = 1; l < e.document.lines.size(); l++)
        ASSERT_EQ(e.document.lines[l].colourState, 1) << l;
    EXPECT_EQ(LineColours(e, 999), Repeat(palette::comment, 7));

    // The end position is exclusive: columns 0 to 3 go, which is exactly the "--[[".
    e.document.deleteText({0, 0}, {0, 4}, e.tabSize);
    EditorFrame(e);
    EXPECT_EQ(LineColours(e, 999), (std::vector<int>{7, 13, 5, 13, 3, 3, 3}));
    EXPECT_EQ(e.document.lines[999].colourState, 0);
}
