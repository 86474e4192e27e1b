// The RTF writer and the filling-in of a school's RTF document, byte by
// byte where the bytes matter, and read back by another reader (unrtf) for
// what Word would show: headings in bold, the texts, accents and signs from
// their escapes, and a page break between pupils.
#include <gtest/gtest.h>

#include "core/json.h"
#include "school/school_data.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"
#include "word/rtf.h"

using namespace qv;

namespace {

// English (subject 5) with a pre text, its report and a post text; a grid;
// Maths (7), whose teacher may be another.
ReportSetView SmallClass()
{
    ReportSetView v;
    v.className = "4P";
    v.reportName = "Summer";
    auto add = [&v](int32_t kind, int32_t subject, std::string text) {
        v.AddPart(kind, 0, std::move(text));
        v.layout.parts.back().subject = subject;
    };
    add(0, 5, "English");
    add(9, 5, "[b]Reading[/b] first.");
    add(6, 5, "");
    add(10, 5, "After.");
    add(12, 0, "");
    add(0, 7, "!Maths");
    add(6, 7, "");
    v.layout.sections = {{"English", "", 5}, {"Grid", "", 0, 0, 0, true}, {"Maths", "", 7}};
    ReportPupil ann;
    ann.forename = "Ann";
    ann.surname = "Lee";
    ann.gender = 1;
    ReportPupil bo;
    bo.forename = "Robert";
    bo.knownAs = "Bo";
    bo.gender = 0;
    v.pupils = {ann, bo};
    ReportRow row;
    row.sections.resize(3);
    row.sections[0].text = "[forename] reads well.\nCaf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    row.sections[2].text = "[b]Good[/b] work";
    v.rows = {row, row};
    v.rows[1].sections[2].text.clear();
    return v;
}

std::map<int, std::string> Names() { return {{5, "English"}, {7, "Maths"}}; }

#ifndef _WIN32
// What unrtf makes of an RTF text (tests/word/read_rtf.py).
struct Reading {
    std::string text;
    std::vector<std::string> bold;
    int pages = -1;
};

Reading ReadBack(const std::string& rtf)
{
    test::TempFolder folder("qv_rtf");
    const std::string file = (folder / "read.rtf").string();
    EXPECT_TRUE(test::WriteWholeFile(folder / "read.rtf", rtf));
    std::string out;
    Reading r;
    if (test::RunProgram({"/usr/bin/python3", QV_RTF_READER, file}, out) != 0) {
        ADD_FAILURE() << "unrtf couldn't read it: " << out;
        return r;
    }
    json::Value v;
    EXPECT_TRUE(json::Parse(out, v)) << out;
    r.text = v.GetString("text");
    for (const json::Value& b : v.Get("bold").items)
        r.bold.push_back(b.AsString());
    r.pages = int(v.GetInt("pages", -1));
    return r;
}
#endif

} // namespace

TEST(RtfWriting, EscapeKeepsAsciiAndWritesTheRestAsUnicode)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"\xC3\xA9", "\\u233?"},
        {"\xE2\x82\xAC", "\\u8364?"},
        {"\xEF\xBC\x91", "\\u-239?"},              // U+FF11, past U+7FFF
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"}, // a surrogate pair
        {"x\r\ny", "x\\line\r\ny"},
        {"x\ny\rz", "x\\line\r\ny\\line\r\nz"},
        {"a\tb", "a\\tab b"},
        {"\xFF", "\\u255?"},
        {"\xC3", "\\u195?"},                // cut short at the end
        {"\xE2\x82x", "\\u226?\\u130?x"},   // a byte that doesn't continue it
        {"\x01", "\x01"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(rtf::Escape(in), want) << in;
}

TEST(RtfWriting, RunsKeepTheFourStylesAndLineBreaks)
{
    MarkupContext c;
    EXPECT_EQ(rtf::Runs("[b]Good[/b] work", c), "{\\b Good} work");
    EXPECT_EQ(rtf::Runs("[b][i][u][s]all[/s][/u][/i][/b]", c), "{\\b\\i\\ul\\strike all}");
    EXPECT_EQ(rtf::Runs("one\ntwo", c), "one\\line\r\ntwo");
    EXPECT_EQ(rtf::Runs("", c), "");
}

