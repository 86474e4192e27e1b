/*
 * Covers the text forms of a grid's settings and cells, and the built-in templates that supply
 * both. Settings become ten comma fields, while cells become rows joined by CR LF with tabs
 * between columns. A template holds its cells already in that form beside its row and column
 * counts, so the two have to agree.
 */
#include <gtest/gtest.h>

#include "layout/grid.h"

using namespace qv::layout;

namespace {

// Keeps empty pieces, so n separators give n + 1 pieces and blank cells are counted. The separator
// must not be empty, or the search would stay at one place and never end.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        // For the last piece at is npos, and npos - start is at least as long as what remains, so
        // substr takes the rest.
        pieces.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + separator.size();
    }
}

} // namespace

TEST(GridSettingsText, TenFieldsWithStoredColoursAndFitFlag)
{
    EXPECT_EQ(FormatGridSettings(GridSettings{}), "0,1,1,0,0,3,000000,EEEEEE,FFFFFF,0");

    GridSettings s;
    s.style = 3;
    s.columns = 4;
    s.rows = 6;
    s.outerGap = 10;
    s.innerGap = -2;
    s.lineWidth = 0;
    s.lineColour = 0x112233;     // red 11, blue 33
    s.headingsColour = 0xA0B0C0;
    s.cellsColour = 0x0000FF;
    s.fitPictures = true;
    // The text keeps blue first, as the page reads it.
    EXPECT_EQ(FormatGridSettings(s), "3,4,6,10,-2,0,332211,C0B0A0,FF0000,1");
}

TEST(GridSettingsText, CellsJoinWithCrLfAndTabsAndDropBreaksInsideCells)
{
    EXPECT_EQ(FormatGridCells({{"a", "b"}, {"c\td", "e\r\nf"}}), "a\tb\r\ncd\tef");
    EXPECT_EQ(FormatGridCells({}), "");
    // Blank cells still get their separators, and rows may differ in length: one empty cell, a
    // line end, then two empty cells with a tab between.
    EXPECT_EQ(FormatGridCells({{""}, {"", ""}}), "\r\n\t");
}

TEST(GridTemplatesList, NamedTemplatesHaveTheirShapes)
{
    const GridTemplate* behaviour = FindGridTemplate("Behaviour for learning");
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->name, "Behaviour for learning");
    EXPECT_EQ(behaviour->style, 1);
    EXPECT_EQ(behaviour->columns, 5);
    EXPECT_EQ(behaviour->rows, 5);

    const GridTemplate* qualities = FindGridTemplate("Personal qualities");
    ASSERT_NE(qualities, nullptr);
    EXPECT_EQ(qualities->name, "Personal qualities - Three terms");
    EXPECT_EQ(qualities->style, 1);
    EXPECT_EQ(qualities->columns, 4);
    EXPECT_EQ(qualities->rows, 6);
}

TEST(GridTemplatesList, CellsFillTheGridExactly)
{
    for (const GridTemplate& grid : GridTemplates()) {
        SCOPED_TRACE(grid.name);
        // Starting at the last character tests just that one. With empty cells the start wraps
        // round to a huge number, for which find gives npos.
        EXPECT_EQ(grid.cells.find('\n', grid.cells.size() - 1), std::string::npos) << "no final line break";
        std::vector<std::string> rows = SplitText(grid.cells, "\r\n");
        ASSERT_EQ(rows.size(), size_t(grid.rows));
        for (const std::string& row : rows) {
            // The rows were split at CR LF, so a CR or LF still found here is a lone one that the
            // row count missed.
            EXPECT_EQ(row.find_first_of("\r\n"), std::string::npos);
            EXPECT_EQ(SplitText(row, "\t").size(), size_t(grid.columns)) << row;
        }
    }
}

TEST(GridTemplatesList, FindMatchesNamePrefixesOnly)
{
    // Empty text is a prefix of any name, so it needs an answer of its own or it would pick a
    // template.
    EXPECT_EQ(FindGridTemplate(""), nullptr);
    EXPECT_EQ(FindGridTemplate("Science"), nullptr);
    EXPECT_EQ(FindGridTemplate("behaviour for learning"), nullptr); // letter case counts
    EXPECT_EQ(FindGridTemplate("Behaviour")->name, "Behaviour for learning");
    EXPECT_EQ(FindGridTemplate("Personal qualities - Three terms and more"), nullptr);
}

TEST(GridTemplatesList, TemplateSettingsAreTheStartingGrid)
{
    // Style, columns and rows come from the template. The inner gap of 6 and line width of 2
    // replace the 0 and 3 of a fresh GridSettings, and the other fields stay as they are there.
    EXPECT_EQ(FormatGridSettings(TemplateGridSettings(*FindGridTemplate("Behaviour for learning"))),
              "1,5,5,0,6,2,000000,EEEEEE,FFFFFF,0");
    EXPECT_EQ(FormatGridSettings(TemplateGridSettings(*FindGridTemplate("Personal qualities"))),
              "1,4,6,0,6,2,000000,EEEEEE,FFFFFF,0");
}
