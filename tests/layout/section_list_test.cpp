/*
 * Checks how saved section lists are read, written and turned into the parts of a page. A normal
 * list is a box digit followed by lettered entries, which are expanded into headers, subjects,
 * page breaks and footers; an advanced list holds numbered entries that each become one part. Both
 * run through the same entry parser, and the last test ties them together by expanding a normal
 * list and reading the result back as an advanced one.
 */
#include <gtest/gtest.h>

#include "core/base64.h"
#include "layout/grid.h"
#include "layout/section_list.h"
#include "server/records.h"

using namespace qv::layout;
using qv::page::Part;

namespace {

// Texts inside a list are base64url, so the expected lists are built with the same encoder.
std::string B64(std::string_view text)
{
    return qv::Base64Url(text);
}

std::vector<int32_t> Kinds(const std::vector<Part>& parts)
{
    std::vector<int32_t> kinds;
    for (const Part& p : parts)
        kinds.push_back(p.kind);
    return kinds;
}

// The names cover the title rules: 14 has a group before ">", 15 begins with ";", and -5 is a
// negative id whose third field differs from its name. The tests also use 77 and 99 as ids that
// aren't here.
const std::vector<qv::legacy::Subject> kSubjects = {
    {12, "English", ""},
    {13, "Behaviour for learning", ""},
    {14, "Pastoral>Personal qualities", ""},
    {15, ";Hidden", ""},
    {16, "Art", ""},
    {-5, "Mathematics", "Foundation - Mathematics"},
};

} // namespace

TEST(SectionList, NormalDefinitionsRoundTrip)
{
    // The first digit is the box and the first entry follows it with no separator, so "2P,..." is
    // box 2 and then entry P. Unknown codes such as "future" and fields beyond the known ones must
    // come back unchanged, or saving a list would lose them.
    const std::string texts[] = {
        "1F,1:B",
        "0",
        "2P," + B64("top=250") + ":F,2:S,12,3:G,13,1:<,12," + B64("Before") + ":>,12," + B64("After") + ":B:S,-5,x",
        "1*S,12,4:s,16,2:g,13",
        "0S,12:future,1,2,3",
    };
    for (const std::string& text : texts) {
        NormalLayout layout = ParseDefinition(text);
        EXPECT_EQ(FormatDefinition(layout), text);
        EXPECT_EQ(ParseDefinition(FormatDefinition(layout)), layout) << text;
    }
}

TEST(SectionList, NormalDefinitionFields)
{
    NormalLayout layout = ParseDefinition("2P,dG9wPTI1MA:F,1:S,12,4:*G,13,2:<,12,QQ:>,12,Qg:B");
    EXPECT_EQ(layout.box, 2);
    ASSERT_EQ(layout.entries.size(), 7u);
    EXPECT_EQ(layout.entries[0].Code(), "P");
    EXPECT_EQ(layout.entries[0].Text(1), "top=250");
    EXPECT_EQ(layout.entries[1].Int(1), 1);
    EXPECT_EQ(layout.entries[2].Code(), "S");
    EXPECT_EQ(layout.entries[2].Int(1), 12);
    EXPECT_EQ(layout.entries[2].Int(2), 4);
    // The star is kept in the on flag and isn't part of the code, so Code() gives "G" and not
    // "*G".
    EXPECT_FALSE(layout.entries[3].on);
    EXPECT_EQ(layout.entries[3].Code(), "G");
    EXPECT_EQ(layout.entries[4].Text(2), "A");
    EXPECT_EQ(layout.entries[5].Text(2), "B");
    EXPECT_EQ(layout.entries[6].Code(), "B");
    // An entry without commas has one field, its code.
    EXPECT_EQ(layout.entries[6].fields.size(), 1u);

    EXPECT_EQ(ParseDefinition("").entries.size(), 0u);
    // Without a leading digit the box is 0.
    EXPECT_EQ(ParseDefinition("x").box, 0);
    EXPECT_EQ(ParseDefinition("1 : S,1 : : B ").entries.size(), 2u); // blank entries skipped
}

