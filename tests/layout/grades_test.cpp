/*
 * Pins down the text form of grade scales and the lookups made on them. Flagged lines are parsed
 * to a list of scales and written back, and values and selections are then resolved against those
 * scales. Position carries the meaning: a value is a zero-based index into one scale's comma list,
 * and a selection holds zero-based indexes into the list of scales, so blank places have to
 * survive parsing and splitting.
 */
#include <gtest/gtest.h>

#include "layout/grades.h"

using qv::GradeScale;

namespace {

struct FlaggedCase {
    const char* text;
    std::vector<GradeScale> scales;
};

} // namespace

// Scales are dropped from the end until one is on or has values. So "1A=" stays although it has no
// values and "0A=x" stays although it is off, while the "0B=" after either of them goes.
TEST(GradeScales, ParseFlaggedLinesReadsFlagNameAndValues)
{
    const FlaggedCase cases[] = {
        {"", {}},
        {"1Effort=Poor,Fair,Good\r\n0Attainment=1,2,3\r\n",
         {{true, "Effort", "Poor,Fair,Good"}, {false, "Attainment", "1,2,3"}}},
        // Any first character but "1" leaves the scale off, and is dropped too.
        {"xReading=a,b", {{false, "Reading", "a,b"}}},
        // Only the first "=" splits.
        {"1Level=$ of 5=top", {{true, "Level", "$ of 5=top"}}},
        {"1Name", {{true, "Name", ""}}},
        {"1=x", {{true, "", "x"}}},
        // Lone CR (the school's writer) and lone LF end lines as CR LF does.
        {"1A=x\r1B=y\n1C=z", {{true, "A", "x"}, {true, "B", "y"}, {true, "C", "z"}}},
        // Empty and valueless lines keep their place inside the list ...
        {"1A=x\r\n\r\n0B=\r\n1C=z", {{true, "A", "x"}, {false, "", ""}, {false, "B", ""}, {true, "C", "z"}}},
        // ... but trailing ones that are off without values are dropped.
        {"1A=x\r\n0B=\r\n0C\r\n\r\n", {{true, "A", "x"}}},
        {"1A=\r\n0B=\r\n", {{true, "A", ""}}},
        {"0A=x\r\n0B=", {{false, "A", "x"}}},
    };
    for (const FlaggedCase& c : cases)
        EXPECT_EQ(qv::legacy::ParseFlaggedLines(c.text), c.scales) << c.text;
}

TEST(GradeScales, ChoicesAreTrimmedAndNoneForPatternsOrBlanks)
{
    using Choices = std::vector<std::string>;
    EXPECT_EQ(qv::GradeChoices({true, "E", " Poor , Fair,Good "}), (Choices{"Poor", "Fair", "Good"}));
    // The empty choice is kept: without it "b" would move from index 2 to 1 and stored values
    // would name another grade.
    EXPECT_EQ(qv::GradeChoices({true, "E", "a,,b"}), (Choices{"a", "", "b"}));
    EXPECT_EQ(qv::GradeChoices({true, "E", "$%"}), Choices{});
    // One $ makes the whole text a pattern, so these commas separate nothing.
    EXPECT_EQ(qv::GradeChoices({true, "E", "a,$,b"}), Choices{});
    EXPECT_EQ(qv::GradeChoices({true, "E", "  "}), Choices{});
    EXPECT_EQ(qv::GradeChoices({false, "E", "Only"}), Choices{"Only"}); // off scales stay addressable
}

// For a list the whole trimmed value must be a number in range, so "1x" gives nothing rather than
// "Fair". A pattern takes the value as text in place of its first $, and a blank value gives empty
// text, not a bare "%".
TEST(GradeScales, GradeTextOfListsAndPatterns)
{
    const GradeScale list{true, "Effort", "Poor, Fair ,Good"};
    const GradeScale percent{true, "Score", "$%"};
    const GradeScale twice{true, "Level", "Level $ of $"};
    // The scale is held by reference, so the scales above must outlive this table.
    struct Case {
        const GradeScale& scale;
        const char* value;
        const char* text;
    } cases[] = {
        {list, "0", "Poor"},
        {list, "1", "Fair"},
        {list, " 2 ", "Good"},
        {list, "3", ""},
        {list, "-1", ""},
        {list, "x", ""},
        {list, "1x", ""},
        {list, "", ""},
        {list, "  ", ""},
        {percent, "85", "85%"},
        {percent, "", ""},
        {percent, " ", ""},
        {twice, "3", "Level 3 of $"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::GradeText(c.scale, c.value), c.text) << c.scale.values << " / '" << c.value << "'";
    EXPECT_EQ(qv::GradeText({true, "E", ""}, "0"), "");
}

TEST(GradeScales, CommaFieldCountsFromZeroAndTrims)
{
    EXPECT_EQ(qv::CommaField("a, b ,c", 0), "a");
    EXPECT_EQ(qv::CommaField("a, b ,c", 1), "b");
    EXPECT_EQ(qv::CommaField("a, b ,c", 2), "c");
    EXPECT_EQ(qv::CommaField("a, b ,c", 3), "");
    // An empty field and a missing one both give an empty string, so the result alone can't tell
    // them apart.
    EXPECT_EQ(qv::CommaField("a,,c", 1), "");
    EXPECT_EQ(qv::CommaField("", 0), "");
    EXPECT_EQ(qv::CommaField("a", -1), "");
}

TEST(GradeScales, SelectGradeScalesTakesValidIndexesOrEveryUsableScale)
{
    const std::vector<GradeScale> scales = {
        {true, "A", "x,y"}, {false, "B", "x"}, {true, "C", " "}, {true, "D", "$"}};
    // A blank selection takes the scales that are on and have values: B is off and C is blank,
    // which leaves 0 and 3.
    EXPECT_EQ(qv::SelectGradeScales(scales, " "), (std::vector<int32_t>{0, 3}));
    // Indexes given by hand keep their order and may name off or blank scales; 9 and -1 are out of
    // range and x is no number, so they are skipped.
    EXPECT_EQ(qv::SelectGradeScales(scales, "2, 1,9,x,-1,0"), (std::vector<int32_t>{2, 1, 0}));
}

TEST(GradeScales, FormatFlaggedLinesEndsEachScaleWithACarriageReturnAndReadsBack)
{
    const std::vector<GradeScale> scales = {{true, "Effort", "Poor,Fair,Good"}, {false, "", ""}, {true, "Score", "$%"}};
    const std::string text = qv::legacy::FormatFlaggedLines(scales);
    EXPECT_EQ(text, "1Effort=Poor,Fair,Good\r0=\r1Score=$%\r");
    EXPECT_EQ(qv::legacy::FormatFlaggedLines({scales[0], scales[1]}), "1Effort=Poor,Fair,Good\r0=\r");
    // This reads back whole because the last scale is on. The two-scale text above ends in a blank
    // scale that is off, which parsing would drop.
    EXPECT_EQ(qv::legacy::ParseFlaggedLines(text), scales);
    EXPECT_EQ(qv::legacy::FormatFlaggedLines({}), "");
}
