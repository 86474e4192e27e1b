// Pieces of region text, resolved fonts and the item emitters.
#include <gtest/gtest.h>

#include "editor/styled_runs.h"
#include "output/page_builder.h"
#include "output/text_pieces.h"
#include "tests/output/page_fixture.h"

using namespace qv::page;
using qv::markup::Run;

namespace {

Run TextRun(std::string text, uint64_t begin = 0)
{
    // The source range spans as many bytes as the text, as if the run had been written without
    // markup. "two words" from 10 therefore ends at 19.
    Run run;
    run.text = std::move(text);
    run.sourceBegin = begin;
    run.sourceEnd = begin + run.text.size();
    return run;
}

std::vector<std::string> Texts(const std::vector<Piece>& pieces)
{
    std::vector<std::string> texts;
    for (const Piece& p : pieces)
        texts.push_back(p.text);
    return texts;
}

// Every text measures 12.5 em-hundredths a byte, so widths land on halves.
class HalfMetrics : public Metrics {
public:
    int FontId(const std::string&, bool, bool) override { return 0; }
    // 0.3125 has an exact binary form, so at size 40 a byte is exactly 12.5 and float error can't
    // decide which way a half rounds.
    float TextWidth(int, std::string_view text) override { return 0.3125f * float(text.size()); }
    float LineHeight(int) override { return 1.25f; }
    float Ascent(int) override { return 1; }
    bool PictureSize(const std::string&, float&, float&) override { return false; }
    void PictureOffset(const std::string&, float& x, float& y) override { x = y = 0; }
    void FontAdded(int) override {}
};

} // namespace

TEST(TextPieces, SpacesTravelAtTheFrontOfTheWordAfterThem)
{
    std::vector<Piece> pieces;
    SplitWords(TextRun("two words", 10), false, pieces);
    EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"two", " words"}));
    // The space at offset 13 belongs to the second piece, so "two" covers 10 to 13 and " words"
    // covers 13 to 19.
    EXPECT_EQ(pieces[1].sourceBegin, 13u);
    EXPECT_EQ(pieces[1].sourceEnd, 19u);

    pieces.clear();
    // Of two spaces, the first becomes a piece by itself and the second leads the next word. A
    // bracket starts a new piece even with no space before it.
    SplitWords(TextRun("a  b[c"), false, pieces);
    EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"a", " ", " b", "[c"}));
}

TEST(TextPieces, TabsAndControlBytesArePiecesOfTheirOwn)
{
    std::vector<Piece> pieces;
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01c"
    // would be one byte, 0x1c.
    SplitWords(TextRun("a\tb\x01" "c"), false, pieces);
    ASSERT_EQ(Texts(pieces), (std::vector<std::string>{"a", "\t", "b", "\x01", "c"}));
    // The tab has a kind of its own, while the control byte stays a text piece.
    EXPECT_EQ(pieces[1].kind, kTabPiece);
    EXPECT_EQ(pieces[3].kind, kTextPiece);
    // In whole mode every piece keeps the run's whole source range.
    pieces.clear();
    SplitWords(TextRun("x y", 4), true, pieces);
    for (const Piece& p : pieces) {
        EXPECT_EQ(p.sourceBegin, 4u);
        EXPECT_EQ(p.sourceEnd, 7u);
        EXPECT_TRUE(p.whole);
    }
}

TEST(TextPieces, RunsBecomeWordsFieldsElementsAndBreaks)
{
    qv::ReportSetView view = qv::MakeDemoReportSetView();
    qv::MarkupContext context;
    context.pupil = &view.pupils[0]; // Hannah
    std::vector<Piece> pieces = MakePieces(qv::markup::BuildRuns("Well done [forename].\n[r][pageno,Page ][raw,c]a b[/raw]", context));
    // The three empty texts are, in order, the line break, [r] and [pageno]. The space before the
    // field stands alone, since the field's value starts a run of its own. [raw] adds no piece but
    // makes its words whole.
    ASSERT_EQ(Texts(pieces), (std::vector<std::string>{"Well", " done", " ", "Hannah", ".", "", "", "", "a", " b"}));
    EXPECT_TRUE(pieces[3].whole);
    EXPECT_EQ(pieces[3].runByte, 1);
    EXPECT_EQ(pieces[5].kind, kLineBreakPiece);
    EXPECT_EQ(pieces[6].element, qv::markup::kAlignRight);
    EXPECT_EQ(pieces[7].kind, kElementPiece);
    EXPECT_EQ(pieces[7].argument, "pageno,Page ");
    EXPECT_TRUE(pieces[7].whole);
    EXPECT_EQ(pieces[8].align, 2);
    EXPECT_TRUE(pieces[9].whole);
}

