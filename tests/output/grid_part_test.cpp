// Grid parts on pages: the settings, the cell syntax as the page reads it
// (sizes, alignment, typed boxes, choices, ticks, backgrounds, symbols),
// the lines, and the clickable cells recorded for the editor.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/base64.h"
#include "output/grid_part.h"
#include "output/page_builder.h"
#include "tests/output/page_fixture.h"
#include "tests/output/ten_metrics.h"

using namespace qv::page;
using qv::test::MakePart;
using qv::test::MakeSection;

namespace {

// Puts the settings in the part's second text and the cells in its first, with the pupil's own
// grid in the section. The settings start with style, columns, rows, outer gap, cell padding and
// line width, separated by commas. Cells are split by tabs and rows by line breaks. The editor
// flag is on until a test clears it.
struct GridCase : qv::test::TenCase {
    GridCase(std::string settings, std::string cells, std::string pupil = {})
    {
        Part grid = MakePart(kGrid, std::move(cells));
        grid.text2 = std::move(settings);
        parts = {grid};
        sections = {MakeSection(std::move(pupil))};
        outside = true;
    }
};

// Region 0 is the grid, the one part of the case. Only the first page is read.
std::vector<Item> Kind(const Document& doc, uint8_t kind)
{
    std::vector<Item> out;
    for (const Item& item : doc.pages.at(0).items)
        if (item.kind == kind && item.region == 0)
            out.push_back(item);
    return out;
}

// Joins the texts with "|" in the order they were drawn, so one comparison covers both the words
// and their order.
std::string Texts(const Document& doc)
{
    std::string out;
    for (const Item& item : Kind(doc, kText))
        out += (out.empty() ? "" : "|") + item.text;
    return out;
}

// The cell backgrounds: filled rectangles that aren't the editor's marks.
std::vector<Item> Backgrounds(const Document& doc)
{
    std::vector<Item> out;
    // A filled rectangle has line width 0. Those that start left of the margin at 150, or are 30
    // wide or less, count as the editor's marks, so a cell under test has to be wider than that.
    for (const Item& item : Kind(doc, kRect))
        if (item.lineWidth == 0 && item.x >= 150 && item.w > 30)
            out.push_back(item);
    return out;
}

} // namespace

// Fields are counted from 1. The text is red, green, blue and the number is blue, green, red:
// "0000ff" becomes 0xFF0000. Reading "FF8000zz" uses the six digits and ignores the rest. A field
// with no digit gives black, while a missing field gives the default passed in.
TEST(GridPart, ColourFieldsAreStoredBlueFirst)
{
    EXPECT_EQ(GridColourField("0,1,1,0,0,3,0000ff", 7, 0x123456), 0xFF0000u);
    EXPECT_EQ(GridColourField("0,1,1,0,0,3,FF8000zz", 7, 0), 0x0080FFu);
    EXPECT_EQ(GridColourField("0,1,1,0,0,3,xyz", 7, 0x123456), 0u) << "no digit: black";
    EXPECT_EQ(GridColourField("0,1,1", 7, 0x123456), 0x123456u) << "absent: the default";
}

TEST(GridPart, EmptySettingsGiveOneCellWithBlackLines)
{
    // Empty settings fall back to one column, one row and a line width of 3.
    GridCase c("", "Hello");
    Document doc = c.LayOut();
    EXPECT_EQ(Texts(doc), "Hello");
    std::vector<Item> lines = Kind(doc, kLine);
    ASSERT_EQ(lines.size(), 4u); // top, left, right, bottom
    for (const Item& line : lines) {
        EXPECT_EQ(line.colour, 0u);
        EXPECT_EQ(line.lineWidth, 3);
    }
    std::vector<Item> back = Backgrounds(doc);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].colour, 0xFFFFFFu);
    // The cell fills the width between the margins, 1950 - 150 = 1800.
    EXPECT_EQ(back[0].w, 1800 + 1);
    // The text is centred: 5 bytes of 10 units at size 36.
    const Item text = Kind(doc, kText)[0];
    EXPECT_FLOAT_EQ(text.x, 150 + (1800 - text.w) / 2);
    // One line of the cell font high, and one more unit.
    const float line = 1.25f * 36;
    // The line is 1.25 * 36 = 45, so the region is 46 high.
    EXPECT_FLOAT_EQ(doc.regions[0].height, line + 1);
}

