/*
 * Checks the steps that turn a file's raw bytes into rows with headings. DecodeText settles the
 * encoding and gives UTF-8, SplitCsv finds the separator and cuts cells, and ReadTable and
 * ReadKeyedTable each pick out the heading row in their own way. NormaliseHeading and
 * CellByAliases then let columns be found despite differences in spelling.
 */
#include <gtest/gtest.h>

#include "import/text_table.h"

namespace qv::imports {
namespace {

// Built byte by byte because a plain string literal would be cut at its first zero, and UTF-16
// text is full of them.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

// A mark at the start settles the encoding, and later faults become U+FFFD. Without one, text that
// isn't wholly valid UTF-8 is read as Windows-1252 from its first byte: C3 A9 C3 gives three
// letters, not an e-acute and a fault. Some literals are split because a hex escape would swallow
// a following "a" or "b" as another digit.
TEST(DecodeText, EncodingsAndFaults)
{
    struct Case {
        const char* what;
        std::string in, want;
    } cases[] = {
        {"empty", "", ""},
        {"only a little-endian mark", Bytes({0xFF, 0xFE}), ""},
        {"UTF-16LE with an odd last byte", Bytes({0xFF, 0xFE, 'h', 0, 'i', 0, 'x'}), "hi"},
        {"UTF-16BE", Bytes({0xFE, 0xFF, 0, 0xE9, 0x20, 0xAC}), "\xC3\xA9\xE2\x82\xAC"},
        {"UTF-16LE pair", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 'a', 0}), "\xEF\xBF\xBD" "a"},
        {"lone low surrogate", Bytes({0xFF, 0xFE, 0x00, 0xDE}), "\xEF\xBF\xBD"},
        {"high surrogate last", Bytes({0xFF, 0xFE, 'a', 0, 0x3D, 0xD8}), "a\xEF\xBF\xBD"},
        {"UTF-8 mark, good", Bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9}), "a\xC3\xA9"},
        {"UTF-8 mark, bad byte after", Bytes({0xEF, 0xBB, 0xBF, 'a', 0xE9, 'b'}), "a\xEF\xBF\xBD" "b"},
        {"plain UTF-8", "Zo\xC3\xAB", "Zo\xC3\xAB"},
        {"Windows-1252 e-acute", Bytes({'J', 0xE9, 'r'}), "J\xC3\xA9r"},
        {"Windows-1252 euro and quote", Bytes({0x80, 0x92}), "\xE2\x82\xAC\xE2\x80\x99"},
        {"Windows-1252 unassigned", Bytes({0x81}), "\xC2\x81"},
        {"cut UTF-8 falls back whole", Bytes({0xC3, 0xA9, 0xC3}), "\xC3\x83\xC2\xA9\xC3\x83"},
        {"overlong form is not UTF-8", Bytes({0xC0, 0xAF}), "\xC3\x80\xC2\xAF"},
        {"encoded surrogate is not UTF-8", Bytes({0xED, 0xA0, 0x80}), "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeText(c.in), c.want) << c.what;
}

