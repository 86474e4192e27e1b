// Page numbers, Roman numerals, font elements, grade lines, translations and
// the small field helpers.
#include <gtest/gtest.h>

#include "output/page_builder.h"
#include "output/page_texts.h"
#include "output/title_translation.h"
#include "tests/output/page_fixture.h"

using namespace qv::page;

namespace {

// Makes the piece that PageNumberText reads. The argument is a comma-separated list: the element's
// name, a prefix, the numeral style and the letter case. `next` picks the element that counts one
// page further on.
Piece PageNumber(std::string argument, bool next = false)
{
    Piece piece;
    piece.kind = kElementPiece;
    piece.element = next ? qv::markup::kPageNumberNext : qv::markup::kPageNumber;
    piece.argument = std::move(argument);
    return piece;
}

// `input` is made from `page` while the case is being constructed, so `page` has to stay declared
// first: members are initialised in the order they are declared.
struct BuilderCase {
    qv::test::PageCase page;
    Input input = page.MakeInput();

    // Makes a new Builder for each call and hands it page.style as it is at that moment, so a test
    // can change the style after constructing the case.
    std::string Number(const Piece& piece, int32_t index)
    {
        Builder builder(input, page.style, page.fonts);
        return builder.PageNumberText(piece, index);
    }
};

} // namespace

TEST(PageTexts, PageNumbersCountFromTheStyleStart)
{
    // The number is start plus index, and one more for the next-page element. With start -2, index
    // 3 gives 1, and the next-page element at index 0 gives -1.
    struct Case {
        int32_t start;
        bool page0;
        const char* argument;
        bool next;
        std::vector<std::string> pages; // indexes 0, 1, 2, 3
    };
    // The plain element prints nothing for a number below 1, not even its prefix, except that
    // page0 lets a 0 through; the next-page element prints 0 and -1 as they are. The prefix keeps
    // its spaces, as in " p. i", while the style and case words are trimmed and read in either
    // case. Roman without a case word comes out in capitals.
    const Case cases[] = {
        {0, false, "pageno", false, {"", "1", "2", "3"}},
        {0, false, "pageno", true, {"1", "2", "3", "4"}},
        {0, true, "pageno", false, {"0", "1", "2", "3"}},
        {-2, false, "pageno", false, {"", "", "", "1"}},
        {-2, false, "pageno+1", true, {"-1", "0", "1", "2"}},
        {5, false, "pageno,Page ", false, {"Page 5", "Page 6", "Page 7", "Page 8"}},
        {0, false, "PAGENO, p. , Roman , Lower ", false, {"", " p. i", " p. ii", " p. iii"}},
        {0, false, "pageno,,roman", false, {"", "I", "II", "III"}},
    };
    for (const Case& c : cases) {
        BuilderCase b;
        b.page.style.start = c.start;
        b.page.style.page0 = c.page0;
        for (int32_t i = 0; i < 4; i++)
            EXPECT_EQ(b.Number(PageNumber(c.argument, c.next), i), c.pages[size_t(i)])
                << c.argument << " start " << c.start << " page " << i;
    }
    BuilderCase b;
    // Index 14 comes out as 14 because the fixture's own style, unchanged here, counts from 0.
    EXPECT_EQ(b.Number(PageNumber("pageno,Page ,roman,upper"), 14), "Page XIV");
    EXPECT_EQ(b.Number(PageNumber("pageno,Page ,roman,lower"), 14), "Page xiv");
}

// The sign is dropped and the count starts again at 4000: 4000 reads as 0, which has no numeral,
// and 4001 reads as 1. The longest run of thousands is therefore the MMM of 3999.
TEST(PageTexts, RomanNumerals)
{
    EXPECT_EQ(RomanNumeral(0), "");
    EXPECT_EQ(RomanNumeral(4), "IV");
    EXPECT_EQ(RomanNumeral(14), "XIV");
    EXPECT_EQ(RomanNumeral(1994), "MCMXCIV");
    EXPECT_EQ(RomanNumeral(3999), "MMMCMXCIX");
    EXPECT_EQ(RomanNumeral(4000), "");
    EXPECT_EQ(RomanNumeral(4001), "I");
    EXPECT_EQ(RomanNumeral(-9), "IX");
}

