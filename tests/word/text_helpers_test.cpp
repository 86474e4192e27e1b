// The small rules of the Word reader and of the conversion's helpers, case
// by case: trimming, colours, VML lengths, merge-field names, subject names
// and the subject index, and wrapping.
#include <gtest/gtest.h>

#include "server/subjects.h"
#include "word/merge_fields.h"
#include "word/subject_index.h"
#include "word/word_document.h"

using namespace qv;
using namespace qv::wordlayout;

// Each end is taken in two passes, blanks and then no-break spaces, and neither pass is repeated.
// A no-break space outside a blank therefore uncovers that blank and leaves it: the bytes C2 A0 20
// 78 lose the first two and give " x".
TEST(WordText, TrimTakesBlanksThenNoBreakSpacesFromEachEnd)
{
    // The last row holds C2 alone, the first byte of a no-break space. Half of the pair must stay,
    // so the trim has to match both bytes together.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\t x \r\n", "x"},
        {"\xC2\xA0 x", " x"}, // the space met after the no-break space stays
        {"x \xC2\xA0", "x "},
        {"\xC2\xA0\xC2\xA0x\xC2\xA0", "x"},
        {"\xC2\xA0 x \xC2\xA0", " x "}, // blanks go first, so the spaces inside stay
        {"", ""},
        {"\xC2", "\xC2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trim(c.in), c.out) << c.in;
    // Here the order suits both passes: the blank goes first, then the no-break space behind it,
    // and nothing is left.
    EXPECT_EQ(Trim(" \xC2\xA0"), "");
}

// A colour is six hex digits in either case, without "#" and not a word such as "auto". On failure
// the function returns false and leaves the caller's value as it was.
TEST(WordText, ParseHexColourTakesExactlySixDigits)
{
    uint32_t colour = 7;
    EXPECT_TRUE(ParseHexColour("1F4E79", colour));
    EXPECT_EQ(colour, 0x1F4E79u);
    EXPECT_TRUE(ParseHexColour("ffcc00", colour));
    EXPECT_EQ(colour, 0xFFCC00u);
    for (const char* bad : {"auto", "#1F4E79", "1F4E7", "1F4E790", "1F4E7G", ""}) {
        // The 7 is put back before each try, so a parse that stored the five good digits of
        // "1F4E7G" before it met the G would show.
        colour = 7;
        EXPECT_FALSE(ParseHexColour(bad, colour)) << bad;
        EXPECT_EQ(colour, 7u) << bad;
    }
}

// Lengths come out in tenths of a millimetre, rounded to whole numbers. An inch is 25.4 mm, so
// 254; 72pt and 96px are an inch too, and 36pt is half of it, 127. A missing key and a value that
// isn't a number both give 0.
TEST(WordText, CssLengthReadsTheUnitAfterTheNumber)
{
    // The key carries its colon and may stand behind other declarations: in
    // "margin-left:5pt;width:1in" the number must be read after "width:", not at the first digit
    // of the style.
    const struct {
        const char* style;
        const char* key;
        int length;
    } cases[] = {
        {"position:absolute;width:72pt;height:36pt", "width:", 254},
        {"position:absolute;width:72pt;height:36pt", "height:", 127},
        {"width:1in", "width:", 254},
        {"width:2.5cm", "width:", 250},
        {"width:96px", "width:", 254},
        {"width:10mm", "width:", 100},
        {"width:36", "width:", 127},       // no unit: points
        {"width:0.25pt", "width:", 1},     // 0.88 rounds up
        {"width:-1in", "width:", -254},
        {"height:36pt", "width:", 0},      // no such key
        {"width:auto", "width:", 0},
        {"margin-left:5pt;width:1in", "width:", 254},
    };
    for (const auto& c : cases) EXPECT_EQ(CssLength(c.style, c.key), c.length) << c.style << " " << c.key;
}

// Text() trims each paragraph, drops those left blank and joins the rest with newlines, so b
// vanishes instead of leaving an empty line. PlainText() reads literal instead of text, so c,
// whose literal is empty, adds nothing to it.
TEST(WordText, CellTextJoinsWhatParagraphsHold)
{
    Cell cell;
    EXPECT_TRUE(cell.IsEmpty());
    Paragraph a, b, c;
    a.text = " First\t";
    a.literal = " First ";
    b.text = "   ";
    c.text = "[forename]";
    c.literal = "";
    cell.paragraphs = {a, b, c};
    EXPECT_EQ(cell.Text(), "First\n[forename]");
    EXPECT_EQ(cell.PlainText(), "First");
    EXPECT_FALSE(cell.IsEmpty());

    Cell report; // holds only the place of the report text
    Paragraph r;
    r.reportField = true;
    report.paragraphs = {r};
    EXPECT_EQ(report.Text(), "");
    // The mark alone makes the cell count as filled although its text is empty, so an empty Text()
    // doesn't prove an empty cell.
    EXPECT_FALSE(report.IsEmpty());
}

// The key is in lower case and loses blanks, underscores, hyphens, dots and bytes outside ASCII,
// so different spellings of a name meet in one key. The two bytes of the accented letter in the
// last case both go, which leaves "caf2bc".
TEST(WordMergeFields, KeysKeepLettersDigitsPercentAndSlash)
{
    EXPECT_EQ(MergeFieldKey("Pupil_Forename"), "pupilforename");
    EXPECT_EQ(MergeFieldKey("Attendance %"), "attendance%");
    EXPECT_EQ(MergeFieldKey("He/She"), "he/she");
    EXPECT_EQ(MergeFieldKey("Caf\xC3\xA9 2-b.c"), "caf2bc");
}

// A name must match as a whole: "Forenames" finds nothing. An empty result means no markup, not
// that the name is useless: "Teacher_Comments" has none here, yet AddMergeField takes it for the
// place of the report.
TEST(WordMergeFields, NamesGiveTheirMarkup)
{
    // "heorshe" and "HeOrShe" share one key, since keys lose their case. The capital of the result
    // must therefore be read from the name as written.
    const struct {
        const char* name;
        const char* markup;
    } cases[] = {
        {"FirstName", "[forename]"}, {"Pupil Surname", "[surname]"}, {"Full_Name", "[forename] [surname]"},
        {"Reg Group", "[class]"}, {"Attendance %", "[attended%]"}, {"DOB", "[dob]"}, {"Known As", "[knownas]"},
        {"NC Year", "[year]"}, {"Class Teacher", "[teacher]"}, {"Principal", "[headteacher]"},
        {"Deputy Head", "[deputy]"}, {"School Name", "[school]"}, {"Date Today", "[date]"}, {"Age", "[age]"},
        {"UPN", "[upn]"}, {"Report", "[report]"}, {"Term", "[report]"}, {"Days Attended", "[attended]"},
        {"Possible Sessions", "[total]"}, {"Absences", "[absences]"}, {"Authorised Absence", "[authorised]"},
        {"Unauthorised", "[unauthorised]"}, {"Late Marks", "[late]"},
        // Pronouns as written, and the two joined ones by their first letter.
        {"He/She", "[He/She]"}, {" his/her ", "[his/her]"}, {"their", "[their]"}, {"Himself/Herself", "[Himself/Herself]"},
        {"heorshe", "[he/she]"}, {"HeOrShe", "[He/She]"}, {"HisOrHer", "[His/Her]"}, {"his_or_her", "[his/her]"},
        // No markup: punctuation only, or a name no row knows.
        {"--", ""}, {"", ""}, {"Favourite_Colour", ""}, {"Teacher_Comments", ""}, {"Forenames", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MergeFieldMarkup(c.name), c.markup) << c.name;
}

// A known name adds its markup and sets hasText. A report word adds no text, leaves hasText alone
// and sets reportField. An unknown name is put back between its marks, counts as text and is noted
// in the document.
TEST(WordMergeFields, InstructionFieldsAddMarkupMarkTheReportOrStayAsWritten)
{
    Conversion result;
    Package package;
    WordDocument doc(package, result);
    // The last literal is split after \xAB because a hex escape takes in all hex digits that
    // follow it: unsplit, the F of "Favourite" would become part of the escape.
    const struct {
        const char* name;
        const char* text;
        bool hasText, reportField;
    } cases[] = {
        {" Forename ", "[forename]", true, false},
        {"Teacher_Comments", "", false, true},
        {"Next Steps", "", false, true},
        {"Targets", "", false, true},
        {"Progress", "", false, true},
        {"Favourite_Colour", "\xC2\xAB" "Favourite_Colour\xC2\xBB", true, false},
    };
    // One document serves the whole loop, so unknownFields gathers over the cases, while the
    // paragraph and hasText start afresh in each.
    for (const auto& c : cases) {
        Paragraph p;
        bool hasText = false;
        AddMergeField(doc, p, hasText, c.name);
        EXPECT_EQ(p.text, c.text) << c.name;
        EXPECT_EQ(hasText, c.hasText) << c.name;
        EXPECT_EQ(p.reportField, c.reportField) << c.name;
        // ASSERT leaves the test here, since reading fields[0] of an empty vector would be
        // undefined.
        ASSERT_EQ(p.fields.size(), 1u);
        EXPECT_EQ(p.fields[0], Trim(c.name));
    }
    // The report words have no markup either, but they are understood and so must not be listed as
    // unknown.
    EXPECT_EQ(doc.unknownFields, std::set<std::string>{"Favourite_Colour"});
}

// ScanTypedFields rewrites the paragraph's text in place. A name with markup is replaced and
// recorded in fields; a report word is cut out with its marks and sets reportField without being
// recorded; anything else stays as typed.
TEST(WordMergeFields, TypedFieldsKnowTwoPairsAndTwoReportWords)
{
    // In the last row the first "<<" pairs with the first ">>", so the name is "<<Class". Its key
    // drops the marks and becomes "class", which gives "[class]", and the second ">>" is left over
    // as text.
    const struct {
        const char* text;
        const char* after;
        bool reportField;
        std::vector<std::string> fields;
    } cases[] = {
        {"\xC2\xAB" "Forename\xC2\xBB and <<Class>>", "[forename] and [class]", false, {"Forename", "Class"}},
        {"<<Report>>", "[report]", false, {"Report"}}, // the synonyms come before the report words
        {"a \xC2\xAB" "Teacher Comment\xC2\xBB b", "a  b", true, {}},
        {"<<Pupil Report>>!", "!", true, {}},
        {"\xC2\xAB" "Next Steps\xC2\xBB", "\xC2\xAB" "Next Steps\xC2\xBB", false, {}}, // typed fields know two words
        {"\xC2\xAB" "Forename with no close", "\xC2\xAB" "Forename with no close", false, {}},
        {"<<Shoe Size>> \xC2\xAB" "Shoe Size\xC2\xBB", "<<Shoe Size>> \xC2\xAB" "Shoe Size\xC2\xBB", false, {}},
        {"\xC2\xAB" " Forename \xC2\xBB", "[forename]", false, {" Forename "}}, // the name as written
        {"<<<<Class>>>>", "[class]>>", false, {"<<Class"}}, // the first marks of each kind pair up
    };
    for (const auto& c : cases) {
        Conversion result;
        Package package;
        WordDocument doc(package, result);
        Paragraph p;
        p.text = c.text;
        ScanTypedFields(doc, p);
        EXPECT_EQ(p.text, c.after) << c.text;
        EXPECT_EQ(p.reportField, c.reportField) << c.text;
        EXPECT_EQ(p.fields, c.fields) << c.text;
    }
    // A fresh document is needed here, because the loop above drops its documents without looking
    // at unknownFields.
    Conversion result;
    Package package;
    WordDocument doc(package, result);
    Paragraph p;
    p.text = "<<Shoe Size>> \xC2\xAB" "Hat\xC2\xBB <<Shoe Size>>";
    ScanTypedFields(doc, p);
    EXPECT_EQ(doc.unknownFields, std::set<std::string>{"Shoe Size"}); // listed once; «Hat» never
}

// Letters become lower case, "&" becomes the word "and", and other punctuation counts as a space;
// runs of spaces shrink to one and the ends are trimmed. Thus "D&T" gives "d and t". Bytes outside
// ASCII are kept, unlike in MergeFieldKey.
TEST(WordSubjects, NormalizeKeepsWordsAndReadsAmpersands)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Design & Technology", "design and technology"},
        {"D&T", "d and t"},
        {"Maths:  ", "maths"},
        {"R.E.", "r e"},
        {"  P.E. ", "p e"},
        {"&Art", "and art"},
        {"Fran\xC3\xA7" "ais", "fran\xC3\xA7" "ais"},
        {"ICT_2", "ict 2"},
        {"...", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Normalize(c.in), c.out) << c.in;
}

TEST(WordSubjects, LookupUsesTheSchoolsNamesThenSynonymsThenSuffixes)
{
    // A name with ">" is indexed by the part after it, so "Drawing" finds 11 and "Art" finds
    // nothing. Names starting with "!" or ";" are left out, and "Area>" has no last part to offer.
    const std::vector<legacy::Subject> subjects = {
        {3, "Mathematics", ""}, {5, "Physical Education", ""}, {7, "Science", ""}, {8, "English", ""},
        {11, "Art>Drawing", ""}, {12, "!Hidden", ""}, {13, ";Note", ""}, {14, "Area>", ""},
        {15, "Design & Technology", ""},
    };
    const SubjectIndex index = SubjectIndex::Make(subjects);
    // An id of 0 means no match. "P.E." normalizes to "p e", which isn't the synonym "pe", so it
    // fails where "PE" succeeds. A suffix needs a subject before it: "Comments" alone is no
    // heading.
    const struct {
        const char* heading;
        int id;
    } cases[] = {
        {"Maths", 3}, {"maths comments", 3}, {"Numeracy report", 3}, {"MATHEMATICS PROGRESS", 3}, {"PE", 5},
        {"P.E.", 0}, {"Science and Technology", 7}, {"English Comments", 8}, {"Literacy comment", 8},
        {"Comments", 0}, {"Drawing", 11}, {"Art", 0}, {"Hidden", 0}, {";Note", 0}, {"note", 0}, {"D&T", 15},
        {"DT", 15}, {"Science:", 7}, {"History", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(index.LookupSubject(c.heading), c.id) << c.heading;

    // The school's own "Maths" comes before the synonym and wins.
    const SubjectIndex own = SubjectIndex::Make({{3, "Mathematics", ""}, {9, "Maths", ""}});
    EXPECT_EQ(own.LookupSubject("Maths"), 9);
    // The own "Maths" shadows just that one synonym; "Numeracy" still leads to Mathematics.
    EXPECT_EQ(own.LookupSubject("Numeracy"), 3);
}

// The program's subject list holds the built-in areas first: a school's own
// subject of the same name still wins, with its synonyms, and a built-in area
// serves where the school has none of its own.
TEST(WordSubjects, SchoolsOwnSubjectsBeforeTheBuiltInOnes)
{
    const SubjectIndex index = SubjectIndex::Make(
        legacy::BuildSubjectList("", {{20, "Mathematics", "Mathematics", ""}, {17, "English", "English", ""}}));
    EXPECT_EQ(index.LookupSubject("Maths"), 20);
    EXPECT_EQ(index.LookupSubject("Mathematics comments"), 20);
    EXPECT_EQ(index.LookupSubject("English comments"), 17);
    // Built-in areas have negative ids. The test for less than 0 also rules out 0, which would
    // mean that nothing was found.
    EXPECT_LT(index.LookupSubject("Science"), 0);
    // A hidden subject of that name is no one's choice.
    EXPECT_EQ(SubjectIndex::Make({{30, "!Art", ""}, {31, "Art", ""}}).LookupSubject("Art"), 31);
}

TEST(WordSubjects, SynonymsAreFollowedInTableOrder)
{
    // Each row adds its alias for every entry of its canonical name, after
    // the school's own.
    const SubjectIndex index = SubjectIndex::Make({{4, "Design and Technology", ""}});
    std::vector<SubjectIndex::Entry> expected = {
        {"design and technology", 4}, {"dt", 4}, {"d and t", 4}};
    // Comparing the whole vector fixes the order as well as the contents. The order matters: the
    // school's own names win over synonyms because they stand first.
    EXPECT_EQ(index.entries, expected);
}

// The three values are the page width, the left margin and the width between the margins. With the
// default margins that is 2970 - 254 - 254 = 2462.
TEST(WordSubjects, PageGeometryKeepsAtLeastFourHundredBetweenTheMargins)
{
    Conversion result;
    Package package;
    WordDocument doc(package, result);
    doc.pageWidth = 2970;
    EXPECT_EQ(PageGeometry::From(doc), (PageGeometry{2970, 254, 2462}));
    // These margins would leave 2970 - 1500 - 1200 = 270, which is raised to 400; the left margin
    // stays as given.
    doc.marginLeft = 1500;
    doc.marginRight = 1200;
    EXPECT_EQ(PageGeometry::From(doc), (PageGeometry{2970, 1500, 400}));
}

// Lines break at spaces and newlines, and a word longer than the width stays whole. A newline at
// the end gives a last empty line, and empty text gives one empty line, so the result holds at
// least one.
TEST(WordSubjects, WrapTextCountsVisibleCharacters)
{
    using Lines = std::vector<std::string>;
    // The two fields with their space count as 13, not as the 20 characters written: they fit at
    // 13 and part at 12. The accented row is 15 bytes but 8 characters, so it just fits 8.
    const struct {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"aaa bbb ccc", 8, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 3, {"aaa bbb", "ccc"}}, // never narrower than 8
        {"[forename] [surname]", 13, {"[forename] [surname]"}},
        {"[forename] [surname]", 12, {"[forename]", "[surname]"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9", 8, {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9"}},
        {"a [b", 8, {"a [b"}},
        {"extraordinarily long word", 8, {"extraordinarily", "long", "word"}},
        {"one\n\ntwo\n", 8, {"one", "", "two", ""}},
        {"", 8, {""}},
        {"aa  bb", 8, {"aa  bb"}}, // two spaces keep the extra one
    };
    for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text << " " << c.width;
}