TEST(GridPart, ASizePrefixSetsTheColumnAndTheRowHeadingsTakeTheirFont)
{
    // The first column asks for 600, and the other two share the remaining 1200 equally.
    GridCase c("1,3,2", "#600#|End of Year Outcomes\tA\tB\r\nx\ty\tz");
    Document doc = c.LayOut();
    std::vector<Item> back = Backgrounds(doc);
    // Backgrounds come row by row, so 0 to 2 are the heading row and 3 to 5 the row below.
    ASSERT_EQ(back.size(), 6u);
    // Each background is one unit wider than its column and so overlaps the next, which starts at
    // 150 + 600.
    EXPECT_EQ(back[0].w, 600 + 1);
    EXPECT_EQ(back[1].w, 600 + 1);
    EXPECT_EQ(back[1].x, 150 + 600);
    EXPECT_EQ(back[2].x, 150 + 1200);
    EXPECT_EQ(back[0].colour, 0xEEEEEEu) << "the heading row";
    EXPECT_EQ(back[3].colour, 0xFFFFFFu);
    // The heading row is two lines high, its one line of text centred in it.
    const float line = 1.25f * 36;
    const Item heading = Kind(doc, kText)[0];
    EXPECT_EQ(heading.text, "End of Year Outcomes");
    // The row is 90 high and the text 45, which leaves 22.5 above it.
    EXPECT_FLOAT_EQ(heading.y - doc.regions[0].y, line / 2);
    EXPECT_FLOAT_EQ(back[0].h, 2 * line + 1);
}

