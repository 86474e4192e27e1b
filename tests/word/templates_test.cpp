// Templates written by python-docx read into the model: the behaviours that
// matter, each checked where a real writer put it.
#include <gtest/gtest.h>

#include "tests/word/word_test.h"

using namespace qv;
using namespace qv::wordlayout;
using qv::test::ReadTemplate;
using qv::test::ReadWord;

namespace {

// An empty paragraph keeps its place as an empty string, so comparing the result also checks how
// many paragraphs there are and in what order.
std::vector<std::string> Literals(const std::vector<Paragraph>& paragraphs)
{
    std::vector<std::string> out;
    for (const Paragraph& p : paragraphs) out.push_back(p.literal);
    return out;
}

} // namespace

TEST(WordTemplates, PagesAndMargins)
{
    // Sizes are tenths of a millimetre, rounded to the nearest: at 1,440 twips to the inch the
    // 1800 at the sides is 317.5 and becomes 318, and the 200 after a paragraph is 35.3 and
    // becomes 35.
    const struct {
        const char* file;
        int width, height;
        bool landscape;
        std::vector<int> margins; // top, bottom, left, right
    } cases[] = {
        {"page_a4.docx", 2100, 2970, false, {127, 127, 191, 191}},
        {"page_a4_landscape.docx", 2970, 2100, true, {127, 127, 191, 191}},
        {"page_odd.docx", 2000, 3000, false, {127, 127, 191, 191}},
        // python-docx's own template: Letter, 1440 above and below, 1800 at the sides.
        {"page_letter.docx", 2159, 2794, false, {254, 254, 318, 318}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ReadWord read = ReadTemplate(c.file);
        ASSERT_TRUE(read.ok) << read.result.error;
        EXPECT_EQ(read->pageWidth, c.width);
        EXPECT_EQ(read->pageHeight, c.height);
        EXPECT_EQ(read.result.landscape, c.landscape);
        EXPECT_TRUE(read.result.hasMargins);
        EXPECT_EQ((std::vector<int>{read.result.marginTop, read.result.marginBottom, read.result.marginLeft,
                                    read.result.marginRight}),
                  c.margins);
        EXPECT_EQ(read.result.headerDistance, 127); // 720
        EXPECT_EQ(read->defaultFont, "Calibri");    // named only through the theme
        EXPECT_EQ(read->defaultSize, 11.0f);
        EXPECT_EQ(read->spaceAfter, 35); // 200
    }
}

TEST(WordTemplates, StylesGiveHeadingsSizesBoldAndAlignment)
{
    ReadWord read = ReadTemplate("styles_and_text.docx");
    ASSERT_TRUE(read.ok);
    // Each paragraph gets one size, in points, and align is 0 for left, 1 for centre and 2 for
    // right. Bold has to hold for the whole paragraph, so "Half bold" is false. Heading is judged
    // apart from bold: the Title is a heading that isn't bold.
    const struct {
        const char* literal;
        bool heading, bold;
        float size;
        int align;
    } cases[] = {
        {"End of Year Report", true, false, 26, 0}, // Title
        {"Summer term", true, false, 12, 0},        // Subtitle
        {"Mathematics", true, true, 14, 0},         // Heading 1
        {"Reading", true, true, 13, 0},             // Heading 2
        {"A plain paragraph", false, false, 11, 0},
        {"Bold throughout", false, true, 11, 0},
        {"Half bold", false, false, 11, 0},
        {"Larger plain text", false, false, 16, 0},
        {"Twelve and sixteen", false, false, 16, 0},
        {"Centred words", false, false, 11, 1},
        {"Right words", false, false, 11, 2},
        {"Not bold in a bold style", true, false, 14, 0}, // its run says b="0"
        {"Based on a heading", true, true, 15, 0},        // own size, the base's bare "b"
        {"Bold turned off", true, false, 14, 0},          // b="0" stops the base's bold
        {"Centred by its style", false, false, 11, 1},
        {"Justified over a centred base", false, false, 11, 0}, // "both" is left, and stops the base's centring
    };
    for (const auto& c : cases) {
        // The paragraph is looked up by its words, and their beginning is enough: "A plain"
        // further down finds "A plain paragraph". A text added to the template should therefore
        // not begin like one of these.
        const Paragraph& p = read.Para(c.literal);
        EXPECT_EQ(p.heading, c.heading) << c.literal;
        EXPECT_EQ(p.bold, c.bold) << c.literal;
        EXPECT_EQ(p.size, c.size) << c.literal;
        EXPECT_EQ(p.align, c.align) << c.literal;
    }
    // The first heading with text names the heading font: not the blank one before it.
    EXPECT_EQ(read->headingFont, "Cambria");
    EXPECT_EQ(read->headingSize, 26.0f);
    // The style Heading 1 has another font, Georgia, so the Cambria and 26 points above show that
    // the choice follows the order of the document, where the Title comes first, and not the
    // style's name.
    EXPECT_EQ(read->styles.at("Heading1").font, "Georgia");

    const Paragraph& spaced = read.Para("Indented");
    // In twips these three would be 720, 240 and 160: the last two come to 42.3 and 28.2 and are
    // rounded down.
    EXPECT_EQ(spaced.indent, 127);
    EXPECT_EQ(spaced.spaceBefore, 42);
    EXPECT_EQ(spaced.spaceAfter, 28);
    EXPECT_EQ(read.Para("A plain").spaceAfter, 35); // the document's default
    EXPECT_TRUE(read.Para("A new page before").pageBreakBefore);
    const Paragraph& broken = read.Para("Before a page break");
    EXPECT_TRUE(broken.pageBreakAfter);
    EXPECT_EQ(broken.text, "Before a page break"); // no "\n" for a page break
    EXPECT_EQ(read.Para("Line one").text, "Line one\nline two");
    // The paragraphs that end a section: a continuous one breaks no page.
    const size_t second = read.BlockOf("Second section"), third = read.BlockOf("Third section");
    // The end of a section belongs to the last paragraph before the next one, hence the minus 1
    // below. The positions are unsigned, so taking 1 from 0 would wrap round to a huge index; the
    // test stops here instead.
    ASSERT_TRUE(second > 0 && third > 0 && third < read->blocks.size());
    EXPECT_FALSE(read->blocks[second - 1].paragraph.pageBreakAfter);
    EXPECT_TRUE(read->blocks[third - 1].paragraph.pageBreakAfter);
}

TEST(WordTemplates, FieldsBecomeMarkupAndTheirShownResultsAreNeverRead)
{
    ReadWord read = ReadTemplate("fields.docx");
    ASSERT_TRUE(read.ok);
    const std::vector<Block>& b = read->blocks;
    // The cases name their blocks by position, up to 12, so a paragraph put into the template
    // before the last of them shifts those after it.
    ASSERT_GE(b.size(), 13u);
    // text is the paragraph with known fields turned into markup; literal is the typed words,
    // where a merge field leaves nothing but a typed Class in double angle brackets stays as
    // written; fields holds the names as the file spells them. The literals are split after \xAB
    // because a hex escape takes in every hex digit that follows, and the F of "Favourite" or
    // "Forename" is one.
    const struct {
        size_t block;
        const char* text;
        const char* literal;
        std::vector<std::string> fields;
        bool reportField, bold;
    } cases[] = {
        {0, "Name    [forename]", "Name ", {"Forename"}, false, false},
        {1, "[forename]", "", {"First Name"}, false, true}, // only markup, nothing to say it isn't bold
        {2, "[surname]", "", {"Pupil_Surname"}, false, true},
        {3, "Comments: ", "Comments: ", {"Teacher_Comments"}, true, false},
        {4, "", "", {"Next_Steps"}, true, false},
        {5, "Colour \xC2\xAB" "Favourite_Colour\xC2\xBB", "Colour ", {"Favourite_Colour"}, false, false},
        {6, "[He/She] [his/her]", " ", {"HeOrShe", "his/her"}, false, true},
        {7, "Page [pageno] of ", "Page  of ", {}, false, false},          // a complex NUMPAGES gives nothing
        {8, "Pages 9 on [pageno]", "Pages 9 on ", {}, false, false},      // a simple one keeps its number
        {9, "Printed [date] or 2 July 2026", "Printed  or 2 July 2026", {}, false, false},
        {10, "Dear [forename] of [class], in <<Shoe Size>> and \xC2\xAB" "Shoe Size\xC2\xBB",
         "Dear  of <<Class>>, in <<Shoe Size>> and ", {"Forename", "Class"}, false, false},
        {11, "[report] then  and \xC2\xAB" "Next Steps\xC2\xBB", "<<Report>> then  and ", {"Report"}, true, false},
        {12, "Open \xC2\xAB" "Forename with no close", "Open ", {}, false, false},
    };
    for (const auto& c : cases) {
        const Paragraph& p = b[c.block].paragraph;
        EXPECT_EQ(p.text, c.text) << c.block;
        EXPECT_EQ(p.literal, c.literal) << c.block;
        EXPECT_EQ(p.fields, c.fields) << c.block;
        EXPECT_EQ(p.reportField, c.reportField) << c.block;
        // With no typed words to judge by, a paragraph of pupil fields counts as bold, and so does
        // block 6 with its single space. Block 4 has no words either, but it holds a report field
        // and isn't bold.
        EXPECT_EQ(p.bold, c.bold) << c.block;
    }
    // A merge field with no markup and a typed <<…>> one are listed once each; «…» ones never.
    EXPECT_EQ(read->unknownFields, (std::set<std::string>{"Favourite_Colour", "Shoe Size"}));
}

TEST(WordTemplates, TablesKeepGridsSpansMergesFillsAndBorders)
{
    ReadWord read = ReadTemplate("tables.docx");
    ASSERT_TRUE(read.ok);
    // ASSERT macros return without a value, so they can't be used in a lambda that returns a
    // reference. A failure is recorded instead and the empty static table handed back, which
    // outlives the call and lets the later checks run. The table has to be the very next block
    // after its label.
    auto tableAfter = [&](const char* label) -> const Table& {
        static const Table none;
        size_t i = read.BlockOf(label) + 1;
        if (i >= read->blocks.size() || read->blocks[i].kind != Block::Table) {
            ADD_FAILURE() << "no table after " << label;
            return none;
        }
        return read->blocks[i].table;
    };
    const Table& grid = tableAfter("A grid table");
    EXPECT_EQ(grid.gridWidths, (std::vector<int>{353, 1235, 176}));
    EXPECT_TRUE(grid.borders); // Table Grid
    ASSERT_EQ(grid.rows.size(), 3u);
    EXPECT_EQ(grid.rows[0].height, 100); // 567
    // The row has fewer cells than the grid has columns: spans of 2 and 1 cover all three, so a
    // cell's index isn't its column.
    ASSERT_EQ(grid.rows[0].cells.size(), 2u);
    EXPECT_EQ(grid.rows[0].cells[0].span, 2);
    EXPECT_EQ(grid.rows[0].cells[1].span, 1);
    const Row& shaded = grid.rows[1];
    EXPECT_TRUE(shaded.cells[0].hasFill);
    EXPECT_EQ(shaded.cells[0].fill, 0x1F4E79u);
    // White counts as no fill, the same as "auto". The fill value is still 0xFFFFFF then, so
    // hasFill is what tells the two kinds of cell apart.
    EXPECT_FALSE(shaded.cells[1].hasFill); // FFFFFF
    EXPECT_FALSE(grid.rows[2].cells[0].hasFill); // auto
    EXPECT_EQ(grid.rows[2].cells[0].fill, 0xFFFFFFu);
    EXPECT_FALSE(shaded.cells[2].mergedAbove); // restart
    // A cell merged downwards keeps its place in each row. The top one, marked restart, is an
    // ordinary cell, and the one under it has mergedAbove set, so the positions after it don't
    // shift.
    EXPECT_TRUE(grid.rows[2].cells[2].mergedAbove);
    // The nested table's paragraphs follow the cell's own.
    EXPECT_EQ(Literals(grid.rows[2].cells[1].paragraphs), (std::vector<std::string>{"Outer", "Inner one", "Inner two", ""}));
    EXPECT_TRUE(read->hasNestedTables);

    EXPECT_FALSE(tableAfter("No borders").borders);
    EXPECT_TRUE(tableAfter("One border").borders);
    const Table& styled = tableAfter("Shading style");
    EXPECT_FALSE(styled.borders); // LightShading-Accent1
    EXPECT_EQ(styled.indent, 25); // 144
    const Table& noGrid = tableAfter("No grid");
    // Without a grid the three columns come out equally wide.
    EXPECT_EQ(noGrid.gridWidths, (std::vector<int>{1500, 1500, 1500}));
    EXPECT_FALSE(noGrid.borders); // a tblPr with neither borders nor a style
}

TEST(WordTemplates, PicturesTextBoxesAndContentControls)
{
    ReadWord read = ReadTemplate("boxes.docx");
    ASSERT_TRUE(read.ok);
    const std::string image = read->relationships.at("rId9");
    EXPECT_EQ(image, "word/media/image1.png");
    // A picture is its relationship id, its width and height in tenths of a millimetre, and
    // whether it floats: here 30 by 15 mm, set in the line. The id leads through relationships to
    // the package member.
    EXPECT_EQ(read.Para("An inline picture").pictures, (std::vector<PictureRef>{{"rId9", 300, 150, false}}));
    EXPECT_EQ(read.Para("A floating picture").pictures, (std::vector<PictureRef>{{"rId9", 1000, 500, true}}));
    EXPECT_EQ(read.Para("VML pictures").pictures,
              (std::vector<PictureRef>{{"rId9", 254, 127, true}, {"rId9", 254, 250, false}, {"rId9", 254, 100, false}}));
    EXPECT_TRUE(read->hasFloatingPictures);
    EXPECT_TRUE(read->hasTextBoxes);
    EXPECT_TRUE(read->hasContentControls);

    // Text-box paragraphs come right after their anchor; a table inside a box is dropped.
    auto after = [&](const char* anchor, size_t n) {
        std::vector<std::string> out;
        size_t i = read.BlockOf(anchor);
        for (size_t k = i + 1; k <= i + n && k < read->blocks.size(); k++) out.push_back(read->blocks[k].paragraph.literal);
        return out;
    };
    // The third entry is the next anchor, not part of the box. Asking for one more than the box
    // holds proves that nothing else was put in between.
    EXPECT_EQ(after("A drawing text box", 3), (std::vector<std::string>{"First box line", "Second box line", "A VML text box"}));
    EXPECT_EQ(after("A VML text box", 1), (std::vector<std::string>{"VML box line"}));
    // Alternate content: the Choice's picture and box once, never the Fallback's copy.
    EXPECT_EQ(read.Para("Alternate content").pictures, (std::vector<PictureRef>{{"rId9", 250, 250, true}}));
    // "Only a fallback" is again the next anchor, so the Choice's box is there exactly once. That
    // anchor's own picture shows that a Fallback does count when there is no Choice to take.
    EXPECT_EQ(after("Alternate content", 2), (std::vector<std::string>{"Choice box", "Only a fallback"}));
    EXPECT_EQ(read.Para("Only a fallback").pictures, (std::vector<PictureRef>{{"rId9", 127, 127, false}}));
    // No id, or no size: no picture, yet the box is read.
    EXPECT_TRUE(read.Para("No picture id").pictures.empty());
    EXPECT_TRUE(read.Para("Zero size").pictures.empty());
    EXPECT_EQ(after("Zero size", 1), (std::vector<std::string>{"Zero size box"}));
    // Looks at the whole document, as a copy or a dropped table could turn up anywhere. With every
    // block a paragraph, the table in the box hasn't slipped in as a block of its own.
    for (const Block& b : read->blocks) {
        EXPECT_EQ(b.paragraph.literal.find("Fallback copy"), std::string::npos);
        EXPECT_EQ(b.paragraph.literal.find("Box table"), std::string::npos);
        EXPECT_EQ(b.kind, Block::Paragraph);
    }
    // Content controls read as if they weren't there; deleted text isn't read, inserted text is.
    EXPECT_EQ(read.Para("In a content control").text, "In a content control");
    EXPECT_EQ(read.Para("Inline control").text, "Inline control: chosen");
    EXPECT_EQ(read.Para("Linked").text, "Linked words kept");
}

TEST(WordTemplates, HeadersAndFootersWithTheirPictures)
{
    ReadWord read = ReadTemplate("header_footer.docx");
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read->headerIds.size(), 1u); // the first-page header isn't kept
    ASSERT_EQ(read->footerIds.size(), 1u);
    std::vector<Paragraph> header = ReadHeaderFooter(*read, read->headerIds[0]);
    // A table in a header is flattened: its two cells follow the lines as ordinary paragraphs. The
    // spaces after "Hill School" are kept, not trimmed.
    EXPECT_EQ(Literals(header), (std::vector<std::string>{"Hill School   ", "Second header line", "Left cell", "Right cell"}));
    EXPECT_EQ(header[0].align, 1);
    ASSERT_EQ(header[0].pictures.size(), 1u);
    const PictureRef& crest = header[0].pictures[0];
    // Each part of a package numbers its own relationships, so the header's rId1 may mean
    // something else than the body's. The "hdr:" in front keeps both in one map, and the picture
    // carries the id in that form, ready to look up.
    EXPECT_EQ(crest.relId, "hdr:rId1");
    EXPECT_EQ(crest.width, 100);
    EXPECT_EQ(read->relationships.at("hdr:rId1"), "word/media/image1.png");
    EXPECT_TRUE(read->package.count("word/media/image1.png"));

    std::vector<Paragraph> footer = ReadHeaderFooter(*read, read->footerIds[0]);
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].text, "Page [pageno]");
    EXPECT_EQ(footer[0].align, 2);

    EXPECT_TRUE(ReadHeaderFooter(*read, "rIdNone").empty());
    // This id does exist, so it isn't enough for a relationship to be found: its target has to be
    // a header or footer too. Both wrong ids give an empty list and no error.
    EXPECT_TRUE(ReadHeaderFooter(*read, "rId3").empty()); // the styles part: neither header nor footer
}

