// Word tables: grid widths, rows, cells with their spans, merges and fills.
// A table inside a cell isn't kept as one: its paragraphs join the cell.
#include <cmath>

#include "core/text.h"
#include "word/reading.h"

namespace qv::wordlayout {

// Builds a Table from its XML element, top down: the table's grid and look first, then its rows,
// then each row's cells. A cell that holds another table goes back to ReadTable, so the calls
// recurse. Each level takes a Descent on the shared document before going deeper, and one that
// isn't entered yields an empty item instead of content. Flags for nested tables and content
// controls are left on the document.
static bool DrawsBorders(const xml::Node& tblPr)
{
    // A tblBorders element settles the matter alone: with all its lines "nil" or "none" the style
    // isn't asked.
    if (const xml::Node* borders = Child(tblPr, "tblBorders")) {
        for (const xml::Node& border : borders->children) {
            std::string_view val = Value(border, "val");
            if (!val.empty() && val != "nil" && val != "none") return true;
        }
        return false;
    }
    if (const xml::Node* style = Child(tblPr, "tblStyle")) {
        // Only the style's id is looked at, in lower case: "TableGrid" becomes "tablegrid" and
        // matches.
        std::string name = ToLower(std::string(Value(*style, "val")));
        return name.find("grid") != std::string::npos || name.find("table") != std::string::npos;
    }
    return false;
}

Table ReadTable(WordDocument& document, const xml::Node& tbl)
{
    Table table;
    Descent in(document);
    if (!in.Entered()) return table;
    if (const xml::Node* grid = Child(tbl, "tblGrid"))
        for (const xml::Node& col : grid->children)
            if (col.name == "gridCol") table.gridWidths.push_back(Twips(Value(col, "w")));
    if (const xml::Node* tblPr = Child(tbl, "tblPr")) {
        table.borders = DrawsBorders(*tblPr);
        if (const xml::Node* ind = Child(*tblPr, "tblInd")) table.indent = Twips(Value(*ind, "w"));
    }
    for (const xml::Node& child : tbl.children)
        if (child.name == "tr") ReadRow(document, table, child);
    // Without grid columns the first row stands in: three cells give three equal widths. A table
    // with no rows keeps an empty grid.
    if (table.gridWidths.empty() && !table.rows.empty()) table.gridWidths.assign(table.rows[0].cells.size(), 1500);
    return table;
}

void ReadRow(WordDocument& document, Table& table, const xml::Node& tr)
{
    Row row;
    Descent in(document);
    if (in.Entered()) {
        if (const xml::Node* trPr = Child(tr, "trPr"))
            if (const xml::Node* height = Child(*trPr, "trHeight")) row.height = Twips(Value(*height, "val"));
        for (const xml::Node& child : tr.children)
            if (child.name == "tc") ReadCell(document, row, child);
    }
    // Added even when the descent was refused, so row indexes still follow the tr elements.
    table.rows.push_back(std::move(row));
}

void ReadCell(WordDocument& document, Row& row, const xml::Node& tc)
{
    Cell cell;
    Descent in(document);
    if (!in.Entered()) {
        row.cells.push_back(std::move(cell));
        return;
    }
    if (const xml::Node* tcPr = Child(tc, "tcPr")) {
        if (const xml::Node* span = Child(*tcPr, "gridSpan")) {
            // A fraction is cut, so 2.9 spans 2 and 1.9 spans 1; NaN fails the comparison below
            // and also gives 1.
            double n = std::trunc(ReadDecimal(Value(*span, "val")));
            cell.span = n >= 2 ? RoundLength(n) : 1; // whole already; held within int
        }
        // A vMerge without a value continues the cell above; "restart" begins a new merge.
        if (const xml::Node* merge = Child(*tcPr, "vMerge")) cell.mergedAbove = Value(*merge, "val") != "restart";
        if (const xml::Node* shd = Child(*tcPr, "shd")) {
            uint32_t fill = 0;
            // A fill such as "auto" isn't six hex digits, so the cell stays white with hasFill
            // false.
            if (ParseHexColour(Value(*shd, "fill"), fill)) {
                cell.fill = fill;
                cell.hasFill = fill != 0xFFFFFF;
            }
        }
    }
    std::vector<Block> blocks;
    for (const xml::Node& child : tc.children) {
        if (child.name == "p") {
            ReadParagraph(document, child, blocks);
        } else if (child.name == "tbl") {
            document.hasNestedTables = true;
            Table inner = ReadTable(document, child);
            // Only the paragraphs move over, row by row; the inner cells' spans and fills are
            // dropped.
            for (Row& r : inner.rows)
                for (Cell& c : r.cells)
                    for (Paragraph& p : c.paragraphs) cell.paragraphs.push_back(std::move(p));
        } else if (child.name == "sdt") {
            document.hasContentControls = true;
            Descent control(document, true);
            const xml::Node* content = control.Entered() ? Child(child, "sdtContent") : nullptr;
            if (content)
                for (const xml::Node& p : content->children)
                    if (p.name == "p") ReadParagraph(document, p, blocks);
        } else {
            continue;
        }
        // Paragraphs keep their order with the flattened tables around them.
        for (Block& b : blocks) cell.paragraphs.push_back(std::move(b.paragraph));
        // Emptied for the next child, or the moved-from paragraphs would be appended again.
        blocks.clear();
    }
    row.cells.push_back(std::move(cell));
}

} // namespace qv::wordlayout