TEST(PageTexts, FieldsNumbersAndColours)
{
    // Fields count from 1 and keep the spaces around them; a field past the end is empty, the same
    // as a blank one.
    EXPECT_EQ(SplitField("a, b ,c", 2, ','), " b ");
    EXPECT_EQ(SplitField("a,b", 2, ','), "b");
    EXPECT_EQ(SplitField("a,b", 3, ','), "");
    EXPECT_EQ(SplitField("", 1, ','), "");
    EXPECT_EQ(SplitField("a|b|c", 3, '|'), "c");
    // Leading white space and one sign are accepted, reading stops at the first character that
    // isn't a digit, and text with no number gives 0. Large values stop at 100000000 and so can't
    // overflow an int32_t.
    EXPECT_EQ(ParseNumber("  -12abc"), -12);
    EXPECT_EQ(ParseNumber("\t+7"), 7);
    EXPECT_EQ(ParseNumber("999999999999"), 100000000);
    EXPECT_EQ(ParseNumber("x1"), 0);
    EXPECT_EQ(ParseNumber(""), 0);
    // Each channel is limited by itself: 300 becomes FF and -4 becomes 00, so neither spills into
    // its neighbour. Grey takes the plain mean, (0x10 + 0x20 + 0x30) / 3 = 0x20. Darker subtracts
    // 0x20 per channel and stops at 0, which is why the last channel, 0x10, ends as 00 without a
    // borrow from the middle one.
    EXPECT_EQ(Rgb(300, -4, 0x12), 0xFF0012u);
    EXPECT_EQ(Grey(0x102030), 0x202020u);
    EXPECT_EQ(Darker(0x305010, 0x20), 0x103000u);
}

TEST(PageTexts, HeadersAndFootersByPage)
{
    Style style;
    style.fheader = "first";
    style.oheader = "odd";
    style.eheader = "even";
    style.ffooter = "";
    // Index 0 takes the first-page text although 0 is even; from index 1 on, odd or even decides.
    EXPECT_EQ(PageHeaderText(style, 0), "first");
    EXPECT_EQ(PageHeaderText(style, 1), "odd");
    EXPECT_EQ(PageHeaderText(style, 2), "even");
    EXPECT_EQ(PageHeaderText(style, 7), "odd");
    EXPECT_EQ(PageFooterText(style, 0), ""); // nothing falls back
    // The odd footer isn't set above, so the expected text is read from the style itself.
    EXPECT_EQ(PageFooterText(style, 3), style.ofooter);
}

TEST(PageTexts, FontElementsPickASlotAndItsColour)
{
    BuilderCase b;
    Style& style = b.page.style;
    // Every slot gets a colour that carries its own number, so the returned colour shows which
    // slot it was read from: 0x10000B is slot 11 and 0x100014 is slot 20.
    for (int slot = 0; slot < kFontSlots; slot++)
        style.fonts[size_t(slot)].colour = 0x100000u + uint32_t(slot);
    Builder builder(b.input, style, b.page.fonts);
    struct Case {
        const char* name;
        int slot;
        uint32_t colour;
    };
    const uint32_t current = 0xABCDEF;
    // Custom fonts start at slot 11, reached as "0"; "1" and "custom1" both mean slot 12.
    // "custom0" and unknown names fall back to the report font. "header" leaves the caller's
    // colour alone, and "small" and "fixed" set it to 0.
    const Case cases[] = {
        {"", kReportFont, 0x100000}, {"report", kReportFont, 0x100000}, {"0", kCustomFont, 0x10000B},
        {"1", 12, 0x10000C}, {"custom1", 12, 0x10000C}, {"custom9", 20, 0x100014}, {"custom0", 0, 0x100000},
        {"header", kHeaderFont, current}, {"footer", kFooterFont, 0x100002}, {"pretext", kPreFont, 0x100003},
        {"posttext", kPostFont, 0x100004}, {"command", kCommandFont, 0x100005}, {"ruler", kRulerFont, 0x100006},
        {"title", kTitleFont, 0x100015}, {"subtitle", kSubtitleFont, 0x100016}, {"small", kReportFont, 0},
        {"fixed", kReportFont, 0}, {"nonsense", kReportFont, 0x100000},
    };
    for (const Case& c : cases) {
        // -1 is no slot, so a name that left the argument unset would fail the comparison.
        int slot = -1;
        uint32_t colour = current;
        builder.FontForName(c.name, slot, colour);
        EXPECT_EQ(slot, c.slot) << c.name;
        EXPECT_EQ(colour, c.colour) << c.name;
    }
}

