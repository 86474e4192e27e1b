// Files from outside past what any school's could be: each reader refuses
// them with a sentence giving its limit, without first taking the memory.
// The files are made here, at the size of the probes that found the faults.
#include <gtest/gtest.h>

#include "core/xml.h"
#include "import/ctf.h"
#include "import/figures_csv.h"
#include "import/pupil_columns.h"
#include "import/text_table.h"

namespace qv::imports {
namespace {

// The room is taken once at the start. Some callers ask for millions of pieces, and growing step
// by step would copy the text again and again.
std::string Repeat(std::string_view piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; i++)
        out += piece;
    return out;
}

const std::string kLargerThanAny = "The file is larger than 32 MB, far larger than any school's list, so it wasn't read.";

} // namespace

TEST(ImportLimits, TablesPastTheirLimitsAreRefusedWithTheLimit)
{
    const std::string heading = "UPN,Forename,Surname\n";
    // Each case goes past one limit. The 1,200,000 bare line ends count as cells though they hold
    // nothing, 3,000 commas are too many for a single row, and 600,000 rows of two cells make
    // 1,200,000 cells in a file of only a few megabytes.
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a line end after another", heading + std::string(1200000, '\n'), kTooManyCells},
        {"a line of commas", heading + std::string(3000, ','), kTooManyCellsInRow},
        {"more than the file limit", heading + std::string(33u << 20, 'x'), kLargerThanAny.c_str()},
        {"many short rows", heading + Repeat("A,B\n", 600000), kTooManyCells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table table = ReadTable(c.bytes, false);
        EXPECT_EQ(table.message, c.message);
        // A refused table is empty, not cut short at the limit, so a caller that missed the
        // message couldn't import half a list.
        EXPECT_TRUE(table.rows.empty());
        std::string error;
        EXPECT_TRUE(ReadAttendanceCsv(c.bytes, &error).empty());
        EXPECT_EQ(error, c.message);
        error.clear();
        EXPECT_TRUE(ReadAssessmentsCsv(c.bytes, &error).empty());
        EXPECT_EQ(error, c.message);
        // The name list has checks of its own that may speak first, such as the one on line
        // length, so only the refusal is tested here and not its wording.
        ImportedPupils names = ReadNameList(c.bytes, {}, 0);
        EXPECT_TRUE(names.pupils.empty());
        EXPECT_FALSE(names.message.empty());
    }
    // A real school's sizes read as before.
    Table ordinary = ReadTable(heading + Repeat("A123456789012,Ann,Bell\n", 2000), false);
    EXPECT_EQ(ordinary.message, "");
    EXPECT_EQ(ordinary.rows.size(), 2000u);
}

TEST(ImportLimits, ANameListLineLongerThanANameRefusesTheList)
{
    // The shifts work from left to right: 100 MB divided by 16 is a line of 6,553,600 characters.
    // The second case is one character past the limit, and has no line end to close it.
    const std::string cases[] = {
        "Ann Bell\n" + std::string(100u << 20 >> 4, 'x') + "\n",
        "Ann Bell\n" + std::string(1001, 'y'),
    };
    for (const std::string& bytes : cases) {
        ImportedPupils names = ReadNameList(bytes, {}, 0);
        EXPECT_TRUE(names.pupils.empty());
        EXPECT_EQ(names.message, "A line is longer than 1,000 characters, so this isn't a list of names (one name a "
                                 "line): nothing was read.");
    }
    EXPECT_EQ(ReadNameList("Ann Bell\n" + std::string(1000, 'y'), {}, 0).pupils.size(), 2u);
    // No line here is too long, as all of them are empty, so it's the size of the file that
    // refuses it.
    EXPECT_EQ(ReadNameList(std::string(33u << 20, '\n'), {}, 0).message, kLargerThanAny);
}

TEST(ImportLimits, XmlPastItsElementsIsRefusedBeforeItIsRead)
{
    const std::string many = "<CTfile>" + Repeat("<a/>", xml::kMostElements + 1) + "</CTfile>";
    ImportedPupils read = ReadCtf(many, {});
    const char* tooMany = "The CTF file couldn't be read: it holds more than 1,000,000 elements and attributes, far "
                          "more than any real file.";
    EXPECT_EQ(read.message, tooMany);
    // The probe's 60 MB file of 12.6 million empty attributes, under 64 MB.
    const std::string attributes = "<CTfile><CTFpupilData><Pupil" + Repeat(" a=''", 12600000) + "/></CTFpupilData></CTfile>";
    // Makes sure the file is under the size limit. Otherwise the refusal below could come from its
    // size and would prove nothing about the count.
    ASSERT_LT(attributes.size(), kMostCtfBytes);
    EXPECT_EQ(ReadCtf(attributes, {}).message, tooMany);
    // Attributes and elements count together.
    const std::string both = "<r>" + Repeat("<a b='1'/>", xml::kMostElements / 2) + "</r>";
    xml::Node root;
    std::string error;
    EXPECT_FALSE(xml::Parse(both, root, &error));
    EXPECT_EQ(error, "it holds more than 1,000,000 elements and attributes, far more than any real file");
    const std::string huge = "<CTfile>" + std::string(65u << 20, ' ') + "</CTfile>";
    EXPECT_EQ(ReadCtf(huge, {}).message,
              "The CTF file is larger than 64 MB, far larger than any school's, so it wasn't read.");
    // Exactly as many as allowed is read.
    EXPECT_TRUE(xml::Parse("<r>" + Repeat("<a b='1'/>", xml::kMostElements / 2 - 1) + "<a/></r>", root));
    // 999,999 elements and the root make exactly 1,000,000. In the line before, 499,999 pairs, one
    // bare element and the root come to the same.
    EXPECT_TRUE(xml::Parse("<r>" + Repeat("<a/>", xml::kMostElements - 1) + "</r>", root));
}

} // namespace qv::imports
