// Templates made into layouts: the entries the builder adds for headings,
// tables and the rest of the page, the custom-surface commands, the
// messages in their order, and the new subjects' numbers rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "layout/layout_file.h"
#include "layout/section_list.h"
#include "output/tool/page_tool.h"
#include "server/subjects.h"
#include "tests/output/pinned_fonts.h"
#include "tests/support/support.h"
#include "tests/word/word_test.h"
#include "word/layout_builder.h"

using namespace qv;
using namespace qv::wordlayout;

namespace {

// An entry's fields as the section list holds them, free texts decoded.
std::string Fields(const layout::Entry& e)
{
    const int kind = e.Int(0);
    std::string out;
    for (size_t i = 0; i < e.fields.size(); i++) {
        const bool text = (kind == 6 && i == 5) || (kind == 9 && i == 2) || (kind == 11 && i == 3) ||
                          (kind == 12 && (i == 4 || i == 5)) || (kind == 14 && i == 2) || (kind == 17 && i == 3);
        if (i)
            out += ',';
        out += text ? e.Text(i) : e.Field(i);
    }
    return out;
}

std::vector<std::string> AllFields(const Conversion& c)
{
    std::vector<std::string> out;
    for (const layout::Entry& e : c.entries)
        out.push_back(Fields(e));
    return out;
}

Conversion ConvertPackage(const Package& package, const std::vector<legacy::Subject>& subjects,
                          const std::vector<GradeScale>& scales = {})
{
    Conversion c;
    Convert(c, package, subjects, "From the file", scales);
    return c;
}

std::string Para(const std::string& text, const std::string& props = "", const std::string& runProps = "")
{
    return "<w:p><w:pPr>" + props + "</w:pPr><w:r><w:rPr>" + runProps + "</w:rPr><w:t xml:space=\"preserve\">" + text +
           "</w:t></w:r></w:p>";
}
std::string Bold(const std::string& text) { return Para(text, "", "<w:b/>"); }
const std::string kEmpty = "<w:p/>";

// A table of the given cell texts, each column 1500 wide, with borders.
std::string TableXml(const std::vector<std::vector<std::string>>& rows)
{
    std::string t = "<w:tbl><w:tblPr><w:tblBorders><w:top w:val=\"single\"/></w:tblBorders></w:tblPr><w:tblGrid>";
    for (size_t i = 0; i < rows[0].size(); i++)
        t += "<w:gridCol w:w=\"850\"/>";
    t += "</w:tblGrid>";
    for (const auto& row : rows) {
        t += "<w:tr>";
        for (const std::string& cell : row)
            t += "<w:tc>" + (cell.empty() ? kEmpty : Para(cell)) + "</w:tc>";
        t += "</w:tr>";
    }
    return t + "</w:tbl>";
}

const std::string kText = "Text on custom surfaces keeps its size and bold, in the school's title, subtitle and report "
                          "fonts; paragraphs are text boxes that wrap on the page: check them on the preview.";

} // namespace

TEST(WordConversion, ATitleAndAKnownSubjectWithRoomForItsReport)
{
    const Conversion c = ConvertPackage(
        test::BodyPackage(Para("Hill School", "<w:jc w:val=\"center\"/>") + Bold("Music") + kEmpty + kEmpty +
                          TableXml({{"", "Below", "At"}, {"Listening", "", ""}, {"Homework", "x", ""}})),
        {{12, "Music", "", ""}});
    ASSERT_EQ(c.error, "");
    const std::vector<std::string> entries = AllFields(c);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].starts_with("11,0,100,text c,")) << entries[0];
    EXPECT_NE(entries[0].find(",c,report,11,:Hill School"), std::string::npos) << entries[0];
    EXPECT_EQ(entries[1], "0,0,12");
    EXPECT_EQ(entries[2], "6,0,12,156,0,,0,0");
    // The tick-box table right after it is the subject's grid, with its
    // heading sizes in the first row and tick boxes in the body.
    EXPECT_TRUE(entries[3].starts_with("12,0,12,")) << entries[3];
    EXPECT_NE(entries[3].find("#150#\t#150#Below\t#150#At\r\nListening\t~!6\t~!6\r\nHomework\t~!6\t~!6"),
              std::string::npos)
        << entries[3];
    EXPECT_EQ(c.subjectCount, 1);
    EXPECT_EQ(c.name, "From the file");
    EXPECT_EQ(c.paper, "A4");
    EXPECT_EQ(c.messages, std::vector<std::string>{kText});
}

