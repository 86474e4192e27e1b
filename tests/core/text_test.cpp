#include <gtest/gtest.h>
#include "core/text.h"

TEST(Text, TrimRemovesCLocaleWhiteSpaceOnly)
{
    EXPECT_EQ(qv::Trim(" \t\r\n\v\fab c \n"), "ab c");
    EXPECT_EQ(qv::Trim(" \t \t"), "");
    EXPECT_EQ(qv::Trim(""), "");
    EXPECT_EQ(qv::Trim("\xC2\xA0x"), "\xC2\xA0x"); // a UTF-8 non-breaking space is not white space
}

TEST(Text, ToLowerFoldsOnlyAscii)
{
    EXPECT_EQ(qv::ToLower("AbC-Z\xC3\x89"), "abc-z\xC3\x89");
}