TEST(TextPieces, EmittersNeedATargetWithItems)
{
    // These two calls have nothing to check afterwards: they pass by returning without writing
    // through a missing list.
    AddRect(nullptr, 0, 0, 1, 1, 0, 0, 255);
    DrawTarget noItems;
    AddLine(&noItems, 0, 0, 1, 1, 0, 1);
    std::vector<Item> items;
    std::vector<TextLine> lines;
    // Region 7 is stamped on the items and 100 is added to each y, so 2 becomes 102 for the line
    // and 6 becomes 106 for the circle.
    DrawTarget target{&items, &lines, 7, 100};
    AddLine(&target, 1, 2, 3, 4, 0xFF0000, 2);
    AddCircle(&target, 5, 6, 7, 0, 1, 128, 2);
    AddPicture(&target, 1, 1, 10, 20, "logo");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].region, 7);
    EXPECT_EQ(items[0].y, 102);
    EXPECT_EQ(items[0].h, 104); // a line's second end moves with the region too
    EXPECT_EQ(items[0].alpha, 255);
    EXPECT_EQ(items[1].half, 2);
    EXPECT_EQ(items[1].y, 106);
    EXPECT_EQ(items[2].text, "logo");
    EXPECT_EQ(items[2].colour, 0u);

    Piece field;
    // A whole piece gives an atomic text line, which is checked below.
    field.whole = true;
    field.sourceBegin = 3;
    field.sourceEnd = 12;
    AddTextLine(&target, field, 10, 20, 30, 40, FontRef{2, 40, 0}, "Hannah", false, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y, 120);
    EXPECT_TRUE(lines[0].atomic);
    EXPECT_EQ(lines[0].font, 2);
    DrawTarget noLines{&items, nullptr, 0, 0};
    AddTextLine(&noLines, field, 0, 0, 0, 0, FontRef{}, "x", false, false);
    EXPECT_EQ(lines.size(), 1u);
}

TEST(TextPieces, WidthsRoundHalvesAwayFromZero)
{
    Style style;
    std::vector<Part> parts;
    Input input;
    HalfMetrics metrics;
    Builder builder(input, style, metrics);
    const FontRef font{0, 40, 0}; // 12.5 a byte
    // Rounding to even would give 12 here, and cutting off the fraction would give 37 for three
    // bytes, so the two checks together rule out both.
    EXPECT_EQ(builder.TextWidth(font, "x"), 13);
    EXPECT_EQ(builder.TextWidth(font, "xxx"), 38); // 37.5
    EXPECT_EQ(builder.LineHeight(font), 50);
}

TEST(TextPieces, MarkupStylesReachReportsButNotTitles)
{
    qv::test::PageCase c;
    c.parts = {qv::test::MakePart(kTitle, "[b]Bold[/b] title"), qv::test::MakePart(kReport)};
    c.sections = {qv::test::MakeSection("[b]Bold[/b] [u]report[/u]")};
    Document doc = c.LayOut();
    ASSERT_EQ(doc.pages.size(), 1u);
    const int regular = c.fonts.FontId("Arial", false, false);
    const int bold = c.fonts.FontId("Arial", true, false);
    std::vector<std::pair<std::string, int>> seen;
    for (const Item& item : doc.pages[0].items)
        if (item.kind == kText)
            seen.emplace_back(item.text, item.font);
    // The title's "Bold" has the regular font although its markup is gone from the text. The lone
    // space between the report's two styled words yields no text item.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"Bold", regular}, {" title", regular}, {"Bold", bold}, {"report", regular}}));
    // Underlining is a decoration on the item rather than another font, so "report" is still
    // listed with the regular font.
    EXPECT_EQ(doc.pages[0].items.back().decoration, 1);
}