TEST(WordConversion, NewSubjectsNeedAKnownOneAndRoomAndKeepOneNumber)
{
    // Drama isn't the school's: with Music known and room under it, it's new.
    // "Drama:" alone is a label, never a new subject; "DRAMA -" is Drama again;
    // a heading with no room under it stays ordinary text.
    const std::string body = Bold("Music") + kEmpty + Bold("Drama") + kEmpty + Bold("Drama:") + kEmpty +
                             Bold("DRAMA -") + kEmpty + Bold("Ordinary words") +
                             Para("A long sentence straight under it, with no room.");
    Conversion c = ConvertPackage(test::BodyPackage(body), {{12, "Music", "", ""}});
    EXPECT_EQ(c.newSubjects, std::vector<std::string>{"Drama"});
    EXPECT_EQ(c.newSubjectBase, 1000000);
    std::vector<std::string> titles;
    for (const std::string& e : AllFields(c))
        if (e.starts_with("0,"))
            titles.push_back(e);
    EXPECT_EQ(titles, (std::vector<std::string>{"0,0,12", "0,0,1000000", "0,0,1000000"}));
    EXPECT_NE(c.messages.front().find("more than one report box"), std::string::npos);

    // No known subject: nothing new either, and the message says so.
    c = ConvertPackage(test::BodyPackage(Bold("Drama") + kEmpty), {{12, "Music", "", ""}});
    EXPECT_TRUE(c.newSubjects.empty());
    EXPECT_EQ(c.messages, (std::vector<std::string>{"No subjects were found: add report boxes for them in the list.", kText}));

    // A school server numbering real subjects past the base: new ones start above them.
    c = ConvertPackage(test::BodyPackage(body), {{1000005, "Music", "", ""}, {1000009, "Art", "", ""}});
    EXPECT_EQ(c.newSubjectBase, 1000010);
    EXPECT_EQ(c.subjectCount, 1);
    EXPECT_EQ(AllFields(c)[0], "0,0,1000005");
    EXPECT_EQ(AllFields(c)[2], "0,0,1000010");
    EXPECT_EQ(c.newSubjects, std::vector<std::string>{"Drama"});
}

TEST(WordConversion, CustomSurfaceCommands)
{
    Paragraph p;
    p.text = p.literal = "Summer report";
    p.align = 1;
    p.bold = true;
    p.size = 18;
    auto [lines, height] = WrapParagraph(p, 1700);
    EXPECT_EQ(TextCommand(p, 11, 200, 1900, 0, height, lines, true), "text c,86,c,title,18,b:Summer report");
    p.size = 12;
    p.bold = false;
    std::tie(lines, height) = WrapParagraph(p, 1700);
    EXPECT_EQ(TextCommand(p, 11, 200, 1900, 0, height, lines, false), "text 1050,57,c,report,12,:Summer report");
    // Two lines of its own: a text box with "|" where the paragraph breaks.
    p.text = "First a|b\nSecond";
    p.align = 0;
    std::tie(lines, height) = WrapParagraph(p, 1700);
    EXPECT_EQ(TextCommand(p, 11, 200, 1900, 0, height, lines, true), "textbox c,57,1700,0,l,report:First a|b|Second");
    p.text = "One a|b";
    std::tie(lines, height) = WrapParagraph(p, 1700);
    EXPECT_EQ(TextCommand(p, 11, 200, 1900, 10, height, lines, true), "text 200,67,l,report,12,:One a/b");
}

