// LibreOffice as an independent reader and writer: every template turns
// into text whose lines are the model's, and templates written by its own
// Word writer (alternate content, its own style ids) read as their
// python-docx twins do. The word_templates fixture runs LibreOffice once
// for all of it.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/text.h"
#include "tests/support/support.h"
#include "tests/word/word_test.h"

using namespace qv;
using namespace qv::wordlayout;
using qv::test::ReadTemplate;
using qv::test::ReadWord;

namespace {

// LibreOffice's text of a template, line by line, without its byte-order mark.
std::vector<std::string> TextLines(const std::string& name)
{
    std::string text = test::FileText(test::WordTemplatePath("text/" + name + ".txt"));
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    for (std::string_view line : SplitAt(text, '\n')) lines.emplace_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// What a layout is built from, in words that two writers should agree on.
std::vector<std::string> Facts(ReadWord& read)
{
    std::vector<std::string> out;
    WordDocument& d = *read.document;
    char line[200];
    std::snprintf(line, sizeof line, "page %d x %d, margins %d %d %d %d, landscape %d, boxes %d, floating %d, controls %d",
                  d.pageWidth, d.pageHeight, d.marginTop, d.marginBottom, d.marginLeft, d.marginRight,
                  read.result.landscape, d.hasTextBoxes, d.hasFloatingPictures, d.hasContentControls);
    out.push_back(line);
    std::string fields = "unknown fields:";
    for (const std::string& f : d.unknownFields) fields += " " + f;
    out.push_back(fields);
    std::snprintf(line, sizeof line, "heading font %s %g", d.headingFont.c_str(), d.headingSize);
    out.push_back(line);
    for (const std::string& id : std::vector<std::string>(d.headerIds))
        for (const Paragraph& p : ReadHeaderFooter(*read.document, id))
            out.push_back("header \"" + p.literal + "\" align " + std::to_string(p.align));
    for (const Block& b : d.blocks) {
        if (b.kind == Block::Table) {
            std::string t = "table:";
            for (const Row& row : b.table.rows) {
                t += " |";
                for (const Cell& cell : row.cells) {
                    t += " " + cell.PlainText();
                    if (cell.span > 1) t += " (span " + std::to_string(cell.span) + ")";
                    if (cell.mergedAbove) t += " (merged)";
                    if (cell.hasFill) {
                        std::snprintf(line, sizeof line, " (fill %06X)", (unsigned)cell.fill);
                        t += line;
                    }
                    t += " |";
                }
            }
            out.push_back(t); // borders apart: see below
            continue;
        }
        const Paragraph& p = b.paragraph;
        std::string s = "\"" + wordlayout::Trim(p.literal) + "\" \"" + p.text + "\"";
        if (p.heading) s += " heading";
        if (p.bold) s += " bold";
        for (const PictureRef& picture : p.pictures) {
            // Each writer rounds a picture's size its own way: to the millimetre.
            std::snprintf(line, sizeof line, " picture %d x %d mm%s", (picture.width + 5) / 10, (picture.height + 5) / 10,
                          picture.floating ? " floating" : "");
            s += line;
            EXPECT_TRUE(d.relationships.count(picture.relId) && read.package.count(d.relationships.at(picture.relId)))
                << picture.relId << " names no picture of the package";
        }
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST(WordLibreOffice, EveryTemplateHasTextAndThePlainOnesAreTheModelsLines)
{
    for (const char* name : {"styles_and_text", "fields", "tables", "boxes", "header_footer", "page_a4",
                             "page_a4_landscape", "page_letter", "page_odd", "plain", "end_of_year", "twin_table",
                             "twin_textbox", "twin_headings", "lo_headings", "lo_table", "lo_textbox"})
        EXPECT_FALSE(TextLines(name).empty()) << name << " gave LibreOffice no text";

    for (const char* name : {"plain", "twin_headings"}) {
        SCOPED_TRACE(name);
        ReadWord read = ReadTemplate(std::string(name) + ".docx");
        std::vector<std::string> literals;
        for (const Block& b : read->blocks) literals.push_back(b.paragraph.literal);
        std::vector<std::string> lines = TextLines(name);
        for (std::string& l : lines)
            for (char& c : l)
                if (c == '\t') c = ' '; // a tab is one space of typed text
        EXPECT_EQ(lines, literals);
    }
}

TEST(WordLibreOffice, ItsOwnWordDocumentsReadAsTheirTwins)
{
    for (const char* name : {"headings", "table", "textbox", "end_of_year"}) {
        SCOPED_TRACE(name);
        ReadWord theirs(test::ReadTemplatePackage(std::string("libreoffice/lo_") + name + ".docx"));
        ReadWord ours = ReadTemplate(name == std::string("end_of_year") ? "end_of_year.docx" : std::string("twin_") + name + ".docx");
        ASSERT_TRUE(theirs.ok) << theirs.result.error;
        ASSERT_TRUE(ours.ok) << ours.result.error;
        EXPECT_EQ(Facts(theirs), Facts(ours));
    }
    // LibreOffice draws a table's borders on its cells and names neither
    // borders nor a style for the table: by the table's own properties it
    // has none, where python-docx's "Table Grid" has them.
    ReadWord theirs(test::ReadTemplatePackage("libreoffice/lo_table.docx"));
    ReadWord ours = ReadTemplate("twin_table.docx");
    ASSERT_EQ(theirs->blocks.at(1).kind, Block::Table);
    EXPECT_FALSE(theirs->blocks[1].table.borders);
    EXPECT_TRUE(ours->blocks.at(1).table.borders);
}