TEST(WordTemplates, TheEndOfYearTemplate)
{
    ReadWord read = ReadTemplate("end_of_year.docx");
    ASSERT_TRUE(read.ok);
    EXPECT_TRUE(read.result.landscape);
    EXPECT_EQ((std::vector<int>{read.result.marginTop, read.result.marginBottom, read.result.marginLeft, read.result.marginRight}),
              (std::vector<int>{150, 150, 200, 200}));
    EXPECT_EQ(read->unknownFields, std::set<std::string>{"Lunch_Choice"});
    EXPECT_EQ(read->headingFont, "Cambria");
    EXPECT_EQ(read->headingSize, 26.0f);
    ASSERT_FALSE(read->blocks.empty());
    EXPECT_EQ(read->blocks[0].paragraph.pictures.size(), 1u); // the logo
    // Each subject is a heading with two paragraphs after it. An empty literal says that they have
    // no typed words, not that they are empty, as a merge field leaves nothing there. The check on
    // i + 2 comes first because both are reached by index.
    for (const char* subject : {"English", "Mathematics", "Science"}) {
        size_t i = read.BlockOf(subject);
        ASSERT_LT(i + 2, read->blocks.size());
        EXPECT_TRUE(read->blocks[i].paragraph.heading);
        EXPECT_EQ(read->blocks[i + 1].paragraph.literal, "");
        EXPECT_EQ(read->blocks[i + 2].paragraph.literal, "");
    }
    // The class is written as markup here, unlike in fields.docx, where a typed Class stays in the
    // literal as well.
    EXPECT_EQ(read.Para("Pupil").text, "Pupil: [forename] [surname]    Class: [class]");
    ASSERT_EQ(read->headerIds.size(), 1u);
    std::vector<Paragraph> header = ReadHeaderFooter(*read, read->headerIds[0]);
    EXPECT_EQ(Literals(header), std::vector<std::string>{"Hill School - End of Year Report"});
}
