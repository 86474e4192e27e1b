/*
 * Checks how report markup is read into runs, which carry text, style, colour and the range of
 * source bytes they came from. BuildRuns does the reading against a context that supplies the
 * pupil and the other field values; CountWords and CaretStops work on its runs, while PlainText
 * starts from the markup and the context. Offsets are bytes in the source with the end left out,
 * so codes that show nothing appear as gaps between runs. The last test works out all three
 * results afresh from the runs and compares them on random markup.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "editor/styled_runs.h"
#include "markup_test_pupils.h"

using namespace qv;
using namespace qv::markup;

namespace {

struct StyledRuns : ::testing::Test {
    ReportPupil tom = test::MakePupil("Tom", "Hill", 0);
    // Must stay below tom: members are built in the order they are declared, and this one takes
    // tom's address. Reads see later changes to tom, which the test that sets upn relies on.
    MarkupContext context = test::ContextFor(&tom);
    std::vector<qv::markup::Run> Read(std::string_view text) { return BuildRuns(text, context); }
};

// Leaving out style and colour checks that the run is plain and has no colour, since 0 means none
// for both.
void ExpectRun(const qv::markup::Run& r, const char* text, uint64_t begin, uint64_t end, uint8_t style = 0, uint32_t colour = 0)
{
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.sourceBegin, begin) << text;
    EXPECT_EQ(r.sourceEnd, end) << text;
    EXPECT_EQ(r.style, style) << text;
    EXPECT_EQ(r.colour, colour) << text;
}

} // namespace

TEST_F(StyledRuns, EmptyTextHasNoRunsNoWordsNoText)
{
    EXPECT_TRUE(Read("").empty());
    EXPECT_EQ(PlainText("", context), "");
    EXPECT_EQ(CountWords(Read("")), 0);
    EXPECT_TRUE(CaretStops(Read("")).empty());
}

TEST_F(StyledRuns, BoldWordBetweenPlainText)
{
    auto runs = Read("Good [b]work[/b] today");
    ASSERT_EQ(runs.size(), 3u);
    ExpectRun(runs[0], "Good ", 0, 5);
    ExpectRun(runs[1], "work", 8, 12, kBold);
    ExpectRun(runs[2], " today", 16, 22);
    // "[b]" takes bytes 5 to 7 and "[/b]" bytes 12 to 15, so no stop may begin there. The caret
    // passes from the end of one run straight to the next.
    for (const CaretStop& s : CaretStops(runs)) {
        EXPECT_FALSE(s.begin >= 5 && s.begin < 8) << s.begin;
        EXPECT_FALSE(s.begin >= 12 && s.begin < 16) << s.begin;
        EXPECT_EQ(s.end, s.begin + 1);
    }
    // One stop for each character shown: 5 + 4 + 6.
    EXPECT_EQ(CaretStops(runs).size(), 15u);
}

TEST_F(StyledRuns, StyleStaysOnAcrossLineBreaks)
{
    auto runs = Read("[b]one\ntwo");
    ASSERT_EQ(runs.size(), 3u);
    ExpectRun(runs[0], "one", 3, 6, kBold);
    EXPECT_TRUE(runs[1].newline);
    // The line break itself has style 0 although bold is on; the bold is carried over to "two" all
    // the same.
    ExpectRun(runs[1], "", 6, 7, 0);
    EXPECT_FALSE(runs[1].atomic);
    ExpectRun(runs[2], "two", 7, 10, kBold);
}

// Styles need not be closed in the order they were opened: "[/b]" takes off bold alone and leaves
// the italic for "c". With colours the newest one counts, so "[red]" replaces blue without a
// closer between them.
TEST_F(StyledRuns, NestedStylesAndColours)
{
    auto runs = Read("[b]a[i]b[/b]c[/i]d[u][s]e[/u][/s][blue]f[red]g[/pink]h[black]i");
    ASSERT_EQ(runs.size(), 9u);
    ExpectRun(runs[0], "a", 3, 4, kBold);
    ExpectRun(runs[1], "b", 7, 8, kBold | kItalic);
    ExpectRun(runs[2], "c", 12, 13, kItalic);
    ExpectRun(runs[3], "d", 17, 18, 0);
    ExpectRun(runs[4], "e", 24, 25, kUnderline | kStrike);
    EXPECT_EQ(runs[5].colour, 0x004080u);
    EXPECT_EQ(runs[6].colour, 0xA80000u);
    EXPECT_EQ(runs[7].colour, 0u);
    EXPECT_EQ(runs[8].colour, 1u);
}

// Names match whatever their case or the blanks round them, and a part after a comma is passed
// over. Black is 1 because 0 already means no colour set.
TEST_F(StyledRuns, ColourNamesAndClosers)
{
    struct Case {
        const char* code;
        uint32_t colour;
    } cases[] = {{"[red]", 0xA80000}, {"[Green]", 0x008040}, {"[ BLUE ]", 0x004080}, {"[purple]", 0x400080},
        {"[pink]", 0xF04080}, {"[black]", 1}, {"[red,x]", 0xA80000}};
    for (const Case& c : cases) {
        auto runs = Read(std::string(c.code) + "x");
        ASSERT_EQ(runs.size(), 1u) << c.code;
        EXPECT_EQ(runs[0].colour, c.colour) << c.code;
    }
    // A closer needn't name the colour that is on: "[/blue]" ends red.
    auto closed = Read("[red]x[/blue]y");
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].colour, 0xA80000u);
    EXPECT_EQ(closed[1].colour, 0u);
}

TEST_F(StyledRuns, LoneBracketsAreText)
{
    auto runs = Read("a[b");
    ASSERT_EQ(runs.size(), 1u);
    ExpectRun(runs[0], "a[b", 0, 3);

    // The first "[" meets another "[" before any "]", so it is text; the inner "[b]" is still a
    // code and splits the text in two.
    auto nested = Read("x[[b]y]");
    ASSERT_EQ(nested.size(), 2u);
    ExpectRun(nested[0], "x[", 0, 2);
    ExpectRun(nested[1], "y]", 5, 7, kBold);

    // A code can't reach over a line break. The brackets on both sides of it become text, with the
    // break as a run of its own between them.
    auto broken = Read("[b\n]x[");
    ASSERT_EQ(broken.size(), 3u);
    ExpectRun(broken[0], "[b", 0, 2);
    ExpectRun(broken[2], "]x[", 3, 6);
}

// Codes and line breaks inside the block stay as written, and the closer matches in any case. The
// one atomic run covers the opener and closer too, so it ends just before the final "e".
TEST_F(StyledRuns, RawBlockTakesEverythingToItsCloser)
{
    std::string text = "[raw,c]  a [b] c\nd[/RAW]e";
    auto runs = Read(text);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].atomic);
    EXPECT_EQ(runs[0].kind, kRaw);
    EXPECT_EQ(runs[0].argument, "c");
    EXPECT_EQ(runs[0].text, "  a [b] c\nd");
    EXPECT_EQ(runs[0].sourceBegin, 0u);
    EXPECT_EQ(runs[0].sourceEnd, text.size() - 1);
    ExpectRun(runs[1], "e", text.size() - 1, text.size());
    EXPECT_EQ(PlainText(text, context), "  a [b] c\nde");

    // Without a closer the block runs to the end of the text: 5 bytes of opener and 3 of content
    // make 8.
    auto open = Read("[raw]abc");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].text, "abc");
    EXPECT_EQ(open[0].sourceEnd, 8u);

    EXPECT_TRUE(Read("[raw][/raw]").empty());
    EXPECT_TRUE(Read("[raw]").empty());
    // A cut-off "[/r" is not the closer and stays in the content. The argument is put in lower
    // case.
    auto shortRest = Read("[raw,R]ab[/r");
    ASSERT_EQ(shortRest.size(), 1u);
    EXPECT_EQ(shortRest[0].text, "ab[/r");
    EXPECT_EQ(shortRest[0].argument, "r");
}

// What the argument holds depends on the kind. Symbols keep their whole code, trimmed and in lower
// case; alignment, font and signature keep only the part after the comma, also in lower case. Page
// numbers, pictures and grades keep the code as typed, as in "Grades,1,2", and even the blank at
// the end of "pageno,Page " stays.
TEST_F(StyledRuns, ElementKindsAndArguments)
{
    struct Case {
        const char* text;
        uint8_t kind;
        const char* argument;
    } cases[] = {
        {"[smile,2]", kSymbol, "smile,2"}, {"[ Tick , 3 ]", kSymbol, "tick , 3"}, {"[cross]", kSymbol, "cross"},
        {"[Bullet]", kSymbol, "bullet"}, {"[r]", kAlignRight, ""}, {"[R,Wide]", kAlignRight, "wide"},
        {"[c]", kAlignCentre, ""}, {"[/r]", kAlignEnd, ""}, {"[/c]", kAlignEnd, ""},
        {"[pageno,Page ]", kPageNumber, "pageno,Page "}, {"[pageno+1]", kPageNumberNext, "pageno+1"},
        {"[font,Big]", kFont, "big"}, {"[/font]", kFontEnd, ""}, {"[logo]", kPicture, "logo"},
        {"[image,400,Crest]", kPicture, "image,400,Crest"}, {"[portrait]", kPortrait, ""},
        {"[signature,Head]", kSignature, "head"}, {"[grades]", kGrades, "grades"},
        {"[Grades,1,2]", kGrades, "Grades,1,2"}, {"[grid,3]", kGrid, "grid,3"},
    };
    for (const Case& c : cases) {
        auto runs = Read(c.text);
        ASSERT_EQ(runs.size(), 1u) << c.text;
        EXPECT_EQ(runs[0].kind, c.kind) << c.text;
        EXPECT_EQ(runs[0].argument, c.argument) << c.text;
        // An element has no text of its own, yet its range covers the whole code, so the caret can
        // step over it as one thing.
        EXPECT_TRUE(runs[0].atomic) << c.text;
        EXPECT_TRUE(runs[0].text.empty()) << c.text;
        EXPECT_EQ(runs[0].sourceEnd, std::string_view(c.text).size()) << c.text;
        EXPECT_EQ(PlainText(c.text, context), "") << c.text;
    }
}

TEST_F(StyledRuns, CodesThatNameNothingVanish)
{
    for (const char* text : {"[zzz]", "[alias]", "[]", "[ , ]", "[/zzz]", "[/raw]", "[1/2]", "[ / ]", "[he/she/they]"})
        EXPECT_TRUE(Read(text).empty()) << text;
    // A field that is known but has nothing to show leaves no run either, and so no place for the
    // caret.
    ReportPupil noSurname = test::MakePupil("Tom", "", 0);
    MarkupContext c = test::ContextFor(&noSurname);
    EXPECT_TRUE(BuildRuns("[surname]", c).empty());
    EXPECT_TRUE(CaretStops(BuildRuns("[surname]", c)).empty());

    auto split = Read("a[zzz]b");
    // Joining "a" and "b" would put "b" at byte 1 when it stands at byte 6: offsets inside a text
    // run are counted on from its beginning.
    ASSERT_EQ(split.size(), 2u); // the text runs are not contiguous
    ExpectRun(split[1], "b", 6, 7);
}

// The break's run begins at the "\n", byte 2, so the "\r" at byte 1 has no caret stop. Plain text
// drops the "\r", inside a raw block as well.
TEST_F(StyledRuns, CarriageReturnBelongsToNoRun)
{
    auto runs = Read("x\r\ny");
    ASSERT_EQ(runs.size(), 3u);
    ExpectRun(runs[0], "x", 0, 1);
    EXPECT_TRUE(runs[1].newline);
    EXPECT_EQ(runs[1].sourceBegin, 2u);
    ExpectRun(runs[2], "y", 3, 4);
    auto stops = CaretStops(runs);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[1].begin, 2u);
    EXPECT_EQ(PlainText("x\r\ny", context), "x\ny");
    EXPECT_EQ(PlainText("[raw]a\r\nb", context), "a\nb");
}

TEST_F(StyledRuns, FieldsAreAtomicRunsInTheCurrentStyle)
{
    tom.upn = "U1";
    auto runs = Read("[b][upn][forename][name]x");
    ASSERT_EQ(runs.size(), 4u);
    ExpectRun(runs[0], "U1", 3, 8, kBold);
    EXPECT_TRUE(runs[0].atomic);
    // Only "[forename]" is flagged here; "[name]" shows the forename too but doesn't count as a
    // name or pronoun.
    EXPECT_FALSE(runs[0].nameOrPronoun);
    ExpectRun(runs[1], "Tom", 8, 18, kBold);
    EXPECT_TRUE(runs[1].nameOrPronoun);
    ExpectRun(runs[2], "Hill, Tom", 18, 24, kBold);
    EXPECT_FALSE(runs[2].nameOrPronoun);
    ExpectRun(runs[3], "x", 24, 25, kBold);

    auto stops = CaretStops(runs);
    // Each field is a single stop however long its text, so the caret goes from byte 3 to byte 8
    // over "[upn]".
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_TRUE(stops[0].atomic);
    EXPECT_EQ(stops[0].begin, 3u);
    EXPECT_EQ(stops[0].end, 8u);
    EXPECT_FALSE(stops[3].atomic);
}

TEST_F(StyledRuns, TextDoesNotJoinANameRun)
{
    auto runs = Read("[He/She]x");
    ASSERT_EQ(runs.size(), 2u);
    // With no name given earlier in the text, the pronoun code shows the forename.
    EXPECT_EQ(runs[0].text, "Tom");
    EXPECT_EQ(runs[1].text, "x");
}

TEST_F(StyledRuns, EveryFieldCodeReads)
{
    ReportPupil p = test::MakePupil("Thomas", "Hill", 0, "Tom");
    p.upn = "A1";
    // The birthday comes later in the year than the context's date, so the difference of 11 years
    // gives an age of 10.
    p.dob = "2015-09-01";
    MarkupContext c = test::ContextFor(&p);
    c.subject = "Art";
    c.language = "French";
    c.country = "France";
    c.className = "7A";
    c.year = "Year 7";
    c.reportName = "Summer";
    c.school = "Hill School";
    c.head = "Ms Head";
    c.deputy = "Mr Deputy";
    // Two teachers make "[teachers]" give the plural "s", and their names are joined with "and".
    c.teachers = {"Ann Lee", "Raj Patel"};
    // Attended, late, unauthorised and total. The rest is worked out: absences are 200 - 180 = 20,
    // authorised ones 20 - 7 = 13, and the percentages are of the total, so 13 of 200 is 6.5.
    c.attendance = {180, 4, 7, 200};
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"[name]", "Hill, Thomas"}, {"[forename]", "Thomas"}, {"[KnownAs]", "Tom"}, {"[surname]", "Hill"},
        {"[upn]", "A1"}, {"[subject]", "Art"}, {"[language]", "French"}, {"[country]", "France"}, {"[form]", "7A"},
        {"[class]", "7A"}, {"[year]", "Year 7"}, {"[report]", "Summer"}, {"[school]", "Hill School"},
        {"[sessions]", "days"}, {"[teachers]", "s"}, {"[teacher]", "Ann Lee and Raj Patel"},
        {"[classteacher]", "Ann Lee and Raj Patel"}, {"[head]", "Ms Head"}, {"[headteacher]", "Ms Head"},
        {"[deputy]", "Mr Deputy"}, {"[deputyhead]", "Mr Deputy"}, {"[$,Student]", "student"},
        {"[ $ , FORM ]", "form"}, {"[attended]", "180"}, {"[authorised]", "13"}, {"[unauthorised]", "7"},
        {"[late]", "4"}, {"[absences]", "20"}, {"[total]", "200"}, {"[Attended%]", "90"},
        {"[authorised%]", "6.5"}, {"[unauthorised%]", "3.5"}, {"[late%]", "2"}, {"[absences%]", "10"},
        {"[date,Month]", "March"}, {"[date,dd]", "07"}, {"[date]", "7 March 2026"}, {"[dob,yyyy]", "2015"},
        {"[age]", "10"}, {"[age,Text]", "Ten"}, {"[date,nonsense]", ""}, {"[alias]", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PlainText(k.code, c), k.text) << k.code;
}

// A word starts at an ASCII letter or digit and lasts until a blank, a control character or a line
// break. Codes, hyphens, apostrophes and bytes above 127 don't end it, so "Good[b]work" is one
// word, but neither can those bytes start one.
TEST_F(StyledRuns, WordCounts)
{
    struct Case {
        const char* text;
        int words;
    } cases[] = {
        {"Tom's work - very good.", 4}, {"well-known", 1}, {"-", 0}, {"Good[b]work", 1}, {"a\nb", 2},
        {"a\r\nb", 2}, {"na\xC3\xAFve", 1}, {"\xE6\x97\xA5\xE6\x9C\xAC", 0}, {"a\xC2\xA0" "b", 1},
        {"  3 cats, 2 dogs  ", 4}, {"[forename] smiled", 2}, {"[raw]one two[/raw] three", 3},
        {"[logo][grades]", 0}, {"\xFF\xFE" "abc def", 2}, {"abc\xE2", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountWords(Read(c.text)), c.words) << c.text;
}

TEST_F(StyledRuns, CaretStopsFollowUtf8Characters)
{
    auto one = CaretStops(Read("\xC3\xA9"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].begin, 0u);
    EXPECT_EQ(one[0].end, 2u);

    // Characters of 1, 3, 4 and 1 bytes give four stops.
    auto mixed = CaretStops(Read("a\xE2\x82\xAC\xF0\x9F\x98\x80z"));
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[1].end - mixed[1].begin, 3u);
    EXPECT_EQ(mixed[2].end - mixed[2].begin, 4u);
}

TEST_F(StyledRuns, InvalidUtf8NeverSwallowsItsNeighbours)
{
    // A lead byte without its continuation bytes is one byte on its own.
    auto stops = CaretStops(Read("\xE2" "ab"));
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[1].begin, 1u);

    // A character cut by a code stays within each run.
    std::string text = "ab\xC3[b]\xA9z";
    auto runs = Read(text);
    ASSERT_EQ(runs.size(), 2u);
    auto cut = CaretStops(runs);
    // The code parts the lead byte from its continuation byte, so each stands alone: the stops
    // begin at 0, 1, 2, 6 and 7.
    ASSERT_EQ(cut.size(), 5u);
    for (const CaretStop& s : cut)
        EXPECT_LE(s.end, text.size());
    EXPECT_EQ(cut[2].begin, 2u);
    EXPECT_EQ(cut[2].end, 3u);
    EXPECT_EQ(cut[3].begin, 6u);

    // Stray continuation bytes and a byte that can't start a character count as one stop each, and
    // so does each byte of a character cut short by the end of the text.
    auto stray = CaretStops(Read("\x80\xBF\xF8x"));
    EXPECT_EQ(stray.size(), 4u);
    auto truncated = CaretStops(Read("x\xF0\x9F\x98"));
    EXPECT_EQ(truncated.size(), 4u);
}

TEST_F(StyledRuns, PlainTextJoinsRunsAndLineBreaks)
{
    EXPECT_EQ(PlainText("[b]Good[/b] [forename]\r\n[i]next[/i][logo]", context), "Good Tom\nnext");
    // Once the name has been shown, the pronoun codes give real pronouns in the case they were
    // written in.
    EXPECT_EQ(PlainText("[forename], [He/She] and [he/she].", context), "Tom, He and he.");
}

TEST_F(StyledRuns, StopsAreOrderedAndInsideTheText)
{
    std::string text = "[b]Tom[/b] [He/She] is \xC3\xA9l\xC3\xA8ve\n[raw]x[/raw][logo] [zzz]end\r\n";
    auto stops = CaretStops(Read(text));
    uint64_t last = 0;
    for (const CaretStop& s : stops) {
        // Stops may touch or leave a gap where a code stands, but they never overlap or run
        // backwards.
        EXPECT_GE(s.begin, last);
        EXPECT_LT(s.begin, s.end);
        EXPECT_LE(s.end, text.size());
        last = s.end;
    }
}

TEST_F(StyledRuns, QuickReadingsAgreeWithTheRuns)
{
    // The plain text, word count and stops are read without the long way
    // round; random markup (codes, fields, raw blocks with carriage
    // returns, line breaks, accents, broken UTF-8) reads as the runs do.
    const char* const pieces[] = {"[b]", "[/b]", "[forename]", "[He/She]", "[his/her]", "[*his/her]", "[=he/she]",
                                  "[raw]a\rb[/raw]", "[logo]", "[attended%]", "[red]", "[/red]", "[zzz]", "[", "]",
                                  "\n", "\r\n", " ", "word", "Zo\xC3\xAB", "\xC3", "it's", "x-y", "  ", "[date,y]",
                                  "[r,Right]", "[grid]"};
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(4);
    for (int round = 0; round < 2000; round++) {
        std::string text;
        for (int k = 0, n = int(rng() % 30); k < n; k++) text += pieces[rng() % std::size(pieces)];
        std::vector<qv::markup::Run> runs = Read(text);
        std::string joined;
        int words = 0;
        bool inWord = false;
        std::vector<CaretStop> stops;
        for (const qv::markup::Run& run : runs) {
            if (run.newline) {
                joined += '\n';
                // Only a line break ends a word between runs; inWord is otherwise carried on, so a
                // style code in the middle of a word doesn't count it twice.
                inWord = false;
                stops.push_back({run.sourceBegin, run.sourceEnd, false});
                continue;
            }
            for (char c : run.text) {
                // A "\r" in a raw block is left out of the plain text but still ends a word below,
                // being under 32.
                if (c != '\r') joined += c;
                // Without the casts a byte above 127 could be negative: it would pass as a blank,
                // and isalnum isn't defined for it.
                bool ends = static_cast<unsigned char>(c) <= 32, starts = std::isalnum(static_cast<unsigned char>(c));
                if (ends) inWord = false;
                else if (starts && !inWord) words++, inWord = true;
            }
            // This comes after the loop over the characters because an atomic run's text counts
            // towards the words and the plain text, though it has just one stop.
            if (run.atomic) {
                stops.push_back({run.sourceBegin, run.sourceEnd, true});
                continue;
            }
            for (size_t k = 0; k < run.text.size(); k += CharacterLength(run.text, k))
                stops.push_back({run.sourceBegin + k, run.sourceBegin + k + CharacterLength(run.text, k), false});
        }
        ASSERT_EQ(PlainText(text, context), joined) << text;
        ASSERT_EQ(CountWords(runs), words) << text;
        std::vector<CaretStop> quick = CaretStops(runs);
        // The sizes must agree before the loop below, which indexes both lists by the same k.
        ASSERT_EQ(quick.size(), stops.size()) << text;
        for (size_t k = 0; k < stops.size(); k++) {
            ASSERT_EQ(quick[k].begin, stops[k].begin) << text;
            ASSERT_EQ(quick[k].end, stops[k].end) << text;
            ASSERT_EQ(quick[k].atomic, stops[k].atomic) << text;
        }
    }
}