TEST(SectionList, AdvancedEntriesRoundTripForEveryKind)
{
    const std::string text = "1," + B64("top=10") + ":11,0,2500," + B64("text c,300,c:[school]")
        + ":2:8:1:0,2,12:5,0,12,40:3,2,12:*9,2," + B64("Pre") + ",12,0,0:6,0,12,156,0,,0,0:10,2,"
        + B64("Post") + ",12,-2,90:12,2,13,0," + B64("1,5,5,0,6,2,000000,EEEEEE,FFFFFF,0") + ","
        + B64("a\tb\r\nc\td") + ":7,2,12:14,50," + B64("600,0") + ":15:16:17,1,12," + B64("0,2") + ",1:4";
    std::vector<Entry> entries = ParseEntries(text);
    // The count guards the indexes below: entry 8 is "*9,..." and entry 7 is the "3,2,12" before
    // it.
    ASSERT_EQ(entries.size(), 18u);
    EXPECT_EQ(JoinEntries(entries), text);
    EXPECT_FALSE(entries[8].on);
    EXPECT_TRUE(entries[7].on);
    EXPECT_EQ(ParseEntries(JoinEntries(entries)), entries);
    // An empty list has no entries, not one blank entry.
    EXPECT_EQ(ParseEntries(""), std::vector<Entry>{});
}

TEST(SectionList, EntryToPartReadsEachKindsFields)
{
    // The order of fields differs by kind. Kind 6 has box, subject, two heights, text and two word
    // counts; kind 9 has the text before the subject; kind 12 has the height, then text2, then
    // text. Fields missing at the end leave the part's defaults, as in "10,0,...,-5", which has no
    // heights.
    struct Case {
        std::string entry;
        Part part;
    } cases[] = {
        {"0,2,12,40", {.kind = 0, .box = 2, .subject = 12, .maxHeight = 40}},
        {"0,0,12", {.kind = 0, .subject = 12}},
        {"5,1,13", {.kind = 5, .box = 1, .subject = 13}},
        {"1," + B64("top=10"), {.kind = 1, .text = "top=10"}},
        {"1", {.kind = 1}},
        {"2", {.kind = 2}},
        {"3,2,12", {.kind = 3, .box = 2, .subject = 12}},
        {"4", {.kind = 4}},
        {"6,0,12,156,0,,0,0", {.kind = 6, .subject = 12, .minHeight = 156}},
        {"6,1,12,-3,900," + B64("Start here") + ",20,80",
         {.kind = 6, .box = 1, .subject = 12, .text = "Start here", .minHeight = -3, .maxHeight = 900,
          .minWords = 20, .maxWords = 80}},
        {"7,2,12", {.kind = 7, .box = 2, .subject = 12}},
        {"8", {.kind = 8}},
        {"9,1," + B64("Pre") + ",12,5,6",
         {.kind = 9, .box = 1, .subject = 12, .text = "Pre", .minHeight = 5, .maxHeight = 6}},
        {"10,0," + B64("Post") + ",-5", {.kind = 10, .subject = -5, .text = "Post"}},
        {"11,0,2500," + B64("logo c,850,,850"), {.kind = 11, .text = "logo c,850,,850", .height = 2500}},
        {"12,2,13,300," + B64("1,2,2") + "," + B64("a\tb"),
         {.kind = 12, .box = 2, .subject = 13, .text = "a\tb", .text2 = "1,2,2", .height = 300}},
        {"14,50," + B64("600,0"), {.kind = 14, .text = "600,0", .height = 50}},
        {"15", {.kind = 15}},
        {"16", {.kind = 16}},
        {"17,1,12," + B64("0,2") + ",1", {.kind = 17, .box = 1, .subject = 12, .text = "0,2", .laidOut = 1}},
        {" 6 , 0 , 12 ", {.kind = 6, .subject = 12}},
        {"12,0,13,0,!!,!!", {.kind = 12, .subject = 13}}, // damaged texts read as empty
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries = ParseEntries(c.entry);
        ASSERT_EQ(entries.size(), 1u) << c.entry;
        Part part;
        ASSERT_TRUE(EntryToPart(entries[0], part)) << c.entry;
        EXPECT_EQ(part.kind, c.part.kind) << c.entry;
        EXPECT_EQ(part.box, c.part.box) << c.entry;
        EXPECT_EQ(part.subject, c.part.subject) << c.entry;
        EXPECT_EQ(part.text, c.part.text) << c.entry;
        EXPECT_EQ(part.text2, c.part.text2) << c.entry;
        EXPECT_EQ(part.minHeight, c.part.minHeight) << c.entry;
        EXPECT_EQ(part.maxHeight, c.part.maxHeight) << c.entry;
        EXPECT_EQ(part.height, c.part.height) << c.entry;
        EXPECT_EQ(part.minWords, c.part.minWords) << c.entry;
        EXPECT_EQ(part.maxWords, c.part.maxWords) << c.entry;
        EXPECT_EQ(part.laidOut, c.part.laidOut) << c.entry;
    }
    // No part comes from an entry that's switched off, from a number without a kind (13, 18, -1)
    // or from a letter code. The code must be a number as a whole: "6x" is refused, though Int
    // reads " 12abc" as 12.
    for (const char* entry : {"*6,0,12", "13,0,12", "18", "S,12,3", "-1", "6x"}) {
        Part part;
        EXPECT_FALSE(EntryToPart(ParseEntries(entry).at(0), part)) << entry;
    }
}

