#include <gtest/gtest.h>
#include "core/text.h"

#include <cmath>
#include <cstdlib>

TEST(Text, TrimRemovesCLocaleWhiteSpaceOnly)
{
    EXPECT_EQ(qv::Trim(" \t\r\n\v\fab c \n"), "ab c");
    EXPECT_EQ(qv::Trim(" \t \t"), "");
    EXPECT_EQ(qv::Trim(""), "");
    EXPECT_EQ(qv::Trim("\xC2\xA0x"), "\xC2\xA0x"); // a UTF-8 non-breaking space is not white space
}

TEST(Text, TrimBlanksKeepsOtherWhiteSpace)
{
    EXPECT_EQ(qv::TrimBlanks(" \t\r\nab c \n"), "ab c");
    EXPECT_EQ(qv::TrimBlanks("\f x \v"), "\f x \v");
    EXPECT_EQ(qv::TrimBlanks("\xC2\xA0x "), "\xC2\xA0x");
    EXPECT_EQ(qv::TrimBlanks(" \r\n\t"), "");
}

TEST(Text, ToLowerFoldsOnlyAscii)
{
    EXPECT_EQ(qv::ToLower("AbC-Z\xC3\x89"), "abc-z\xC3\x89");
}

// strtod in the C locale is the yardstick: the same bytes taken, the same value.
TEST(Text, ReadNumberCReadsWhatStrtodReads)
{
    const char* const cases[] = {"5", "  5", "-2.5", "+7", "1e3", "1E-2", ".5", "5.", "0x1A", "-0X10", "0x", "0x1p4",
        "1e", "12abc", "inf", "-Infinity", "nan", "abc", "", "+-5", "--5", "1e400", "-1e400", "1e-400", " \t\n3",
        "3 ", "0.000001", "123456789012345678901234567890"};
    for (const char* text : cases) {
        char* end = nullptr;
        double expected = std::strtod(text, &end);
        double got = 1;
        size_t used = qv::ReadNumberC(text, got);
        EXPECT_EQ(used, (size_t)(end - text)) << text;
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << text;
        else
            EXPECT_EQ(got, expected) << text;
    }
}

TEST(Text, NumberTextIsIntegralWhenItCanBe)
{
    EXPECT_EQ(qv::NumberText(5.0), "5");
    EXPECT_EQ(qv::NumberText(1000), "1000");
    EXPECT_EQ(qv::NumberText(-200), "-200");
    EXPECT_EQ(qv::NumberText(0.5), "0.5");
    EXPECT_EQ(qv::NumberText(1.1), "1.1000000000000001");
    EXPECT_EQ(qv::NumberText(1e15), "1000000000000000");
    EXPECT_EQ(qv::NumberText(1e9), "1000000000");
    EXPECT_EQ(qv::NumberText(-1e9), "-1000000000");
    EXPECT_EQ(qv::NumberText(0.25), "0.25");
}

TEST(Text, SplitLinesSplitsAtEveryCarriageReturnAndLineFeed)
{
    EXPECT_EQ(qv::SplitLines("a\r\nb\rc\nd"), (std::vector<std::string_view>{"a", "", "b", "c", "d"}));
    EXPECT_EQ(qv::SplitLines(""), (std::vector<std::string_view>{""}));
    EXPECT_EQ(qv::SplitLines("x\n"), (std::vector<std::string_view>{"x", ""}));
}

TEST(Text, SplitAtKeepsEmptyFields)
{
    EXPECT_EQ(qv::SplitAt("a||b", '|'), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(qv::SplitAt("", '|'), (std::vector<std::string_view>{""}));
    EXPECT_EQ(qv::SplitAt("\tx\t", '\t'), (std::vector<std::string_view>{"", "x", ""}));
}

TEST(Text, ValidUtf8ReplacesWhatIsNoCodePointAndKeepsTheRest)
{
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\x80" "b", "a" + r + "b"},           // a stray continuation byte
        {"a\xE2\x82" "b", "a" + r + "b"},       // cut short: one replacement, the next character kept
        {"\xE2\x82", r},                        // cut short by the end
        {"\xC1\xBF", r + r},                    // overlong lead bytes are never valid
        {"\xF0\x8F\xBF\xBF", r},                // overlong four-byte form
        {"\xED\xB0\x80", r},                    // a surrogate
        {"\xF8\x88\x80\x80\x80", r + r + r + r + r},
        {std::string("nul\0ok", 6), std::string("nul\0ok", 6)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ValidUtf8(c.in), c.out) << c.in;
}

TEST(Text, HexDigitValueReadsEitherCaseAndNothingElse)
{
    EXPECT_EQ(qv::HexDigitValue('0'), 0);
    EXPECT_EQ(qv::HexDigitValue('9'), 9);
    EXPECT_EQ(qv::HexDigitValue('a'), 10);
    EXPECT_EQ(qv::HexDigitValue('F'), 15);
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'})
        EXPECT_EQ(qv::HexDigitValue(c), -1) << int(c);
}