TEST(WordConversion, TablesOnASurfaceScaleAndBoxTheirCells)
{
    // Shaded and white cells without borders; the table 200 wider than the text.
    const std::string wide = "<w:tbl><w:tblPr><w:tblBorders><w:top w:val=\"nil\"/><w:left w:val=\"nil\"/>"
                             "<w:bottom w:val=\"nil\"/><w:right w:val=\"nil\"/><w:insideH w:val=\"nil\"/>"
                             "<w:insideV w:val=\"nil\"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w=\"6000\"/>"
                             "<w:gridCol w:w=\"6000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:shd w:fill=\"FFCC00\"/>"
                             "</w:tcPr>" + Para("Shaded") + "</w:tc><w:tc>" + Para("White") + "</w:tc></w:tr></w:tbl>";
    const Conversion c = ConvertPackage(test::BodyPackage(wide + Para("After")), {});
    ASSERT_EQ(c.entries.size(), 1u);
    const std::string commands = c.entries[0].Text(3);
    EXPECT_NE(commands.find("box "), std::string::npos) << commands;
    EXPECT_NE(commands.find(",255,204,0,255,0,0,0,0,255"), std::string::npos) << commands;
    EXPECT_EQ(commands.find("255,255,255"), std::string::npos) << commands; // the white cell draws no box
    EXPECT_EQ(c.messages.back(), kText);
}

TEST(WordConversion, TheEndOfYearTemplate)
{
    test::ReadWord read = test::ReadTemplate("end_of_year.docx"); // read for the package
    Conversion c;
    Convert(c, read.package, {{3, "English", "", ""}, {4, "Mathematics", "", ""}, {5, "Science", "", ""},
                              {6, "History", "", ""}, {7, "Geography", "", ""}},
            "end_of_year", {});
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.name, "End of Year Report");
    EXPECT_TRUE(c.landscape);
    EXPECT_EQ(c.paper, "A4");
    EXPECT_EQ(c.header, "[c]Hill School - End of Year Report");
    EXPECT_EQ(c.subjectCount, 5);
    ASSERT_EQ(c.pictures.size(), 1u);
    EXPECT_TRUE(c.pictures[0].logo);
    EXPECT_EQ(c.pictures[0].name, "logo");
    EXPECT_FALSE(c.pictures[0].data.empty());
    EXPECT_EQ(c.reportFont.size, read->defaultSize);
    EXPECT_TRUE(c.headingFont.bold);
    const std::vector<std::string> entries = AllFields(c);
    ASSERT_EQ(entries.size(), 29u);
    // The logo, the title and the pupil's details on the first surface.
    EXPECT_EQ(entries[0], "11,0,588,logo 400,100,400,200\r\ntext 200,359,l,title,26,:End of Year Report\r\n"
                          "text 200,446,l,report,11,:Pupil: [forename] [surname]    Class: [class]\r\n"
                          "text 200,533,l,report,11,:Lunch choice: \xC2\xABLunch_Choice\xC2\xBB");
    // Headings over blank lines: a title and a report box each.
    const std::vector<std::string> subjects(entries.begin() + 1, entries.begin() + 7);
    EXPECT_EQ(subjects, (std::vector<std::string>{"0,0,3", "6,0,3,156,0,,0,0", "0,0,4", "6,0,4,156,0,,0,0", "0,0,5",
                                                  "6,0,5,156,0,,0,0"}));
    // "Effort" names no subject, so its table of boxes is drawn as it is.
    EXPECT_TRUE(entries[7].starts_with("11,0,485,text 200,67,l,subtitle,14,b:Effort\r\n")) << entries[7];
    // The subjects' table: its header row dropped, each row side by side.
    const std::vector<std::string> history(entries.begin() + 8, entries.begin() + 18);
    EXPECT_EQ(history, (std::vector<std::string>{"14,40,1285,-1", "3,1,0", "0,1,6", "11,1,1,", "7,1,0", "15", "3,1,0",
                                                 "6,1,6,156,0,,0,0", "7,1,0", "16"}));
    EXPECT_EQ(entries[20], "0,1,7");
    EXPECT_EQ(entries[28], "11,0,107,text 200,52,l,report,11,:Signed: ______________  Head teacher: [headteacher]");
    EXPECT_EQ(c.messages,
              (std::vector<std::string>{
                  "Merge fields with no Quorvale equivalent were kept as written: Lunch_Choice.",
                  "A table of boxes to tick had no subject above it, so it's drawn as it is (its boxes can't be "
                  "clicked): give it a subject by adding a grid in the list.",
                  kText}));
}

