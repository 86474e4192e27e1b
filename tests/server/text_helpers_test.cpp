/*
 * Checks the small helpers that read numbers, lists, class access, dates and time stamps out of
 * text fields. Most tests are a table of inputs with the expected result, walked by one loop that
 * prints the input when a row fails. The rows pin down the lenient readings: what is trimmed, what
 * is ignored, and what an empty text means.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "server/text_helpers.h"

using namespace qv::legacy;

TEST(TextHelpers, ToInt)
{
    // Leading spaces are skipped but a tab isn't, and "-" is read as a sign but "+" isn't. Reading
    // stops at the first character that is no digit, so "12 3" gives 12, and no digits at all give
    // 0. Numbers too large for 64 bits stop at the nearest limit instead of wrapping.
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {
        {"12", 12},     {"  12", 12},  {"-7x", -7},  {"12 3", 12}, {"", 0},  {"x1", 0}, {"-", 0},
        {"+5", 0},      {"\t5", 0},    {" -0", 0},   {"007", 7},
        {"9223372036854775807", INT64_MAX},     {"99999999999999999999", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},    {"-99999999999999999999", INT64_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ToInt(c.text), c.value) << c.text;
}

TEST(TextHelpers, SplitList)
{
    // Each name is trimmed first and empty ones are dropped after that, so the blank between two
    // commas leaves no entry.
    EXPECT_EQ(SplitList(" English , Maths,,  ,Art "), (std::vector<std::string>{"English", "Maths", "Art"}));
    EXPECT_TRUE(SplitList("").empty());
    EXPECT_TRUE(SplitList(" , ").empty());
    EXPECT_EQ(SplitList("one"), (std::vector<std::string>{"one"}));
}

TEST(TextHelpers, AccessAllowsClass)
{
    // A row asks whether a teacher with this access text, whose own class is "own", may open class
    // "cls". "Year 3,Year 4|Year 5" opens Year 4 in the current set and Year 5 in a past one.
    // Names are compared whole, trimmed and without regard to case, so "Year 3" doesn't open "Year
    // 33".
    struct Case {
        const char* access;
        bool current;
        const char* own;
        const char* cls;
        bool allowed;
    } cases[] = {
        // The current report set reads the part before "|", the whole text without one.
        {"Year 3,Year 4|Year 5", true, "", "Year 4", true},
        {"Year 3,Year 4|Year 5", true, "", "Year 5", false},
        {"Year 3", true, "", "year 3", true},
        {"  YEAR 3  ", true, "", " Year 3 ", true},
        {"**Year 3", true, "", "Year 3", true}, // leading "*"s mark classes taught
        {"Year 3", true, "", "Year 33", false},
        {" * ", true, "", "Anything", true},
        {"Year 3,*", true, "", "Anything", true},
        // The teacher's own class counts for the current set only.
        {"", true, "Robins", "robins", true},
        {"Year 3|", false, "Robins", "Robins", false},
        // A past set reads the part after "|", every class without one.
        {"Year 3|Year 5", false, "", "Year 5", true},
        {"Year 3|Year 5", false, "", "Year 3", false},
        {"Year 3", false, "", "Year 9", true},
        {"Year 3|", false, "", "Year 3", false},
        {"Year 3|*", false, "", "Year 9", true},
        {"", true, "", "Year 3", false},
        // A class without a name (no record for its id) is opened only by "*".
        {"", true, "", "", false},
        {"Year 3,,Year 4", true, "", "", false},
        {"***", true, "", "", false},
        {"*", true, "", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccessAllowsClass(c.access, c.current, c.own, c.cls), c.allowed)
            << '"' << c.access << "\" current " << c.current << " own \"" << c.own << "\" class \"" << c.cls << '"';
}

TEST(TextHelpers, IsRealDate)
{
    // The first four characters decide: "2024" passes without a month or day, while "201" is too
    // short and " 2024" starts with a space. 2018 is the earliest year here that passes.
    struct Case {
        const char* text;
        bool real;
    } cases[] = {{"2017-12-31 23:59:59", false}, {"2018-01-01", true}, {"0000-00-00 00:00:00", false},
                 {"201", false}, {"", false}, {"2024", true}, {" 2024", false}, {"abcd", false}, {"9999", true}};
    for (const Case& c : cases) EXPECT_EQ(IsRealDate(c.text), c.real) << c.text;
}

TEST(TextHelpers, SameStamp)
{
    // Two empty stamps are not the same, so a missing stamp doesn't count as a match. The "Z" in
    // the fourth row is the 20th character and so is ignored.
    struct Case {
        const char* fresh;
        const char* cached;
        bool same;
    } cases[] = {
        {"2024-06-01 12:00:00", "2024-06-01 12:00:00", true},
        {"2024-06-01 12:00:00.123", "2024-06-01 12:00:00.999", true}, // after the 19th character nothing counts
        {"2024-06-01 12:00:00", "2024-06-01 12:00:01", false},
        {"2024-06-01T12:00:00Z", "2024-06-01t12:00:00", true},       // letters ignore case
        {"", "", false},
        {"2024-06-01 12:00:00", "", false},
        {"short", "SHORT", true},
        {"short", "shorter", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameStamp(c.fresh, c.cached), c.same) << c.fresh << " / " << c.cached;
}