TEST(GridPart, CellsReadAsThePageShowsThem)
{
    // A "$" marks a typed box, with its words in Base64 after it. Encoded this way, a tab or line
    // break in the words can't be taken for the end of a cell.
    const std::string typed = "$" + qv::Base64Encode("Typed words", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", false);
    struct Row {
        std::string cell;
        std::string shown;   // the cell's text items
        std::string picture; // or its picture
        uint32_t background;
        bool drawn; // anything at all, background included
    };
    // A leading "=" marks what is ticked or chosen and "~" what isn't. An unticked cell keeps its
    // background but shows neither words nor symbol, and so does a list with no choice made. "!14"
    // draws nothing, not even a background. A "^" without colour digits after it is plain text.
    const Row rows[] = {
        {"~!7", "", "", 0xFFFFFF, true},
        {"=!8", "", "tick3", 0xFFFFFF, true},
        {"!3", "", "smile3", 0xFFFFFF, true},
        {"!14", "", "", 0, false},
        {"Excellent/=Good/Satisfactory/Poor", "Good", "", 0xFFFFFF, true},
        {"a/b", "", "", 0xFFFFFF, true},
        {"=Yes", "Yes", "", 0xFFFFFF, true},
        {"^f00Late", "Late", "", 0xFF0F0F, true},
        {"^000x", "x", "", 0, true},
        {"^xyzText", "^xyzText", "", 0xFFFFFF, true},
        {typed, "Typed words", "", 0xFFFFFF, true},
        {"#,120#Tall", "Tall", "", 0xFFFFFF, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cell);
        // A single cell with line width 0, so whatever is found belongs to the cell under test.
        GridCase c("0,1,1,0,0,0", row.cell);
        Document doc = c.LayOut();
        EXPECT_EQ(Texts(doc), row.shown);
        std::vector<Item> pictures;
        // Pictures that start outside the 150 to 1950 between the margins aren't part of the cell.
        for (const Item& item : Kind(doc, kPicture))
            if (item.x >= 150 && item.x < 1950)
                pictures.push_back(item);
        EXPECT_EQ(pictures.empty() ? "" : pictures[0].text, row.picture);
        std::vector<Item> back = Backgrounds(doc);
        ASSERT_EQ(back.size(), row.drawn ? 1u : 0u);
        if (row.drawn) {
            EXPECT_EQ(back[0].colour, row.background);
        }
        EXPECT_TRUE(Kind(doc, kLine).empty()) << "line width 0: no lines";
    }
    // Nothing before the comma leaves the column width alone, and 120 sets the row height.
    GridCase tall("0,1,1,0,0,0", "#,120#Tall");
    EXPECT_FLOAT_EQ(tall.LayOut().regions[0].height, 120 + 1);
}

TEST(GridPart, ThePupilsGridWinsAndItsClickableCellsAreRecorded)
{
    const std::string layout = "Name\tGood/Poor\t~Tick\r\nWork\t$\t=Done";
    // The pupil's grid differs from the layout in each marked cell, so the texts show which one
    // was used: "Poor" and "Tick" come from the pupil, and the layout's "Done" is unticked.
    GridCase c("0,3,2,10,5", layout, "Name\tGood/=Poor\t=Tick\r\nWork\t$\t~Done");
    Document doc = c.LayOut();
    EXPECT_EQ(Texts(doc), "Name|Poor|Tick|Work");
    const Region& r = doc.regions[0];
    ASSERT_EQ(r.cells.size(), 4u);
    // Kind 1 is a tick, 2 a list of choices and 3 a typed box. The plain cells "Name" and "Work"
    // aren't recorded, and columns and rows count from 0.
    const int kinds[] = {2, 1, 3, 1};
    const int columns[] = {1, 2, 1, 2};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(r.cells[i].kind, kinds[i]);
        EXPECT_EQ(r.cells[i].column, columns[i]);
        EXPECT_EQ(r.cells[i].row, i < 2 ? 0 : 1);
        EXPECT_FLOAT_EQ(r.cells[i].w, 600);
        EXPECT_FLOAT_EQ(r.cells[i].h, 5 + 1.25f * 36 + 5);
    }
    // The outer gap of 10 lies above the first row. The second starts one cell height lower, 5 +
    // 45 + 5 = 55.
    EXPECT_FLOAT_EQ(r.cells[0].y, r.y + 10);
    EXPECT_FLOAT_EQ(r.cells[2].y, r.y + 10 + r.cells[0].h);

    // A blank pupil's grid shows the layout's; outside editor mode no cells.
    GridCase blank("0,3,2,10,5", layout, " \t");
    EXPECT_EQ(Texts(blank.LayOut()), "Name|Work|Done");
    GridCase print("0,3,2,10,5", layout);
    print.editor = false;
    EXPECT_TRUE(print.LayOut().regions[0].cells.empty());
}

TEST(GridPart, MeasuringGivesTheHeightDrawingUses)
{
    GridCase c("3,2,3,12,4,2,808080", "#300,#|A|B\tC\r\nD\t!2\r\nE\t<F|G");
    // Mixes a column width, alignment marks, a symbol and a heading style, since each could make
    // the measured height differ from the drawn one.
    Document doc = c.LayOut();
    qv::test::TenMetrics metrics;
    Input input;
    input.style = &c.style;
    input.parts = &c.parts;
    input.sections = &c.sections;
    Builder builder(input, c.style, metrics);
    builder.MakeRegions();
    // With a null last argument the height is returned without a page to draw on. The edges must
    // be those of the real page, 150 and 1950, or the text could wrap differently.
    const float measured = LayOutGrid(builder, 0, 150, 1950, nullptr);
    EXPECT_FLOAT_EQ(measured, doc.regions[0].height);
    // Style 4 lays out no rows: twice the outer gap and one unit.
    GridCase none("4,2,2,12", "A\tB");
    // The settings ask for two rows, yet the height is just 12 + 12 + 1 = 25.
    EXPECT_FLOAT_EQ(none.LayOut().regions[0].height, 2 * 12 + 1);
}