TEST(SectionList, NormalLayoutExpandsIntoOpenedAndClosedPages)
{
    using namespace qv::page;
    // F makes a page of its own: header, surface, footer, gap and the next page's header. Each S
    // or G then gives four parts, from subject start to subject end, and B closes the page and
    // opens another. That puts the second subject at 9 to 12 and the last report at 18.
    std::vector<Part> parts = LayoutParts("2F,1:S,12,x:G,13:B:S,16,5", false, kSubjects);
    EXPECT_EQ(Kinds(parts), (std::vector<int32_t>{kHeader, kCustomSurface, kFooter, kPageGap, kHeader,
                                                 kSubjectStart, kTitle, kReport, kSubjectEnd,
                                                 kSubjectStart, kTitle, kGrid, kSubjectEnd,
                                                 kFooter, kPageGap, kHeader,
                                                 kSubjectStart, kTitle, kReport, kSubjectEnd, kFooter}));
    // Template numbers in the list start at 1, so "F,1" is element 0.
    EXPECT_EQ(parts[1].text, FrontPageTemplates()[0]);
    EXPECT_EQ(parts[1].height, 2500);
    EXPECT_EQ(parts[1].box, 0);
    // The layout's box goes to the parts of a subject, while the header and the front page keep
    // box 0.
    for (int i : {5, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_EQ(parts[size_t(i)].box, 2) << i;
    EXPECT_EQ(parts[0].box, 0);
    EXPECT_EQ(parts[6].text, "English");
    EXPECT_EQ(parts[7].subject, 12);
    EXPECT_EQ(parts[7].minHeight, -3); // "x" lines reads as three
    // Line counts are stored as negative heights, so "S,16,5" gives -5.
    EXPECT_EQ(parts[18].minHeight, -5);
    EXPECT_EQ(parts[10].text, "Behaviour for learning");
    // "G,13" names no template, so the subject's title picks one. The grid part then carries the
    // cells in text and the settings in text2.
    EXPECT_EQ(parts[11].text, FindGridTemplate("Behaviour for learning")->cells);
    EXPECT_EQ(parts[11].text2, "1,5,5,0,6,2,000000,EEEEEE,FFFFFF,0");
}

TEST(SectionList, PageSettingsGoIntoTheFirstHeader)
{
    // P makes no part of its own. The five parts are header, footer, gap, header and footer, and a
    // P after the page break doesn't reach the second header.
    std::vector<Part> parts = LayoutParts("1P," + B64("top=300") + ":B:P," + B64("top=1"), false, kSubjects);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].text, "top=300");
    EXPECT_EQ(parts[3].text, "");
}