TEST(WordConversion, NewSubjectsResolvedOrLeftAsHeadings)
{
    Conversion c;
    std::vector<layout::Entry> entries = {layout::NewPart(0, 1, 1000000), layout::NewPart(6, 1, 1000000),
                                          layout::NewPart(12, 0, 1000000), layout::NewPart(17, 0, 1000000),
                                          layout::NewPart(9, 0, 1000000),  layout::NewPart(0, 2, 1000001),
                                          layout::NewPart(6, 2, 1000001),  layout::NewPart(12, 0, 1000001),
                                          layout::NewPart(17, 0, 1000001), layout::NewPart(0, 0, 12)};
    ResolveNewSubjects(entries, {0, 44}, {"Drama", "Dance"}, 1000000);
    std::vector<std::string> out;
    for (const layout::Entry& e : entries)
        out.push_back(Fields(e));
    EXPECT_EQ(out, (std::vector<std::string>{"9,1,[b]Drama[/b],0,0,0", "9,1,\r\n\r\n\r\n,0,0,0", "9,0,,0,0,0",
                                             "0,2,44", "6,2,44,-3,0,,0,0", "12,0,44,0,,", "17,0,44,,0", "0,0,12"}));
}

TEST(WordConversion, LibreOfficesTwinOfTheEndOfYearTemplateGivesTheSameParts)
{
    const std::vector<legacy::Subject> subjects = {{3, "English", "", ""}, {4, "Mathematics", "", ""},
                                                   {5, "Science", "", ""}, {6, "History", "", ""},
                                                   {7, "Geography", "", ""}};
    // The surfaces, titles, reports and grids with their subjects: where the
    // two writers place things differs by a few tenths of a millimetre, and
    // LibreOffice draws the subjects' table's lines on its cells rather than
    // the table (so the reader sees no table borders and the boxes go), but
    // what the layout is made of doesn't.
    auto parts = [&](const std::string& file, Conversion& c) {
        test::ReadWord read = test::ReadTemplate(file);
        Convert(c, read.package, subjects, "twin", {});
        std::vector<std::string> out;
        for (const layout::Entry& e : c.entries) {
            const int kind = e.Int(0);
            if (kind == 0 || kind == 6 || kind == 12 || kind == 17)
                out.push_back(e.Field(0) + " " + e.Field(2));
            else if (kind == 11 && e.Int(2) > 1)
                out.push_back("11");
        }
        return out;
    };
    Conversion ours, theirs;
    const std::vector<std::string> a = parts("end_of_year.docx", ours);
    const std::vector<std::string> b = parts("libreoffice/lo_end_of_year.docx", theirs);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ours.subjectCount, theirs.subjectCount);
    EXPECT_EQ(ours.header, theirs.header);
    EXPECT_EQ(ours.paper, theirs.paper);
    EXPECT_EQ(ours.messages, theirs.messages);
}

