/*
 * Checks Base64 and Base64Url against known pairs, then Base64Decode, which reads both forms, and
 * last all three together on random bytes. Decoding returns false for a character it doesn't know
 * and otherwise fills the string it is given.
 */
#include <gtest/gtest.h>

#include "core/base64.h"
#include "tests/support/support.h"

using qv::Base64;
using qv::Base64Decode;
using qv::Base64Url;

TEST(Base64, EncodesBothFormsWithAndWithoutPadding)
{
    struct Case { std::string bytes, standard, url; };
    // The bytes FB FF split into the six-bit values 62, 63 and 60. The first two are where the
    // alphabets differ, giving "+/8=" and "-_8".
    const Case cases[] = {
        { "", "", "" },
        { "a", "YQ==", "YQ" },
        { "ab", "YWI=", "YWI" },
        { "abc", "YWJj", "YWJj" },
        { "abcd", "YWJjZA==", "YWJjZA" },
        { "\xFB\xFF", "+/8=", "-_8" },
        { std::string("\0\0\0", 3), "AAAA", "AAAA" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64(c.bytes), c.standard) << c.standard;
        EXPECT_EQ(Base64Url(c.bytes), c.url) << c.url;
    }
}

TEST(Base64, DecodesPaddedUnpaddedMixedAndSpacedText)
{
    struct Case { const char* text; std::string bytes; };
    const Case cases[] = {
        { "YWI=", "ab" },
        { "YWI", "ab" },
        { "YQ", "a" },
        { "", "" },
        { " Y W\r\nJ\tj ", "abc" },   // white space is skipped
        { "YWI=!!!garbage", "ab" },   // everything after the first "=" is ignored
        { "+/8=", "\xFB\xFF" },
        { "-_8", "\xFB\xFF" },
        { "+_8", "\xFB\xFF" },        // the two alphabets may be mixed
    };
    for (const Case& c : cases) {
        // Old content must be replaced, not added to, even when the text decodes to nothing.
        std::string out = "stale";
        EXPECT_TRUE(Base64Decode(c.text, out)) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(Base64, RefusesCharactersOutsideBothAlphabets)
{
    // A vertical tab is refused, although blank, tab, CR and LF are skipped.
    for (const char* text : { "YW!I", "YW\x01I", "YW\xC3\xA9I", "YW.I", "YW\vI" }) {
        std::string out;
        EXPECT_FALSE(Base64Decode(text, out)) << text;
    }
}

TEST(Base64, RoundTripsRandomBytesOfEveryShortLength)
{
    for (size_t n = 0; n < 300; n++) {
        const std::string bytes = qv::test::RandomBytes(n, uint32_t(7 + n));
        std::string standard = Base64(bytes), url = Base64Url(bytes), back;
        EXPECT_EQ(standard.size() % 4, 0u);
        // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8.
        EXPECT_EQ(standard.size(), (n + 2) / 3 * 4);
        ASSERT_TRUE(Base64Decode(standard, back));
        EXPECT_EQ(back, bytes);
        ASSERT_TRUE(Base64Decode(url, back));
        EXPECT_EQ(back, bytes);
        EXPECT_EQ(url.find_first_of("+/="), std::string::npos);
    }
}