TEST(SectionList, GridTemplatesByNumberOrByTitle)
{
    // Subject 14 finds its template by "Personal qualities", the name after the ">". When nothing
    // matches, the grid has no cells and settings that begin "1,1,1".
    struct Case {
        const char* entry;
        std::string cells;
        std::string settings;
    } cases[] = {
        {"G,16,2", GridTemplates()[1].cells, "1,4,6,0,6,2,000000,EEEEEE,FFFFFF,0"},
        {"G,16,1", GridTemplates()[0].cells, "1,5,5,0,6,2,000000,EEEEEE,FFFFFF,0"},
        // No template (or one out of range): the first whose name begins with the title.
        {"G,13", GridTemplates()[0].cells, "1,5,5,0,6,2,000000,EEEEEE,FFFFFF,0"},
        {"G,14,99", GridTemplates()[1].cells, "1,4,6,0,6,2,000000,EEEEEE,FFFFFF,0"},
        {"G,16", "", "1,1,1,0,6,2,000000,EEEEEE,FFFFFF,0"},
        {"G,15", "", "1,1,1,0,6,2,000000,EEEEEE,FFFFFF,0"}, // an empty title matches nothing
        {"G,99", "", "1,1,1,0,6,2,000000,EEEEEE,FFFFFF,0"},
    };
    for (const Case& c : cases) {
        std::vector<Part> parts = LayoutParts(std::string("0") + c.entry, false, kSubjects);
        // Header, subject start, title, grid, subject end and footer make six, so the grid is at
        // 3.
        ASSERT_EQ(parts.size(), 6u) << c.entry;
        EXPECT_EQ(parts[3].kind, qv::page::kGrid);
        EXPECT_EQ(parts[3].text, c.cells) << c.entry;
        EXPECT_EQ(parts[3].text2, c.settings) << c.entry;
    }
}

TEST(SectionList, PreAndPostTextsJoinTheirSubject)
{
    using namespace qv::page;
    const std::string pre1 = "<,12," + B64("Pre one"), pre2 = "<,12," + B64("Pre two");
    const std::string post = ">,12," + B64("Post");
    // Both "<" entries come before S,12 in the list but land inside the subject, after its title
    // and in their own order. The ">" entry goes between the report and the subject end.
    std::vector<Part> parts = LayoutParts("1" + pre1 + ":" + pre2 + ":S,12,3:" + post + ":S,16", false, kSubjects);
    EXPECT_EQ(Kinds(parts), (std::vector<int32_t>{kHeader, kSubjectStart, kTitle, kPreText, kPreText, kReport,
                                                 kPostText, kSubjectEnd, kSubjectStart, kTitle, kReport,
                                                 kSubjectEnd, kFooter}));
    EXPECT_EQ(parts[3].text, "Pre one");
    EXPECT_EQ(parts[4].text, "Pre two");
    EXPECT_EQ(parts[6].text, "Post");
    for (int i : {3, 4, 6}) {
        EXPECT_EQ(parts[size_t(i)].box, 1);
        EXPECT_EQ(parts[size_t(i)].subject, 12);
    }

    // Not next to their subject: on their own, without a box.
    parts = LayoutParts("2<,16," + B64("Alone") + ":S,12:>,16," + B64("Late"), false, kSubjects);
    EXPECT_EQ(Kinds(parts), (std::vector<int32_t>{kHeader, kPreText, kSubjectStart, kTitle, kReport,
                                                 kSubjectEnd, kPostText, kFooter}));
    EXPECT_EQ(parts[1].text, "Alone");
    EXPECT_EQ(parts[1].box, 0);
    EXPECT_EQ(parts[1].subject, 16);
    EXPECT_EQ(parts[6].text, "Late");
    EXPECT_EQ(parts[6].box, 0);
}