// The summer template as a school would write it, converted with an Effort
// grade scale: its entries (free texts decoded), pictures and messages, and
// the page the layout makes through the page builder, against the golden
// files in tests/fixtures/word. With QV_UPDATE_GOLDEN=1 they are written afresh.
TEST(WordConversion, TheSummerTemplateMakesTheGoldenLayoutAndPage)
{
    const std::vector<legacy::Subject> subjects = {{3, "English", "", ""},  {4, "Mathematics", "", ""},
                                                   {5, "Science", "", ""},  {6, "History", "", ""},
                                                   {7, "Geography", "", ""}};
    test::ReadWord read = test::ReadTemplate("summer_report.docx");
    Conversion c;
    Convert(c, read.package, subjects, "summer_report", {{true, "Effort", "Poor,Fair,Good"}});
    ASSERT_EQ(c.error, "");
    std::string dump = "name: " + c.name + "\nheader: " + c.header + "\nnew subjects:";
    for (const std::string& s : c.newSubjects)
        dump += " " + s;
    dump += "\npictures:\n";
    for (const Picture& p : c.pictures)
        dump += "  " + p.name + " " + p.path + (p.logo ? " logo" : "") + " " + std::to_string(p.data.size()) +
                " bytes\n";
    dump += "entries:\n";
    for (std::string e : AllFields(c)) {
        // Line ends inside a field shown as escapes, so the file keeps one entry a line.
        for (size_t at = 0; (at = e.find_first_of("\r\n\t", at)) != std::string::npos;)
            e.replace(at, 1, e[at] == '\r' ? "\\r" : e[at] == '\n' ? "\\n" : "\\t");
        dump += "  " + e + "\n";
    }
    dump += "messages:\n";
    for (const std::string& m : c.messages)
        dump += "  " + m + "\n";

    layout::LayoutFile file;
    file.name = c.name;
    file.advanced = true;
    file.subjects = subjects;
    file.sectionList = layout::JoinEntries(c.entries);
    test::TempFolder temp;
    ASSERT_TRUE(test::WriteWholeFile(temp / "layout.pfl", layout::WriteLayoutFile(file)));
    pagetool::Options options;
    options.layoutFile = temp.Utf8() + "/layout.pfl";
    options.ownTexts = true;
    render::FontLibrary fonts(test::PinnedFontFiles());
    json::Value document;
    std::string error;
    ASSERT_TRUE(pagetool::LayOutPupils(options, fonts, document, error)) << error;

    const char* update = std::getenv("QV_UPDATE_GOLDEN");
    const bool regenerate = update && std::string(update) == "1";
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"summer_report_layout.txt", dump},
                                     {"summer_report_page.json", pagetool::ToJsonText(document)}}) {
        const std::filesystem::path golden = test::FixturePath("word/" + name);
        if (regenerate) {
            if (test::FileText(golden) != text) {
                ASSERT_TRUE(test::WriteWholeFile(golden, text));
            }
            continue;
        }
        EXPECT_EQ(test::FileText(golden), text) << golden.string() << " differs (QV_UPDATE_GOLDEN=1 writes it afresh)";
    }
}

// The school's subject list as the program holds it: the built-in subjects
// (numbered below 0) first, then the school's own. Headings find the
// school's own subject of a name first, else the built-in one, and both count
// as the school's subjects.
TEST(WordConversion, BuiltInSubjectsCountAsTheSchools)
{
    const std::vector<legacy::Subject> subjects =
        legacy::BuildSubjectList("", {{20, "Mathematics", "Mathematics", ""}, {17, "English", "English", ""}});
    test::ReadWord read = test::ReadTemplate("summer_report.docx");
    Conversion c;
    Convert(c, read.package, subjects, "summer_report", {});
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.subjectCount, 5); // English, Mathematics, Science, History and Geography
    EXPECT_EQ(c.newSubjects, std::vector<std::string>{"Forest School"});
    for (const std::string& m : c.messages)
        EXPECT_NE(m, "No subjects were found: add report boxes for them in the list.");
    std::set<int> titled;
    for (const layout::Entry& e : c.entries)
        if (e.Int(0) == 0)
            titled.insert(e.Int(2));
    EXPECT_TRUE(titled.contains(20)) << "Mathematics is the school's own";
    EXPECT_TRUE(titled.contains(17)) << "English is the school's own";
    EXPECT_EQ(std::count_if(titled.begin(), titled.end(), [](int id) { return id < 0; }), 3); // Science, History, Geography
}