TEST(SplitCsv, Cases)
{
    using Rows = std::vector<Row>;
    // A tab in the first line makes tabs the separator throughout; one met later is plain data.
    // Quotes may open in mid-cell, and an unclosed one runs to the end. CR LF is one line end but
    // LF CR is two, hence the empty row between c and d. A no-break space becomes a plain space
    // only outside quotes.
    struct Case {
        const char* in;
        Rows want;
    } cases[] = {
        {"", {}},
        {"a\tb,c\nd,e", {{"a", "b,c"}, {"d,e"}}},
        {"a,b\nc\td", {{"a", "b"}, {"c\td"}}},
        {"ab\"c,d\"e", {{"abc,de"}}},
        {"\"\"", {{""}}},
        {"x\n\n", {{"x"}, {""}}},
        {"\"a\nb\",c", {{"a\nb", "c"}}},
        {"a\rb\r\nc\n\rd", {{"a"}, {"b"}, {"c"}, {""}, {"d"}}},
        {"\"say \"\"hi\"\"\",2", {{"say \"hi\"", "2"}}},
        {"a\xC2\xA0" "b,\"c\xC2\xA0" "d\"", {{"a b", "c\xC2\xA0" "d"}}},
        {"\xC2\xA0", {{" "}}},
        {"a,\"unclosed\nrest", {{"a", "unclosed\nrest"}}},
        {"a,", {{"a", ""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCsv(c.in), c.want) << c.in;
}

TEST(ReadTable, HeadingsAndRows)
{
    Table empty = ReadTable(",,\n\n", false);
    EXPECT_EQ(empty.message, "The file is empty.");
    EXPECT_TRUE(empty.headings.empty());

    // Lines above the row with known headings are passed over.
    Table third = ReadTable("Export,2024\n\nUPN,Forename\nA1,Olivia\n", false);
    EXPECT_TRUE(third.hasHeadings);
    EXPECT_EQ(third.headings, (std::vector<std::string>{"UPN", "Forename"}));
    ASSERT_EQ(third.rows.size(), 1u);
    EXPECT_EQ(third.rows[0][1], "Olivia");

    // Told there are no headings, it keeps each line as data and names as many columns as the
    // longest row has, here 5.
    Table bare = ReadTable("a,b\nc,d,e\nf,g,h,i,j\n", true);
    EXPECT_FALSE(bare.hasHeadings);
    EXPECT_EQ(bare.headings.size(), 5u);
    EXPECT_EQ(bare.headings[4], "Column 5");
    EXPECT_EQ(bare.rows.size(), 3u);

    // With no known heading the first row still supplies the names, but hasHeadings stays false.
    Table unknown = ReadTable("a,b\nc,d\n", false);
    EXPECT_FALSE(unknown.hasHeadings);
    EXPECT_EQ(unknown.headings, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(unknown.rows.size(), 1u);

    // The blank heading and the extra fourth cell are both named by position.
    Table blanks = ReadTable(" UPN ,   ,Name\n1,2,3,4\n", false);
    EXPECT_EQ(blanks.headings, (std::vector<std::string>{" UPN ", "Column 2", "Name", "Column 4"}));
    EXPECT_EQ(NormaliseHeading(blanks.headings[0]), "upn");
}

// Full stops and underscores are kept, so "D.O.B." and "DOB" stay different headings.
TEST(NormaliseHeading, Cases)
{
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"Date of Birth", "dateofbirth"}, {"E-mail", "email"}, {"UPN:", "upn"}, {"Forename(s)", "forenames"},
        {"D.O.B.", "d.o.b."}, {"Pupil's \"Name\"?", "pupilsname"}, {"\tReg_Group\n", "reg_group"},
        {"+Year+", "year"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseHeading(c.in), c.want) << c.in;
}

TEST(KeyedTable, FindsHeadingByKeywordAndCellsByAlias)
{
    // The list of keywords ends with a null pointer, as no length is passed.
    static const char* const kKeys[] = {"upn", "session", nullptr};
    KeyedTable t = ReadKeyedTable("Report\n,,\nUPN,Ref,Sessions\nA,B,10\n,,\nC,D,12\n", kKeys);
    EXPECT_EQ(t.headings, (std::vector<std::string>{"upn", "ref", "sessions"}));
    ASSERT_EQ(t.rows.size(), 2u);
    // The alias order wins over the column order.
    EXPECT_EQ(CellByAliases(t, t.rows[0], "ref|upn"), "B");
    EXPECT_EQ(CellByAliases(t, t.rows[0], "||upn"), "A");
    EXPECT_EQ(CellByAliases(t, t.rows[0], "nothing"), "");
    // A row shorter than the headings gives an empty cell.
    EXPECT_EQ(CellByAliases(t, Row{"x"}, "sessions"), "");

    KeyedTable none = ReadKeyedTable("a,b\n", kKeys);
    EXPECT_TRUE(none.headings.empty());
    EXPECT_TRUE(none.rows.empty());
}

} // namespace
} // namespace qv::imports