TEST(RtfWriting, APupilsReportAndTheDocumentAroundIt)
{
    const ReportSetView v = SmallClass();
    const SchoolInfo school;
    const std::string ann = rtf::PupilReport(v, school, 0, false);
    EXPECT_EQ(ann, "{\\b Ann Lee's Summer report.\\par }\r\n"
                   "{\\b English\\par }\r\n"
                   "{{\\b Reading} first.\\par}\r\n"
                   "{Ann reads well.\\line\r\nCaf\\u233? \\u8364? \\u-10179?\\u-8704?\\par}\r\n"
                   "{After.\\par}\r\n"
                   "{\\b Maths\\par }\r\n"
                   "{{\\b Good} work\\par}\r\n");
    // An empty section still makes its paragraph; no surname, no trailing space.
    const std::string bo = rtf::PupilReport(v, school, 1, false);
    EXPECT_EQ(bo.substr(0, bo.find("\r\n")), "{\\b Bo's Summer report.\\par }");
    EXPECT_NE(bo.find("{\\b Maths\\par }\r\n{\\par}\r\n"), std::string::npos) << bo;
    EXPECT_EQ(rtf::PupilReport(v, school, 2, false), "");

    const std::string one = rtf::Document("T", "S", "C", {ann});
    EXPECT_EQ(one.substr(0, one.find("\\b ")), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1 \r\n"
                                                 "{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                                                 "{\\info{\\title T}{\\subject S}{\\company C}}\r\n"
                                                 "\\f0\\fs22 {");
    EXPECT_TRUE(one.ends_with("\\par}\r\n\\par }"));
    EXPECT_EQ(one.find("\\page"), std::string::npos);
    const std::string three = rtf::Document("T", "S", "C", {ann, bo, ann});
    EXPECT_NE(three.find(ann + "\\page\r\n" + bo + "\\page\r\n" + ann + "\\par }"), std::string::npos);

#ifndef _WIN32 // unrtf is a Linux program
    const Reading r = ReadBack(three);
    EXPECT_EQ(r.pages, 2);
    EXPECT_EQ(r.bold, (std::vector<std::string>{"Ann Lee's Summer report.", "English", "Reading", "Maths", "Good",
                                                "Bo's Summer report.", "English", "Reading", "Maths",
                                                "Ann Lee's Summer report.", "English", "Reading", "Maths", "Good"}));
    EXPECT_NE(r.text.find("Ann reads well.\nCaf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Good work"), std::string::npos);
#endif
}

TEST(RtfWriting, AnotherTeachersHiddenSubjectIsLeftOut)
{
    ReportSetView v = SmallClass();
    v.form = 3;
    v.ownForm = 9;
    v.lockMode = kLockHidden;
    v.lockedSubjects = {7};
    const std::string ann = rtf::PupilReport(v, SchoolInfo{}, 0, false);
    EXPECT_NE(ann.find("{\\b Maths\\par }"), std::string::npos); // titles stay
    EXPECT_EQ(ann.find("Good"), std::string::npos);
    EXPECT_EQ(rtf::FillTemplate("{\\rtf1 <[Maths]>}", v, SchoolInfo{}, 0, false, Names()), "{\\rtf1 <>}");
}

TEST(RtfMerge, PlaceholderKeysDropSpacesArrowsAndUnderscores)
{
    EXPECT_EQ(rtf::PlaceholderKey("ENGLISH"), "english");
    EXPECT_EQ(rtf::PlaceholderKey("english_ "), "english");
    EXPECT_EQ(rtf::PlaceholderKey("Maths>"), "maths");
    EXPECT_EQ(rtf::PlaceholderKey("Phys Ed > Games"), "physedgames");
}

TEST(RtfMerge, PlaceholdersFillFromTheMarkupOrASubjectOrStayAsWritten)
{
    const ReportSetView v = SmallClass();
    const SchoolInfo school;
    const std::string subject = "{\\b Reading} first.Ann reads well.\\line\r\n"
                                "Caf\\u233? \\u8364? \\u-10179?\\u-8704?After.";
    const std::pair<std::string, std::string> cases[] = {
        {"[forename]", "Ann"},
        {"[he/she]", "she"},
        {"[ENGLISH]", subject},
        {"[English]", subject},
        {"[english_ ]", subject},
        {"[Maths>]", "{\\b Good} work"},
        {"[Art]", "[Art]"},
        // Word's codes inside the brackets follow the filled-in text.
        {"[fore\\b name]", "Ann\\b "},
        {"[{\\rtlch\\fcs1 \\af0 }Eng{\\b lish}]", "" + subject + "{\\rtlch\\fcs1 \\af0 }{\\b }"},
        // LibreOffice ends a control word with a line break; a control
        // word runs no further than RTF's own rule takes it.
        {"[Eng}{\\loch\\b\\loch\nlish]", subject + "}{\\loch\\b\\loch\n"},
        {"[fore\\'e9name]", "Ann\\'e9"},
        {"[a [forename] b]", "[a Ann b]"},
        {"no brackets", "no brackets"},
        {"open [forename", "open [forename"},
        {"[forename]]", "Ann]"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(rtf::FillTemplate("{\\rtf1 " + in + "}", v, school, 0, false, Names()), "{\\rtf1 " + want + "}")
            << in;
    // "Reading" also finds a subject named "Reading text".
    EXPECT_EQ(rtf::FillTemplate("[Reading]", v, school, 0, false, {{7, "Reading text"}}), "{\\b Good} work");
    // A row out of range leaves the template alone.
    EXPECT_EQ(rtf::FillTemplate("[forename]", v, school, 5, false, Names()), "[forename]");
}

TEST(RtfMerge, AFilledInDocumentHasACeiling)
{
    // A pupil's texts repeated a million times would make a document far
    // larger than the template: none is made, and the sentence says why.
    const ReportSetView v = SmallClass();
    std::string many = "{\\rtf1 ";
    for (int i = 0; i < 1000000; i++)
        many += "[English]";
    many += "}";
    std::string error;
    EXPECT_EQ(rtf::FillTemplate(many, v, SchoolInfo{}, 0, false, Names(), &error), "");
    EXPECT_EQ(error, "A filled-in document would be larger than 64 MB (the template repeats the pupil's texts too "
                     "often), so none was made.");
    error.clear();
    EXPECT_EQ(rtf::FillTemplate("{\\rtf1 [forename]}", v, SchoolInfo{}, 0, false, Names(), &error), "{\\rtf1 Ann}");
    EXPECT_EQ(error, "");
}

