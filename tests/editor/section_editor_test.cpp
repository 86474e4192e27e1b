// The rules of writing on the page, on hand-made pieces with a fixed-width
// measure: every character 0.5 em, so at size 40 each is 20 page units wide.
#include <gtest/gtest.h>

#include "editor/section_editor.h"
#include "editor/styled_runs.h"
#include "tests/editor/markup_test_pupils.h"

namespace qv::editor {
namespace {

float FixedWidth(int32_t, std::string_view text)
{
    float n = 0;
    for (size_t i = 0; i < text.size(); i += markup::CharacterLength(text, i))
        n += 0.5f;
    return n;
}

LaidPiece Plain(std::string_view text, uint64_t begin, float x, float y)
{
    LaidPiece p;
    p.text = text;
    p.begin = begin;
    p.end = begin + text.size();
    p.x = x;
    p.y = y;
    p.h = 50;
    p.size = 40;
    p.w = FixedWidth(0, text) * 40;
    return p;
}

LaidPiece Field(std::string_view shown, uint64_t begin, uint64_t end, float x, float w)
{
    LaidPiece p;
    p.text = shown;
    p.begin = begin;
    p.end = end;
    p.atomic = true;
    p.x = x;
    p.w = w;
    p.h = 50;
    return p;
}

std::vector<markup::CaretStop> StopsFor(std::string_view text, const ReportPupil& pupil)
{
    return markup::CaretStops(markup::BuildRuns(text, test::ContextFor(&pupil)));
}

TEST(CaretPlaces, AnEmptySectionHasOnePlaceAtTheBoxTopLeft)
{
    const std::vector<CaretPlace> places = BuildCaretPlaces({}, {100, 200, 45}, 0, FixedWidth);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].offset, 0u);
    EXPECT_EQ(places[0].x, 100);
    EXPECT_EQ(places[0].y, 200);
    EXPECT_EQ(places[0].height, 45);
}

TEST(CaretPlaces, PlainTextHasOnePlacePerCharacterBoundaryAndCodesTwo)
{
    // "Ab" then the field "[forename]" shown as "Tom" (atomic), then "é!" on the next line.
    const std::string text = "Ab[forename]\n\xC3\xA9!";
    const LaidPiece field = Field("Tom", 2, 12, 40, 60);
    LaidPiece brk;
    brk.lineBreak = true;
    brk.begin = 12;
    brk.end = 13;
    brk.x = 100;
    brk.h = 50;
    const std::vector<LaidPiece> pieces = {Plain("Ab", 0, 0, 0), field, brk, Plain("\xC3\xA9!", 13, 0, 50)};
    const std::vector<CaretPlace> places = BuildCaretPlaces(pieces, {0, 0, 50}, text.size(), FixedWidth);
    std::vector<uint64_t> offsets;
    for (const CaretPlace& p : places)
        offsets.push_back(p.offset);
    EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 1, 2, 2, 12, 12, 13, 13, 15, 16}));
    // At the line break the caret shows at the start of the next line.
    EXPECT_EQ(CaretPlaceOf(places, 13).y, 50);
    EXPECT_EQ(CaretPlaceOf(places, 13).x, 0);
    EXPECT_EQ(CaretPlaceOf(places, 15).x, 20); // after the two-byte character
    EXPECT_EQ(CaretPlaceOf(places, 12).x, 100);
    // An offset with no place of its own takes the last place before it.
    EXPECT_EQ(CaretPlaceOf(places, 7).offset, 2u);
}

TEST(CaretPlaces, PointsLinesAndVerticalMoves)
{
    const std::vector<LaidPiece> pieces = {Plain("abcd", 0, 0, 0), Plain("efgh", 4, 0, 50), Plain("ij", 8, 0, 100)};
    const std::vector<CaretPlace> places = BuildCaretPlaces(pieces, {0, 0, 50}, 10, FixedWidth);
    // Screen point to offset: the page at (10, 20), two pixels a unit.
    EXPECT_EQ(PlaceAt({10, 20}, 2, places, {10 + 2 * 41, 20 + 2 * 60}), 6u); // nearest "efgh" boundary
    EXPECT_EQ(PlaceAt({10, 20}, 2, places, {0, 0}), 0u);                      // above everything: first line
    EXPECT_EQ(PlaceAt({10, 20}, 2, places, {5000, 5000}), 10u);               // below: last line's end
    EXPECT_EQ(PlacesOnLine(places, 50).size(), 5u);
    EXPECT_EQ(LineStart(places, 6), 4u);
    EXPECT_EQ(LineEnd(places, 6), 8u);
    // Up and Down keep the column; no line beyond the first or last.
    EXPECT_EQ(PlaceOnNextLine(places, 6, 40, 1), std::optional<uint64_t>(10));
    EXPECT_EQ(PlaceOnNextLine(places, 6, 40, -1), std::optional<uint64_t>(2));
    EXPECT_EQ(PlaceOnNextLine(places, 2, 40, -1), std::nullopt);
    EXPECT_EQ(PlaceOnNextLine(places, 9, 20, 1), std::nullopt);
}

TEST(CaretStops, KeysPassOverCodesWholeAndStyleCodesHaveNoStop)
{
    const ReportPupil tom = test::MakePupil("Thomas", "Smith", 0, "Tom");
    const std::string text = "Hi [forename] [b]ok";
    const auto stops = StopsFor(text, tom);
    // Right from before the field jumps over it; Left from after it comes back.
    EXPECT_EQ(NextStop(stops, 3, text.size()), 13u);
    EXPECT_EQ(PrevStop(stops, 13), 3u);
    // Backspace right after the field removes it whole.
    ASSERT_TRUE(StopBefore(stops, 13));
    EXPECT_EQ(StopBefore(stops, 13)->begin, 3u);
    EXPECT_TRUE(StopBefore(stops, 13)->atomic);
    // Right after "[b]" Backspace takes the blank before the code, not the code.
    ASSERT_TRUE(StopBefore(stops, 17));
    EXPECT_EQ(StopBefore(stops, 17)->begin, 13u);
    EXPECT_EQ(StopAfter(stops, 14)->begin, 17u);
}

