/*
 * Checks layout entries, the comma-separated items of a layout list: how fields are set and read,
 * and how a new entry becomes a part. It then checks which parts of a sequence are locked, and the
 * built-in front page templates.
 */
#include <gtest/gtest.h>

#include "layout/parts.h"
#include "layout/section_list.h"

using namespace qv::layout;
using qv::page::Part;

TEST(LayoutEntry, SetKeepsTheListReadable)
{
    Entry e;
    // Setting field 2 of an empty entry first fills fields 0 and 1 with empty strings. Comma,
    // colon, CR and LF would break up the list, so each becomes one space, and "\r\n" leaves two.
    e.Set(2, "a,b:c\r\nd");
    EXPECT_EQ(e.fields, (std::vector<std::string>{"", "", "a b c  d"}));
    e.SetInt(0, -42);
    EXPECT_EQ(e.Code(), "-42");
    EXPECT_EQ(e.Int(0), -42);
    EXPECT_EQ(e.Int(7), 0);
    EXPECT_EQ(e.Int(2), 0);
    e.Set(1, " 12abc");
    EXPECT_EQ(e.Int(1), 12);
    // Numbers too large for 32 bits stop at the nearest limit instead of wrapping round.
    e.Set(1, "99999999999");
    EXPECT_EQ(e.Int(1), 2147483647);
    e.Set(1, "-99999999999");
    EXPECT_EQ(e.Int(1), -2147483647 - 1);
    EXPECT_EQ(Entry{}.Code(), "");
}

TEST(LayoutEntry, TextsAreStoredAsUnpaddedBase64Url)
{
    Entry e;
    e.SetText(1, "a,b:c?>");
    // The seven bytes give ten characters with no "=" at the end, and "_" stands where plain
    // base64 has "/".
    EXPECT_EQ(e.Field(1), "YSxiOmM_Pg");
    EXPECT_EQ(e.Text(1), "a,b:c?>");
    e.SetText(1, "");
    EXPECT_EQ(e.Field(1), "");
    EXPECT_EQ(e.Text(1), "");
    EXPECT_EQ(e.Text(5), "");
    // A field that isn't valid base64 reads as empty, not as a partly decoded text.
    e.Set(1, "not base64!");
    EXPECT_EQ(e.Text(1), "");
    // Texts with line breaks survive the list.
    e.SetText(2, "left=1\r\ntop=2");
    EXPECT_EQ(ParseEntries(JoinEntries({e})).at(0).Text(2), "left=1\r\ntop=2");
}

TEST(LayoutEntry, NewPartGivesEachKindItsDefaultFields)
{
    struct Case {
        int kind;
        const char* text;
    } cases[] = {
        {0, "0,2,12"},  {5, "5,2,12"},  {1, "1,"},   {2, "2"},     {3, "3,2,12"}, {7, "7,2,12"},
        {4, "4"},       {8, "8"},       {15, "15"},  {16, "16"},   {6, "6,2,12,-3,0,,0,0"},
        {9, "9,2,,12,0,0"}, {10, "10,2,,12,0,0"}, {11, "11,2,2500,"}, {12, "12,2,12,0,,"},
        {14, "14,0,"},  {17, "17,2,12,,0"},
    };
    for (const Case& c : cases) {
        // Box 2 and subject 12 are passed for every kind, but only kinds with such fields store
        // them: kind 4 stays "4", while kind 3 becomes "3,2,12".
        Entry e = NewPart(c.kind, 2, 12);
        EXPECT_TRUE(e.on);
        EXPECT_EQ(JoinEntries({e}), c.text) << c.kind;
        Part part;
        EXPECT_TRUE(EntryToPart(e, part)) << c.kind;
        EXPECT_EQ(part.kind, c.kind);
    }
    Part report;
    ASSERT_TRUE(EntryToPart(NewPart(6, 0, 7), report));
    EXPECT_EQ(report.minHeight, -3);
    EXPECT_EQ(report.subject, 7);
}

namespace {

Part P(int32_t kind, int32_t subject = 0)
{
    Part part;
    part.kind = kind;
    part.subject = subject;
    return part;
}

} // namespace

TEST(LockedPartsWalk, TitlesDecideForThePartsAfterThem)
{
    using namespace qv::page;
    const std::vector<Part> parts = {
        P(kHeader),        P(kReport, 5),     // before any Title: never locked
        P(kSubjectStart, 5), P(kTitle, 5),     P(kPreText, 5), P(kReport, 5), P(kPostText, 5),
        P(kGrid, 5),       P(kGrades, 5),     P(kSubjectEnd, 5), P(kCustomSurface), P(kSubTitle, 5),
        P(kTitle, 6),      P(kReport, 6),     P(kGrid, 6),
        P(kTitle, 5),      P(kFooter),        P(kReport, 0),
    };
    // The last Title decides, not the part's own subject: the final Report has subject 0 but
    // follows Title 5, so it's locked, while the Report for 5 before any Title isn't. Headers,
    // footers, subject marks, subtitles and custom surfaces stay unlocked even after a locked
    // Title.
    const std::vector<bool> expected = {
        false, false,
        false, false, true, true, true,
        true, true, false, false, false,
        false, false, false,
        false, false, true,
    };
    EXPECT_EQ(LockedParts(parts, {5, 9}), expected);
    EXPECT_EQ(LockedParts(parts, {}), std::vector<bool>(parts.size(), false));
    EXPECT_EQ(LockedParts({}, {5}), std::vector<bool>{});
}

TEST(FrontPages, ThreeTemplatesTheFirstBeingTheFramedPage)
{
    ASSERT_EQ(FrontPageTemplates().size(), 3u);
    EXPECT_EQ(FrontPageTemplates()[0],
              "text c,300,c:[school]\nlogo c,850,,850\ntext c,1450,c,1:End of Year Report\nframe c,850,1700,1500\n"
              "text c,1900,c,2:Child's name: [forename] [surname]||Class: [form]||Teacher[teachers]: [teacher]||Date: "
              "[report]\nframe c,2060,1700,640");
    EXPECT_EQ(FrontPageTemplates()[1].find("frame"), std::string::npos);
    EXPECT_NE(FrontPageTemplates()[2].find("portrait"), std::string::npos);
}