TEST(PageTexts, GradeLinesShowEachScaleThatHasAValue)
{
    BuilderCase b;
    // Values belong to scales by position, and a choice counts from 0: Effort 2 is Good. A name
    // that starts with ";" isn't printed, and "$" stands for the value itself. The scale that is
    // off and the blank one still hold their places, so Target is the sixth field.
    b.page.style.grades = {
        {true, "Effort", "Poor,Fair,Good"}, {true, ";Hidden name", "A,B"}, {true, "Score", "$%"},
        {false, "Off", "x,y"}, {true, "Blank", " "}, {true, "Target", "[forename] to try,Met"}};
    Builder builder(b.input, b.page.style, b.page.fonts);
    // Effort 2, the hidden-name scale 1, Score 85, nothing for Target.
    EXPECT_EQ(builder.GradesLine("grades", "2,1,85,,,"), "Effort:Good   B   Score:85%");
    // The element's fields give defaults; "!" leaves a scale out.
    EXPECT_EQ(builder.GradesLine("grades,!,,!,,,0", "2,1,85"), "B   Target:Hannah to try");
    EXPECT_EQ(builder.GradesLine("grades", ""), "");
    // 7 is past Effort's three choices: the label is printed with nothing after it.
    EXPECT_EQ(builder.GradesLine("grades", "7"), "Effort:");
}

TEST(PageTexts, SectionGradesComeFromTheSectionOrItsSubject)
{
    qv::test::PageCase c;
    Part english = qv::test::MakePart(kReport);
    english.subject = 12;
    Part grades = qv::test::MakePart(kGrades);
    grades.subject = 12;
    Part other = qv::test::MakePart(kGrades);
    other.subject = 99;
    c.parts = {qv::test::MakePart(kReport), english, grades, other};
    c.sections = {qv::test::MakeSection("a"), qv::test::MakeSection("b")};
    // Only the second section has grades. The English report shows them as its own, the grades
    // part with the same subject, 12, borrows them, and the one with subject 99 finds no match and
    // stays empty.
    c.sections[1].grade = "1,2";
    Input input = c.MakeInput();
    Builder builder(input, c.style, c.fonts);
    // The regions read below exist only once this has run.
    builder.MakeRegions();
    EXPECT_EQ(builder.SectionGrade(builder.regions[1]), "1,2");
    EXPECT_EQ(builder.SectionGrade(builder.regions[2]), "1,2");
    EXPECT_EQ(builder.SectionGrade(builder.regions[3]), "");
}

TEST(PageTexts, TitlesTranslatedByLanguageAndForm)
{
    const qv::spelling::Translations translations = {
        {"English", {"Saesneg", "Anglais"}}, {"Science", {"Gwyddoniaeth"}}, {"Art", {""}}};
    using qv::spelling::TranslateTitle;
    // Form 0 is the title alone, 1 the first translation, 2 and 3 both in either order, and 4 the
    // second translation.
    EXPECT_EQ(TranslateTitle(translations, "English", 0), "English");
    EXPECT_EQ(TranslateTitle(translations, "English", 1), "Saesneg");
    EXPECT_EQ(TranslateTitle(translations, "English", 2), "English / Saesneg");
    EXPECT_EQ(TranslateTitle(translations, "English", 3), "Saesneg / English");
    EXPECT_EQ(TranslateTitle(translations, "English", 4), "Anglais");
    // Only the text before the colon is looked up, and the rest is put back once, after both
    // languages in form 2. With nothing before the colon the title is left whole.
    EXPECT_EQ(TranslateTitle(translations, "Science: Forces", 1), "Gwyddoniaeth: Forces");
    EXPECT_EQ(TranslateTitle(translations, "Science: Forces", 2), "Science / Gwyddoniaeth: Forces");
    EXPECT_EQ(TranslateTitle(translations, ":Science", 1), ":Science");
    EXPECT_EQ(TranslateTitle(translations, "History", 1), "History");
    EXPECT_EQ(TranslateTitle({}, "English", 1), "English");
}

TEST(PageTexts, ALanguagePastTheTitlesListPrintsTheTitle)
{
    const qv::spelling::Translations translations = {{"Science", {"Gwyddoniaeth"}}, {"Art", {""}}};
    // Starts as true so that the failed lookup has to clear it; the next lookup then has to set it
    // again.
    bool found = true;
    EXPECT_EQ(qv::spelling::LookUpTranslation(translations, "Science", 4, found), "Science");
    EXPECT_FALSE(found);
    EXPECT_EQ(qv::spelling::LookUpTranslation(translations, "Science", 2, found), "Science / Gwyddoniaeth");
    EXPECT_TRUE(found);
    EXPECT_EQ(qv::spelling::TranslateTitle(translations, "Science", 5), "Science");
    EXPECT_EQ(qv::spelling::TranslateTitle(translations, "Science: Forces", 6), "Science: Forces");
    EXPECT_EQ(qv::spelling::TranslateTitle(translations, "Art", 1), "Art"); // an empty translation too
}
