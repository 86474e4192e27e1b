/*
 * Writes grid settings and grid cells as text, and supplies the built-in grid templates. A grid
 * made from a template takes its cell text from the template as it stands, and its settings from
 * TemplateGridSettings, which FormatGridSettings can then turn into text. Row and Rows build the
 * template text with the same TAB and CR LF separators that FormatGridCells writes. The templates
 * live in one static list, and lookups hand out pointers into it.
 */
#include "layout/grid.h"

#include <cstdio>

namespace qv::layout {

namespace {

// The page reads grid colours with red in the low byte.
std::string StoredColour(uint32_t rgb)
{
    // Swaps red and blue and leaves green in place: 0xFF8000 becomes 0x0080FF, stored as "0080FF".
    // The masks also drop anything above 24 bits, so the text is six digits.
    uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(bgr));
    return text;
}

// The first cell needs some text, because a tab goes in only once the row holds something.
std::string Row(std::initializer_list<const char*> cells)
{
    std::string row;
    for (const char* cell : cells) {
        if (!row.empty())
            row += '\t';
        row += cell;
    }
    return row;
}

// As with Row, the separator depends on text already being there, so the first row can't be empty.
std::string Rows(std::initializer_list<std::string> rows)
{
    std::string text;
    for (const std::string& row : rows) {
        if (!text.empty())
            text += "\r\n";
        text += row;
    }
    return text;
}

} // namespace

// The order is fixed, as ParseGridSettings reads each value by its position. The behaviour
// template's settings come out as "1,5,5,0,6,2,000000,EEEEEE,FFFFFF,0".
std::string FormatGridSettings(const GridSettings& s)
{
    return std::to_string(s.style) + "," + std::to_string(s.columns) + "," + std::to_string(s.rows) + ","
        + std::to_string(s.outerGap) + "," + std::to_string(s.innerGap) + "," + std::to_string(s.lineWidth) + ","
        + StoredColour(s.lineColour) + "," + StoredColour(s.headingsColour) + "," + StoredColour(s.cellsColour)
        + "," + (s.fitPictures ? "1" : "0");
}

// Separators go by index, so empty cells and rows keep their places. Separator characters inside a
// cell would shift the cells after it.
std::string FormatGridCells(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += "\r\n";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0)
                text += '\t';
            for (char ch : rows[r][c])
                if (ch != '\t' && ch != '\r' && ch != '\n')
                    text += ch;
        }
    }
    return text;
}

// Built on the first call and kept until the program ends, so pointers from FindGridTemplate stay
// good. Each template's last three numbers are style, columns and rows; the last two must match
// its cell text.
const std::vector<GridTemplate>& GridTemplates()
{
    // Tick boxes show a tick when ticked; choices cycle on each click. The
    // behaviour grid's first column is 50 mm wide, room for its longest row
    // label at 10 points with some to spare; the others share the rest.
    static const std::vector<GridTemplate> templates = {
        {"Behaviour for learning",
         Rows({Row({"#500#|Behaviour", "Rarely", "Sometimes", "Usually", "Always"}),
               Row({"<Listens carefully", "~!6", "~!6", "~!6", "~!6"}),
               Row({"<Concentrates in lessons", "~!6", "~!6", "~!6", "~!6"}),
               Row({"<Works well with others", "~!6", "~!6", "~!6", "~!6"}),
               Row({"<Takes pride in their work", "~!6", "~!6", "~!6", "~!6"})}),
         1, 5, 5},
        {"Personal qualities - Three terms",
         Rows({Row({"|Quality", "Autumn", "Spring", "Summer"}),
               Row({"<Effort", "Excellent/Good/Satisfactory/Poor", "Excellent/Good/Satisfactory/Poor",
                    "Excellent/Good/Satisfactory/Poor"}),
               Row({"<Behaviour", "Excellent/Good/Satisfactory/Poor", "Excellent/Good/Satisfactory/Poor",
                    "Excellent/Good/Satisfactory/Poor"}),
               Row({"<Homework", "Excellent/Good/Satisfactory/Poor", "Excellent/Good/Satisfactory/Poor",
                    "Excellent/Good/Satisfactory/Poor"}),
               Row({"<Organisation", "Excellent/Good/Satisfactory/Poor", "Excellent/Good/Satisfactory/Poor",
                    "Excellent/Good/Satisfactory/Poor"}),
               Row({"<Relationships", "Excellent/Good/Satisfactory/Poor", "Excellent/Good/Satisfactory/Poor",
                    "Excellent/Good/Satisfactory/Poor"})}),
         1, 4, 6},
    };
    return templates;
}

const GridTemplate* FindGridTemplate(std::string_view title)
{
    // An empty title is a prefix of any name and would otherwise pick the first template.
    if (title.empty())
        return nullptr;
    for (const GridTemplate& grid : GridTemplates())
        if (std::string_view(grid.name).substr(0, title.size()) == title)
            return &grid;
    return nullptr;
}

GridSettings TemplateGridSettings(const GridTemplate& grid)
{
    GridSettings settings;
    settings.style = grid.style;
    settings.columns = grid.columns;
    settings.rows = grid.rows;
    settings.outerGap = 0;
    settings.innerGap = 6;
    settings.lineWidth = 2;
    settings.lineColour = 0x000000;
    settings.headingsColour = 0xEEEEEE;
    settings.cellsColour = 0xFFFFFF;
    settings.fitPictures = false;
    return settings;
}

} // namespace qv::layout
