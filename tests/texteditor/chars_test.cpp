#include <gtest/gtest.h>

#include <string>

#include "texteditor/chars.h"

using namespace qv::texteditor;

TEST(EditorChars, ClassesOfTheEdgeCharacters)
{
    EXPECT_TRUE(isWhiteSpace(0x0085));
    EXPECT_TRUE(isWhiteSpace(0x00A0));
    EXPECT_TRUE(isWhiteSpace(u'\t'));
    EXPECT_FALSE(isWhiteSpace(0x200B)); // zero width space
    EXPECT_FALSE(isWhiteSpace(0x001C));

    EXPECT_TRUE(isWordChar(u'_'));
    EXPECT_TRUE(isIdentifierStart(u'_'));
    EXPECT_TRUE(isWordChar(u'7'));
    EXPECT_TRUE(isIdentifierChar(u'7'));
    EXPECT_FALSE(isIdentifierStart(u'7'));
    EXPECT_FALSE(isWordChar(u'-'));
    EXPECT_TRUE(isWordChar(0x00E9));   // é
    EXPECT_TRUE(isWordChar(0x0663));   // Arabic-Indic digit three (Nd)
    EXPECT_FALSE(isWordChar(0x00B2));  // superscript two (No)
    EXPECT_TRUE(isWordChar(0xD7A3));   // the last Hangul syllable
    EXPECT_TRUE(isIdentifierStart(0x00C4));
    EXPECT_FALSE(isIdentifierStart(0x0301)); // combining acute: continues, doesn't start
    EXPECT_TRUE(isIdentifierChar(0x0301));

    EXPECT_EQ(toLowerChar(0x00C4), 0x00E4);
    EXPECT_EQ(toLowerChar(0x01C5), 0x01C5); // title case stays
    EXPECT_EQ(toLowerChar(0x2160), 0x2160); // Roman numeral one
    EXPECT_EQ(toLowerChar(0x24B6), 0x24B6); // circled A
    EXPECT_EQ(toLowerChar(u'Q'), u'q');
    EXPECT_EQ(toLowerChar(u'@'), u'@');
    EXPECT_EQ(toLowerChar(0x0130), u'i');   // simple mapping of capital I with dot
    EXPECT_EQ(toLowerChar(0x0410), 0x0430); // Cyrillic A
    EXPECT_EQ(toLowerChar(0x00E4), 0x00E4);

    EXPECT_TRUE(isWordChar(0x4E2D));
    EXPECT_EQ(columnWidth(0x4E2D), 2);
    EXPECT_EQ(columnWidth(0xFF21), 1); // fullwidth A counts 1
    EXPECT_EQ(columnWidth(0x1100), 2);
    EXPECT_EQ(columnWidth(0x10FF), 1);
    EXPECT_EQ(columnWidth(u'a'), 1);
}

TEST(EditorChars, EncodesOneGlyphInUpToThreeBytes)
{
    struct Case {
        char16_t c;
        std::string bytes;
    } cases[] = {{u'A', "A"}, {0x00E9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0xFFFD, "\xEF\xBF\xBD"}, {0, std::string(1, '\0')}};
    for (const Case& c : cases) {
        char out[3];
        int n = encodeUtf8Char(c.c, out);
        EXPECT_EQ(std::string(out, size_t(n)), c.bytes) << int(c.c);
    }
}

TEST(EditorChars, ReadsUtf8WithoutSwallowingTheNextCharacter)
{
    struct Case {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC", u"a\u00E9\u20AC"},
        {"\xF0\x9F\x98\x80z", u"\uFFFDz"}, // outside the BMP: one replacement
        {"x\xC3", u"x\uFFFD"},              // cut short at the end
        {"\xC3" "a", u"\uFFFDa"},           // a lead byte never eats an ASCII character
        {"\xC3\n", u"\uFFFD\n"},
        {"\xE2\x82z", u"\uFFFDz"},
        {"\xF0" "abc", u"\uFFFDabc"},
        {"\x80\xBF", u"\uFFFD\uFFFD"}, // continuation bytes alone
        {"\xF8\xFF", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUtf8(c.bytes), c.units);
}
