// Tables of a Word template: tables of boxes to tick become grids of the
// subject above them, subjects' tables become each subject's parts.
#include <algorithm>
#include <array>

#include "layout/grid.h"
#include "word/layout_builder.h"

namespace qv::wordlayout {

namespace {

// Decides what a template's table stands for and turns it into layout parts. Row 0 may hold
// headings, and the first cell of a row is its label. IsTickTable recognises a table of boxes,
// which Grid writes as a single part for one subject. SubjectTable instead walks the rows, giving
// each subject row to SubjectBox and collecting the others, which KeepLeftoverRows queues in the
// builder's pending list as smaller tables. Both paths measure cells in grid columns, so spans
// shift what follows them.
bool IsTickMark(const std::string& text)
{
    static const std::array<std::string_view, 7> kMarks = {"\xE2\x98\x90", "\xE2\x96\xA1", "\xE2\x9C\x93",
                                                           "\xE2\x9C\x94", "\xE2\x98\x91", "x", "X"};
    return std::find(kMarks.begin(), kMarks.end(), text) != kMarks.end();
}

// A row without cells has an empty label, so callers needn't check for one.
std::string Label(const Row& row) { return row.cells.empty() ? std::string() : row.cells[0].PlainText(); }

// Characters as a grid cell shows them: a markup field counts as six,
// UTF-8 continuation bytes not at all.
int VisibleLength(std::string_view text)
{
    int n = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '[') {
            const size_t close = text.find(']', i + 1);
            // With a closing bracket the whole field is skipped: "[ab] c" counts 6 + 2 = 8. An
            // unclosed "[" falls through and counts as one character.
            if (close != std::string_view::npos) {
                n += 6;
                i = close;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 to 0xBF continue a character, so a two-byte "é" counts once.
        n += byte < 0x80 || byte > 0xBF;
    }
    return n;
}

} // namespace

// Needs two rows, two grid columns and two non-empty headings. After that a single known subject
// label or report field rules the table out, whatever the share of boxes.
bool Builder::IsTickTable(const Table& table) const
{
    const size_t columns = table.gridWidths.size();
    if (table.rows.size() < 2 || columns < 2)
        return false;
    int headings = 0;
    for (const Cell& cell : table.rows[0].cells)
        headings += !cell.PlainText().empty();
    if (headings < 2)
        return false;
    int cells = 0, boxes = 0, labelled = 0;
    for (size_t r = 1; r < table.rows.size(); r++) {
        const Row& row = table.rows[r];
        const std::string label = Label(row);
        if (LookupSubject(label) != 0)
            return false;
        for (const Cell& cell : row.cells)
            for (const Paragraph& p : cell.paragraphs)
                if (p.reportField)
                    return false;
        labelled += !label.empty();
        // Such a row has no body cells to count, but its label has already been counted.
        if (row.cells.size() < 2)
            continue;
        for (size_t c = 1; c < row.cells.size(); c++) {
            const std::string text = row.cells[c].PlainText();
            cells++;
            boxes += text.empty() || IsTickMark(text);
        }
    }
    // Whole-number shares: at least 60% boxes and half the body rows labelled. Of 10 cells 6 must
    // be boxes, and of 4 body rows 2 need labels. Without the first test a table with no body
    // cells would pass the second as 0 >= 0.
    return cells >= 1 && boxes * 10 >= cells * 6 && labelled * 2 >= int(table.rows.size()) - 1;
}

// Reads rows[0] unchecked, so the table needs a row; one that passed IsTickTable has at least two.
void Builder::Grid(int subject, const Table& table)
{
    // Tested before the insert below; the other way round, a subject's first grid would already
    // count as its second.
    gridTwice = gridTwice || gridSubjects.count(subject) > 0;
    gridSubjects.insert(subject);
    const int columns = int(table.gridWidths.size());
    const int rows = int(table.rows.size());

    layout::GridSettings settings;
    bool allLabelled = true;
    for (size_t r = 1; r < table.rows.size(); r++)
        allLabelled = allLabelled && !Label(table.rows[r]).empty();
    // One unlabelled row below the headings is enough to give 1 instead of 3.
    settings.style = allLabelled ? 3 : 1;
    settings.columns = columns;
    settings.rows = rows;
    settings.outerGap = 0;
    settings.innerGap = 0;
    settings.lineWidth = table.borders ? 3 : 0;
    settings.lineColour = 0;
    const std::vector<Cell>& first = table.rows[0].cells;
    settings.headingsColour = !first.empty() && first[0].hasFill ? first[0].fill : 0xEEEEEE;
    settings.cellsColour = 0xFFFFFF;
    settings.fitPictures = false;

    // Filled to the full grid at once, so columns covered by a span, or missing from a short row,
    // stay as empty strings.
    std::vector<std::vector<std::string>> cells(size_t(rows), std::vector<std::string>(static_cast<size_t>(columns)));
    const float size = document.defaultSize;
    // At 11 points this is 57, from 57.2 cut to a whole number.
    const int lineHeight = int(size * 4 * 1.3f);
    int height = 0;
    for (int r = 0; r < rows; r++) {
        const Row& row = table.rows[size_t(r)];
        int lines = 1;
        int c = 0;
        for (const Cell& cell : row.cells) {
            // Cells beyond the grid are dropped, which also keeps the indexes into gridWidths and
            // cells in range.
            if (c >= columns)
                break;
            std::string text;
            const std::string plain = cell.PlainText();
            // Row 0 and column 0 are left out, so a blank heading or label isn't turned into a
            // box.
            if (r > 0 && c > 0 && (plain.empty() || IsTickMark(plain))) {
                text = "~!6";
            } else {
                text = cell.Text();
                std::replace(text.begin(), text.end(), '\t', ' ');
                std::replace(text.begin(), text.end(), '\n', ' ');
                const int w = table.gridWidths[size_t(std::min(c, columns - 1))];
                // Estimates the wrapped lines at twice the font size per character: 40 characters
                // at 11 points in a width of 300 make 880 / 300, so 1 + 2 = 3 lines. The floor of
                // 100 avoids dividing by a zero width.
                const int need = 1 + int(float(VisibleLength(text)) * size * 2 / float(std::max(w, 100)));
                lines = std::max(lines, need);
            }
            if (r == 0) {
                // Headings carry their column's width in front: "Maths" over a width of 300
                // becomes "#300#Maths".
                std::string sized = "#";
                sized += std::to_string(table.gridWidths[size_t(c)]);
                sized += '#';
                sized += text;
                text = std::move(sized);
            }
            cells[size_t(r)][size_t(c)] = std::move(text);
            c += std::max(1, cell.span);
        }
        // The tallest cell sets the row: two lines at 11 points need 2 * 57 + 30 = 144, unless the
        // template's own height is greater.
        height += std::max(row.height, lines * lineHeight + 30);
    }
    // The lambda refers to this method's locals, so AddPart has to run it before returning.
    AddPart(
        12,
        [&](layout::Entry& e) {
            e.SetInt(3, height);
            e.SetText(4, layout::FormatGridSettings(settings));
            e.SetText(5, layout::FormatGridCells(cells));
        },
        0, subject);
}

// Moves the rows into a table block of the builder's own, with the source table's grid and look,
// and leaves the caller's vector empty for reuse.
void Builder::KeepLeftoverRows(const Table& table, std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    Block& block = ownBlocks.emplace_back();
    block.kind = Block::Table;
    block.table.gridWidths = table.gridWidths;
    block.table.borders = table.borders;
    block.table.indent = table.indent;
    block.table.rows = std::move(rows);
    rows.clear();
    // Only the address is queued, so ownBlocks must not move or drop the block while pending
    // points at it.
    pending.push_back(&block);
}

// Returns false, with nothing changed, unless some row's label is a known subject. From then on
// the whole table is dealt with here, and the result is true.
bool Builder::SubjectTable(const Table& table, bool newSubjectsAllowed)
{
    bool any = false;
    for (const Row& row : table.rows)
        any = any || LookupSubject(Label(row)) != 0;
    if (!any)
        return false;

    const int columns = int(table.gridWidths.size());
    const bool two = columns >= 2;
    // A first row that doesn't name a known subject is searched for grade scales.
    const bool header = two && !table.rows.empty() && LookupSubject(Label(table.rows[0])) == 0;

    std::string grades;
    int gradesWidth = 0;
    if (header) {
        int g = 0;
        for (const Cell& cell : table.rows[0].cells) {
            const int span = std::max(1, cell.span);
            // g counts grid columns, not cells, so a span of 2 on the first cell puts the second
            // cell here already. Columns 0 and 1 are left for the title and the text.
            if (g >= 2) {
                const std::string key = Normalize(cell.PlainText());
                if (!key.empty())
                    for (size_t i = 0; i < gradeScales.size(); i++) {
                        if (Normalize(gradeScales[i].name) != key)
                            continue;
                        if (!grades.empty())
                            grades += ',';
                        // Scales are listed by index: headings matching scales 0 and 2, each 300
                        // wide, give "0,2" and a width of 600.
                        grades += std::to_string(i);
                        for (int k = g; k < g + span && k < columns; k++)
                            gradesWidth += table.gridWidths[size_t(k)];
                    }
            }
            g += span;
        }
    }

    std::vector<Row> leftover;
    // Three lines, each cut to a whole number first: at 11 points 3 * 52 = 156.
    const int least = 3 * int(document.defaultSize * 4 * 1.2f);
    for (size_t z = 0; z < table.rows.size(); z++) {
        const Row& row = table.rows[z];
        const std::string label = Label(row);
        int subject = LookupSubject(label);
        // Room for a report is either an empty or report-field cell to the right or, in a
        // one-column table, a row below with an empty first cell.
        const bool beside = two && row.cells.size() >= 2 &&
                            (row.cells[1].IsEmpty() ||
                             std::any_of(row.cells[1].paragraphs.begin(), row.cells[1].paragraphs.end(),
                                         [](const Paragraph& p) { return p.reportField; }));
        const bool below = !two && z + 1 < table.rows.size() && !table.rows[z + 1].cells.empty() &&
                           table.rows[z + 1].cells[0].IsEmpty();
        if (subject == 0 && newSubjectsAllowed && (beside || below) && z > 0) {
            // The label is tried as a bold paragraph of its own, so IsHeading decides whether it
            // can name a new subject. Row 0 never gets this far.
            Paragraph p;
            p.literal = label;
            p.bold = true;
            if (IsHeading(p))
                subject = NewSubjectId(label);
        }
        if (subject == 0) {
            const std::string key = Normalize(label);
            const bool heading = key == "subject" || key == "subjects" || key == "area" || key == "curriculum area" ||
                                 key == "area of learning";
            // A plain column title such as "Subject" is dropped from the first row only; elsewhere
            // the same words are kept as a leftover row.
            if (!(z == 0 && heading))
                leftover.push_back(row);
            continue;
        }
        // Rows collected above this subject must be in pending before Flush runs, and both come
        // before SubjectBox, or they would lose their place above it.
        KeepLeftoverRows(table, leftover);
        Flush();
        int minHeight = std::max(row.height, least);
        std::string report, pre, rowGrades;
        int titleWidth = 0;
        if (two && row.cells.size() >= 2) {
            titleWidth = std::max(200, table.gridWidths[0]);
            // Noted when a row has more than two cells but no heading matched a grade scale.
            if (row.cells.size() > 2 && grades.empty())
                extraColumns = true;
            const Cell& second = row.cells[1];
            const bool field = std::any_of(second.paragraphs.begin(), second.paragraphs.end(),
                                           [](const Paragraph& p) { return p.reportField; });
            if (!field && !second.PlainText().empty())
                pre = second.Text();
            // Takes paragraphs that hold markup and no typed words; with typed words the paragraph
            // adds nothing to report.
            for (const Paragraph& p : second.paragraphs)
                if (p.text.find('[') != std::string::npos && Trim(p.literal).empty())
                    report += Trim(p.text);
            rowGrades = grades;
        } else if (below) {
            minHeight = std::max(table.rows[z + 1].height, least);
            // The empty row below is this subject's space: its height is used, and skipping it
            // keeps it out of the leftovers.
            z++;
        }
        SubjectBox(subject, table.borders ? 1 : 0, minHeight, report, pre, true, titleWidth, rowGrades, gradesWidth);
    }
    // Rows after the last subject have no later subject to queue them.
    KeepLeftoverRows(table, leftover);
    return true;
}

} // namespace qv::wordlayout
