#include <gtest/gtest.h>
#include "platform/text.h"

using qv::platform::ToUtf8;
using qv::platform::ToWide;

TEST(WideText, RoundTripsEveryPlane)
{
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀
    EXPECT_EQ(ToUtf8(ToWide(utf8)), utf8);
    EXPECT_EQ(ToUtf8(L""), "");
    EXPECT_EQ(ToWide(""), L"");
}

TEST(WideText, InvalidInputBecomesReplacementCharacter)
{
    EXPECT_EQ(ToUtf8(std::wstring(1, (wchar_t)0xD800)), "\xEF\xBF\xBD"); // lone surrogate
    EXPECT_EQ(ToWide("a\xFF" "b"), L"a\xFFFD" L"b");
}
