/*
 * Follows a page style from its defaults through its key=value text and back. Text is read into a
 * map of lower-case keys, which is applied over a Style; SettingsText writes a style out, and
 * SettingsDifference writes just the keys that differ from another style. Applying changes what
 * the style already holds, so a key that is absent or doesn't read keeps the earlier value.
 * StyleForParts builds on this to lay a header part's settings over the school's style.
 */
#include <gtest/gtest.h>

#include "layout/page_settings.h"
#include "layout/page_style.h"

using namespace qv::page;

TEST(PageStyle, DefaultsOfANewStyle)
{
    // These values are what a settings text gets wherever it leaves a key out, so changing a
    // default changes how such texts come out.
    const Style s;
    EXPECT_EQ(s.top, 200);
    EXPECT_EQ(s.bottom, 200);
    EXPECT_EQ(s.left, 150);
    EXPECT_EQ(s.right, 150);
    EXPECT_EQ(s.header, 60);
    EXPECT_EQ(s.footer, 60);
    EXPECT_TRUE(s.subbreaks);
    EXPECT_FALSE(s.page0);
    EXPECT_EQ(s.boxw, 3);
    EXPECT_EQ(s.boxm, 20);
    EXPECT_EQ(s.boxc, 0x000000u);
    EXPECT_EQ(s.boxb, 0xFFFFFFu);
    EXPECT_EQ(s.borderw, 3);
    EXPECT_EQ(s.borderd, 100);
    EXPECT_EQ(s.borderc, 0u);
    EXPECT_EQ(s.paper, "A4");
    EXPECT_EQ(s.oheader, "[r][school]");
    EXPECT_EQ(s.eheader, "[r][school]");
    EXPECT_EQ(s.ofooter, "[forename] [surname][r][pageno,Page ]");
    EXPECT_EQ(s.efooter, "[forename] [surname][r][pageno,Page ]");
    EXPECT_EQ(s.fheader, "");
    EXPECT_EQ(s.ffooter, "");
    EXPECT_TRUE(s.grades.empty());

    // Three slots have fonts of their own, checked after the loop; the others must equal a plain
    // StyleFont.
    for (int slot = 0; slot < kFontSlots; ++slot) {
        const StyleFont& f = s.fonts[size_t(slot)];
        if (slot == kRulerFont || slot == kGridHeadingFont || slot == kGridTextFont)
            continue;
        EXPECT_EQ(f, StyleFont{}) << FontKeys()[size_t(slot)];
        EXPECT_EQ(f.family, "Arial");
        EXPECT_EQ(f.size, 10.0f);
    }
    EXPECT_EQ(FormatStyleFont(s.fonts[kRulerFont]), "Courier New,6,b,#a00000");
    // Black is not written, so this text ends at its flags, and the next one, having no flags
    // either, ends at the size.
    EXPECT_EQ(FormatStyleFont(s.fonts[kGridHeadingFont]), "Arial,9,b");
    EXPECT_EQ(FormatStyleFont(s.fonts[kGridTextFont]), "Arial,9");
}