TEST(CaretStops, WordsForCtrlArrowsAndDoubleClicks)
{
    const ReportPupil tom = test::MakePupil("Thomas", "Smith", 0, "Tom");
    const std::string text = "One two  [forename] end";
    const auto stops = StopsFor(text, tom);
    struct Case {
        uint64_t from, prevWord, wordEnd;
    } cases[] = {
        {7, 4, 9},    // at the end of "two"
        {9, 4, 20},   // after the two blanks: over the field to the next word
        {19, 9, 20},  // after the field: it is a word of its own
        {23, 20, 23}, // at the end
        {2, 0, 4},
        {0, 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrevWordStart(stops, text, c.from), c.prevWord) << c.from;
        EXPECT_EQ(WordEnd(stops, text, c.from), c.wordEnd) << c.from;
    }
    EXPECT_EQ(WordAround(stops, text, 5), (std::pair<uint64_t, uint64_t>(4, 7)));
    EXPECT_EQ(WordAround(stops, text, 9), (std::pair<uint64_t, uint64_t>(9, 19)));
}

TEST(TypedWords, NamesAndPronounsBecomeMarkupAsTheyAreFinished)
{
    const ReportPupil tom = test::MakePupil("Thomas", "Smith", 0, "Tom");
    struct Case {
        std::string text;
        char typed;
        std::string markup; // empty: none
        uint64_t begin;
    } cases[] = {
        {"Tom", ',', "[*He/She]", 0},                  // at the start: capital
        {"Well done Tom", ' ', "[*he/she]", 10},
        {"Then he", ' ', "[=he/she]", 5},
        {"[b]Tom", ' ', "[*He/She]", 3},               // a style code shows nothing before it
        {"Tom's", '.', "[*His/Her]", 0},
        {"Then he", 'x', "", 0},                       // a letter doesn't end the word
        {"Then she", ' ', "", 0},                      // not this pupil's pronoun
        {"Then ", ' ', "", 0},                         // no word before the caret
    };
    for (const Case& c : cases) {
        const auto got = TypedWordMarkup(c.text, c.text.size(), c.typed, StopsFor(c.text, tom), &tom);
        if (c.markup.empty()) {
            EXPECT_FALSE(got) << c.text;
            continue;
        }
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(got->markup, c.markup) << c.text;
        EXPECT_EQ(got->begin, c.begin) << c.text;
        EXPECT_EQ(got->end, c.text.size()) << c.text;
    }
    EXPECT_FALSE(TypedWordMarkup("Tom", 3, ' ', {}, nullptr));
}

TEST(TypedWords, PronounCodesAndWordBytes)
{
    for (const char* code : {"[he/she]", "[=His/Her]", "[*him/her]", "[a/b]"})
        EXPECT_TRUE(IsPronounCode(code)) << code;
    for (const char* code : {"[forename]", "[/b]", "[he/]", "[a/b/c]", "[x,a/b]", "he/she", "[=/a]", "[ab]"})
        EXPECT_FALSE(IsPronounCode(code)) << code;
    EXPECT_EQ(TrimToWord(" (Tom!", 0, 6), (std::pair<uint64_t, uint64_t>(2, 5)));
    EXPECT_EQ(TrimToWord("don't-stop!", 0, 11), (std::pair<uint64_t, uint64_t>(0, 10)));
    EXPECT_EQ(TrimToWord("?!", 0, 2).first, TrimToWord("?!", 0, 2).second);
}

TEST(TypedCharacters, AlwaysValidUtf8WhateverTheKeyboardSends)
{
    struct Case {
        std::vector<uint32_t> in;
        std::string out;
    } cases[] = {
        {{'a', 0xE9, 0x20AC}, "a\xC3\xA9\xE2\x82\xAC"},
        {{0x1F600}, "\xF0\x9F\x98\x80"},           // beyond the BMP, whole
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},    // the same as a surrogate pair
        {{0xD83D, 'x'}, "\xEF\xBF\xBDx"},          // a lone high surrogate
        {{0xDE00}, "\xEF\xBF\xBD"},                // a lone low surrogate
        {{0x110000}, "\xEF\xBF\xBD"},              // past the last character
        {{'\t', '\n', 0x7F, 0x1B, 'b'}, "b"},      // controls are keys, not text
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedCharacters(c.in), c.out);
}

TEST(Selection, BoxesCoverTheSelectedPartOfEachPiece)
{
    const LaidPiece field = Field("Tom", 4, 14, 80, 60);
    const std::vector<LaidPiece> pieces = {Plain("abcd", 0, 0, 0), field, Plain("xy", 14, 140, 0)};
    const std::vector<Box> boxes = SelectionBoxes(pieces, 2, 15, FixedWidth);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].x0, 40);
    EXPECT_EQ(boxes[0].x1, 80);
    EXPECT_EQ(boxes[1].x0, 80);
    EXPECT_EQ(boxes[1].x1, 140);
    EXPECT_EQ(boxes[2].x0, 140);
    EXPECT_EQ(boxes[2].x1, 160);
    EXPECT_TRUE(SelectionBoxes(pieces, 3, 3, FixedWidth).empty());
}

} // namespace
} // namespace qv::editor