TEST(SectionList, SwitchedOffAndUnknownEntriesMakeNoParts)
{
    using namespace qv::page;
    // The starred B breaks no page, so everything stays between one header and one footer.
    EXPECT_EQ(Kinds(LayoutParts("1*S,12:*B:Q,1:S,16", false, kSubjects)),
              (std::vector<int32_t>{kHeader, kSubjectStart, kTitle, kReport, kSubjectEnd, kFooter}));
    // In an advanced list the leading "1" is an entry of its own, a header, and not the box digit.
    EXPECT_EQ(Kinds(LayoutParts("1:*6,0,12:13:6,0,16", true, kSubjects)), (std::vector<int32_t>{kHeader, kReport}));
    // A normal layout has its header and footer even when it's empty, while an advanced one has
    // only the parts it lists.
    EXPECT_EQ(Kinds(LayoutParts("", false, kSubjects)), (std::vector<int32_t>{kHeader, kFooter}));
    EXPECT_EQ(Kinds(LayoutParts("", true, kSubjects)), std::vector<int32_t>{});
}

TEST(SectionList, TitlesComeFromTheSubjects)
{
    // Kinds 0 and 5 are titled from their subject. For -5 the title is the subject's name and not
    // the longer third field.
    std::vector<Part> parts = LayoutParts("0,0,12:0,0,14:5,0,15:0,0,77:5,0,-5:6,0,12", true, kSubjects);
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0].text, "English");
    EXPECT_EQ(parts[1].text, "Personal qualities"); // after the first ">"
    EXPECT_EQ(parts[2].text, "");                   // a ";" name has no title
    EXPECT_EQ(parts[3].text, "- - -");              // no such subject
    EXPECT_EQ(parts[4].text, "Mathematics");
    EXPECT_EQ(parts[5].text, "");                   // only titles are given one
}

// The record's advanced flag decides how its sections are read: "1S,12" expands to six parts,
// "6,0,12" stays one.
TEST(SectionList, LayoutPartsReadsTheRecord)
{
    qv::legacy::Profile normal;
    normal.sections = "1S,12";
    qv::legacy::Profile advanced;
    advanced.sections = "6,0,12";
    advanced.advanced = 1;
    EXPECT_EQ(LayoutParts(normal, kSubjects).size(), 6u);
    ASSERT_EQ(LayoutParts(advanced, kSubjects).size(), 1u);
    EXPECT_EQ(LayoutParts(advanced, kSubjects)[0].kind, qv::page::kReport);
}

TEST(SectionList, ExpandedNormalLayoutsReadBackAsAdvanced)
{
    // The designer turns a normal layout into an advanced one by expanding it.
    const std::string normal = "2F,3:P," + B64("left=5") + ":<,12," + B64("x") + ":S,12,4:G,13:>,13," + B64("y") + ":B";
    // The expanded entries are joined to text and parsed again, so this also fails if expansion
    // produces something the list can't hold.
    std::vector<Entry> expanded = ExpandNormal(ParseDefinition(normal), kSubjects);
    std::vector<Part> viaAdvanced = LayoutParts(JoinEntries(expanded), true, kSubjects);
    std::vector<Part> viaNormal = LayoutParts(normal, false, kSubjects);
    ASSERT_EQ(viaAdvanced.size(), viaNormal.size());
    for (size_t i = 0; i < viaNormal.size(); ++i) {
        EXPECT_EQ(viaAdvanced[i].kind, viaNormal[i].kind) << i;
        EXPECT_EQ(viaAdvanced[i].text, viaNormal[i].text) << i;
        EXPECT_EQ(viaAdvanced[i].text2, viaNormal[i].text2) << i;
        EXPECT_EQ(viaAdvanced[i].minHeight, viaNormal[i].minHeight) << i;
    }
    // The front page comes before P in the list, yet its header is the first one and so gets the
    // settings.
    EXPECT_EQ(viaNormal[0].text, "left=5");
    EXPECT_EQ(viaNormal[1].text, FrontPageTemplates()[2]);
}