// Each part falls back by itself: "Georgia,big" keeps its family and takes size 10. In
// "Arial,10,#ff0000" the colour stands in the flags field and holds no flag letter, so it sets
// nothing. "#12345" is only 6 characters long, and "#12345g" is long enough but isn't hex.
TEST(PageStyle, FontTextsReadFamilySizeFlagsAndColour)
{
    struct Case {
        const char* text;
        StyleFont font;
    } cases[] = {
        {"Arial,10,b", {"Arial", 10, true, false, false, false, 0}},
        {"Courier New,6,b,#a00000", {"Courier New", 6, true, false, false, false, 0xA00000}},
        {" Verdana , 9.5 ,IUS", {"Verdana", 9.5f, false, true, true, true, 0}},
        // The colour comes only from the fourth field, of more than 6 characters.
        {"Arial,10,#ff0000", {"Arial", 10, false, false, false, false, 0}},
        {"Times,12,,#12345", {"Times", 12, false, false, false, false, 0}},
        {"Times,12,,#12345g", {"Times", 12, false, false, false, false, 0}},
        {"Times,12,,#ABCDEF", {"Times", 12, false, false, false, false, 0xABCDEF}},
        // Missing or unusable parts keep Arial 10.
        {"", {}},
        {",-3", {}},
        {"Georgia,big", {"Georgia", 10, false, false, false, false, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStyleFont(c.text), c.font) << c.text;
}

TEST(PageStyle, FontTextsRoundTrip)
{
    // These texts are already in the form the writer uses, with flags in the order "bius",
    // lower-case hex and no colour for black. Text with spaces round its fields would read the
    // same but come back tidied.
    for (const char* text : {"Arial,10", "Arial,9,b", "Courier New,6,b,#a00000", "Times New Roman,10.5,bius",
                             "Calibri,11,,#0000ff"})
        EXPECT_EQ(FormatStyleFont(ParseStyleFont(text)), text);
}

TEST(PageStyle, StyleFromSettingsAppliesKnownKeysAndIgnoresTheRest)
{
    const Style s = StyleFromSettings({
        {"top", "250"},
        {" Left ", " 90 "},      // keys are trimmed and case is ignored
        {"nonsense", "1"},       // unknown key
        {"studentadd", "1"},     // a school flag, not a page setting
        {"bottom", "abc"},       // a value that doesn't read keeps the default
        {"right", "12x"},
        {"boxc", "#ff0000"},
        {"boxb", "red"},
        {"page0", "1"},
        {"subbreaks", "0"},
        {"oheader", " [school] "},
        {"reportf", "Times New Roman,12,bi,#102030"},
        {"custom0f", "Comic Sans MS,8"},
        {"custom9f", "Georgia,14,u"},
        {"paper", "Letter"},
        {"start", "-1"},
    });
    // Starting from the defaults shows that unreadable values were refused whole: right stays 150
    // and is not cut to 12, bottom stays 200 and boxb stays white.
    Style expected;
    expected.top = 250;
    expected.left = 90;
    expected.boxc = 0xFF0000;
    expected.page0 = true;
    expected.subbreaks = false;
    expected.oheader = "[school]";
    expected.fonts[kReportFont] = {"Times New Roman", 12, true, true, false, false, 0x102030};
    expected.fonts[kCustomFont] = {"Comic Sans MS", 8, false, false, false, false, 0};
    // This is custom9f, named by its slot number, so a font slot added before it would move it and
    // fail this test.
    expected.fonts[20] = {"Georgia", 14, false, false, true, false, 0};
    expected.paper = "Letter";
    expected.start = -1;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(StyleFromSettings({}), Style{});
}

TEST(PageSettingsText, ReadsLinesAtCrOrLfAndTheFirstEquals)
{
    // Lines without an equals sign or without a key are skipped, and a repeated key takes its last
    // value, so left ends as 91. Spaces round keys and values go.
    const auto settings = ReadSettingsText("Top = 250\rleft=90\r\n\r\nno equals here\n=x\nOHEADER=a=b \nleft=91");
    const std::map<std::string, std::string> expected = {{"top", "250"}, {"left", "91"}, {"oheader", "a=b"}};
    EXPECT_EQ(settings, expected);
}

TEST(PageSettingsText, EverySettingRoundTrips)
{
    // A field left at its default would pass even if its key were never written, so a new setting
    // needs a different value here to be tested.
    Style s;
    s.top = 1;
    s.bottom = 2;
    s.header = -3;
    s.start = 5;
    s.page0 = true;
    s.subbreaks = false;
    s.twospaces = true;
    s.dumb = true;
    s.assessment = 2;
    s.translate = 4;
    s.oheader = "odd";
    // Empty is not the default here, so the key must be written with nothing after the equals
    // sign; left out, "[r][school]" would come back.
    s.eheader = "";
    s.fheader = "first [school]";
    s.ofooter = "with\r\nbreak"; // can't stay on its line: becomes spaces
    s.boxw = 7;
    s.boxc = 0x123456;
    s.boxb = 0;
    s.borderw = 0;
    s.borderc = 0xFFFFFF;
    s.border0 = true;
    s.border1 = true;
    s.bullet = 3;
    s.paper = "A5";
    s.fonts[kTitleFont] = {"Georgia", 16.5f, true, false, false, true, 0x00AA00};
    s.fonts[kCustomFont] = {"Comic", 7, false, true, false, false, 0};

    Style back;
    back.Apply(SettingsText(s));
    // Changed after the text was written, so that the real line break went through the writer. CR
    // and LF each give one space.
    s.ofooter = "with  break";
    EXPECT_EQ(back, s);
}

TEST(PageSettingsText, DifferenceHoldsOnlyChangedKeys)
{
    const Style school;
    Style own = school;
    EXPECT_EQ(SettingsDifference(own, school), "");
    own.top = 300;
    own.border1 = true;
    own.paper = "Letter";
    // A font is compared and written whole: bold alone brings the family and size into the text
    // too, so that font no longer follows later changes to the school's.
    own.fonts[kReportFont].bold = true;
    EXPECT_EQ(SettingsDifference(own, school), "top=300\r\nborder1=1\r\npaper=Letter\r\nreportf=Arial,10,b");

    // Applied over a changed school style, the other keys keep the school's.
    Style changedSchool;
    changedSchool.left = 99;
    Style applied = changedSchool;
    applied.Apply(SettingsDifference(own, school));
    EXPECT_EQ(applied.left, 99);
    EXPECT_EQ(applied.top, 300);
    EXPECT_EQ(applied.paper, "Letter");
}

TEST(PageStyle, StyleForPartsUsesTheFirstHeaderOnly)
{
    const Style school = StyleFromSettings({{"top", "111"}});
    Part header1, header2, other;
    header1.kind = kHeader;
    header1.text = "left=42\r\nreportf=Times,11";
    header2.kind = kHeader;
    header2.text = "right=43";
    other.kind = kReport;
    other.text = "bottom=44";

    // The first header is found by its kind, not its place, so header1 counts although a report
    // part comes before it. Text in the other two parts is passed over: right stays 150, not 43,
    // and bottom stays 200, not 44.
    Style s = StyleForParts(school, {other, header1, header2});
    EXPECT_EQ(s.top, 111);
    EXPECT_EQ(s.left, 42);
    EXPECT_EQ(s.right, 150);
    EXPECT_EQ(s.bottom, 200);
    EXPECT_EQ(s.fonts[kReportFont].family, "Times");

    Part blank;
    blank.kind = kHeader;
    blank.text = " \r\n";
    // A blank header still counts as the first one. header1 behind it isn't read, so left stays
    // 150 and doesn't become 42.
    EXPECT_EQ(StyleForParts(school, {blank, header1}), school);
    EXPECT_EQ(StyleForParts(school, {}), school);
}
