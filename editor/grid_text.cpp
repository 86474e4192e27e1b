/*
 * Reads and edits a grid held in one string, with CR between rows and TAB between cells. A cell is
 * an optional size between "#" marks, an optional "<" or ">" and a text whose form decides its
 * kind. An edit splits the string, takes one cell apart, changes its text and joins everything
 * again, so nothing is kept between calls. Reading turns a cell into its words first and then into
 * a description, which the plain-text listing combines with headings.
 */
#include "editor/grid_text.h"

#include "core/base64.h"

namespace qv::grid {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The cell at (row, column), or null out of range.
std::string* CellAt(std::vector<std::vector<std::string>>& rows, int row, int column)
{
    // The row is tested before its cells are counted, since rows can differ in length.
    if (row < 0 || column < 0 || row >= (int)rows.size() || column >= (int)rows[(size_t)row].size())
        return nullptr;
    return &rows[(size_t)row][(size_t)column];
}

// A symbol number after "!": blanks, then decimal digits; 0 when none.
int SymbolNumber(std::string_view shown)
{
    size_t i = 1;
    while (i < shown.size() && IsBlank(shown[i])) i++;
    int n = 0;
    // The bound stops the reading after four digits at most, so a long run of digits can't
    // overflow n.
    while (i < shown.size() && shown[i] >= '0' && shown[i] <= '9' && n < 1000)
        n = n * 10 + (shown[i++] - '0');
    return n;
}

} // namespace

CellKind Cell::Kind() const
{
    // This test must come first: Base64 uses "/" as a digit, so typed words could otherwise pass
    // for a choice.
    if (!text.empty() && text[0] == '$')
        return Typed;
    // Tested before the tick, because a choice whose first item is marked, such as "=Yes/No", also
    // starts with "=".
    if (text.find('/') != std::string::npos)
        return Choice;
    if (!text.empty() && (text[0] == '~' || text[0] == '='))
        return Tick;
    return Fixed;
}

// Gives one piece more than there are separators, empty ones included: "a//b" gives "a", "" and
// "b", and an empty text gives one empty piece. Callers rely on there being at least one.
std::vector<std::string> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string TrimBlanks(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) b++;
    while (e > b && IsBlank(text[e - 1])) e--;
    return std::string(text.substr(b, e - b));
}

std::vector<std::vector<std::string>> SplitRows(std::string_view grid)
{
    // With LF dropped, CR LF counts as one row end; an LF alone ends no row.
    std::string withoutLf;
    withoutLf.reserve(grid.size());
    for (char c : grid)
        if (c != '\n')
            withoutLf += c;
    std::vector<std::vector<std::string>> rows;
    for (const std::string& row : SplitAt(withoutLf, '\r'))
        rows.push_back(SplitAt(row, '\t'));
    return rows;
}

std::string JoinRows(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (size_t r = 0; r < rows.size(); r++) {
        if (r > 0) text += '\r';
        for (size_t c = 0; c < rows[r].size(); c++) {
            if (c > 0) text += '\t';
            text += rows[r][c];
        }
    }
    // Empty rows at the end are dropped; a last row that still holds a TAB stays.
    while (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

// "#12#>=Yes" gives the size "#12#", the alignment ">" and the text "=Yes". A "#" without a second
// one stays in the text. FormatCell puts the parts back in the same order.
Cell ParseCell(std::string_view cellText)
{
    Cell cell;
    std::string_view rest = cellText;
    if (!rest.empty() && rest[0] == '#') {
        size_t second = rest.find('#', 1);
        if (second != std::string_view::npos) {
            cell.size.assign(rest.substr(0, second + 1));
            rest.remove_prefix(second + 1);
        }
    }
    if (!rest.empty() && (rest[0] == '<' || rest[0] == '>')) {
        cell.align = rest[0];
        rest.remove_prefix(1);
    }
    cell.text.assign(rest);
    return cell;
}

std::string FormatCell(const Cell& cell)
{
    std::string text = cell.size;
    if (cell.align != 0)
        text += cell.align;
    text += cell.text;
    return text;
}

Cell GetCell(std::string_view grid, int row, int column)
{
    std::vector<std::vector<std::string>> rows = SplitRows(grid);
    const std::string* cell = CellAt(rows, row, column);
    return cell ? ParseCell(*cell) : Cell();
}

std::vector<std::string> Choices(const Cell& cell, int* chosen)
{
    if (chosen)
        *chosen = -1;
    std::vector<std::string> items;
    if (cell.Kind() != Choice)
        return items;
    for (const std::string& item : SplitAt(cell.text, '/')) {
        bool marked = !item.empty() && item[0] == '=';
        // The first marked item is the chosen one; later marks are stripped from their items but
        // change nothing.
        if (marked && chosen && *chosen < 0)
            *chosen = (int)items.size();
        items.push_back(TrimBlanks(marked ? std::string_view(item).substr(1) : std::string_view(item)));
    }
    return items;
}

std::string CellText(const Cell& cell)
{
    switch (cell.Kind()) {
    case Typed: {
        std::string words;
        Base64Decode(std::string_view(cell.text).substr(1), words); // what came before a bad character stands
        return words;
    }
    case Choice: {
        int chosen = -1;
        std::vector<std::string> items = Choices(cell, &chosen);
        return chosen >= 0 ? items[(size_t)chosen] : "";
    }
    case Tick:
        // A ticked "=Yes" reads as "Yes", an unticked "~Yes" as nothing. Kind has already made
        // sure that there is a first character.
        return cell.text[0] == '=' ? cell.text.substr(1) : "";
    case Fixed:
        return cell.text;
    }
    return "";
}

std::string ClickCell(std::string_view grid, int row, int column, bool back)
{
    std::vector<std::vector<std::string>> rows = SplitRows(grid);
    std::string* text = CellAt(rows, row, column);
    if (!text)
        return std::string(grid);
    Cell cell = ParseCell(*text);
    CellKind kind = cell.Kind();
    // Returned as it came, without passing through JoinRows, so its LFs and empty end rows
    // survive.
    if (kind == Fixed || kind == Typed)
        return std::string(grid);

    std::vector<std::string>& cells = rows[(size_t)row];
    if (kind == Tick) {
        if (cell.text[0] == '=') {
            // A click on the ticked box clears it, so a row may end up with no tick at all.
            cell.text[0] = '~';
        } else {
            cell.text[0] = '=';
            // The ticks of one row are one set of radio buttons.
            for (size_t c = 0; c < cells.size(); c++) {
                if ((int)c == column)
                    continue;
                Cell other = ParseCell(cells[c]);
                // A choice in the same row keeps its "=" mark, because its kind is not Tick.
                if (other.Kind() == Tick && other.text[0] == '=') {
                    other.text[0] = '~';
                    cells[c] = FormatCell(other);
                }
            }
        }
    } else {
        std::vector<std::string> items = SplitAt(cell.text, '/');
        int marked = -1;
        for (size_t i = 0; i < items.size(); i++)
            if (!items[i].empty() && items[i][0] == '=') {
                // All marks are taken off before one is set, so exactly one item is marked
                // afterwards.
                items[i].erase(0, 1);
                if (marked < 0)
                    marked = (int)i;
            }
        int n = (int)items.size();
        // Steps round the ends: of three items, back from item 0 gives (0 - 1 + 3) % 3 = 2. Adding
        // n keeps the remainder from being negative. With no mark, forward starts at the first
        // item and back at the last.
        int next = marked < 0 ? (back ? n - 1 : 0) : (back ? (marked - 1 + n) % n : (marked + 1) % n);
        items[(size_t)next].insert(0, 1, '=');
        cell.text.clear();
        for (size_t i = 0; i < items.size(); i++) {
            if (i > 0) cell.text += '/';
            cell.text += items[i];
        }
    }
    cells[(size_t)column] = FormatCell(cell);
    // Empty cells at the end of the clicked row are dropped. The clicked cell has text, so the
    // loop never reaches past it.
    while (cells.size() >= 2 && cells.back().empty())
        cells.pop_back();
    return JoinRows(rows);
}

std::string SetTypedText(std::string_view grid, int row, int column, std::string_view words)
{
    std::vector<std::vector<std::string>> rows = SplitRows(grid);
    std::string* text = CellAt(rows, row, column);
    if (!text)
        return std::string(grid);
    Cell cell = ParseCell(*text);
    // Takes a typed cell or one with no text; an empty cell becomes a typed one and keeps its size
    // and alignment.
    if (cell.Kind() != Typed && !cell.text.empty())
        return std::string(grid);
    // Made apart and moved in: GCC 12 at -O3 warns falsely of an overlapping
    // copy for "$" + text, and for "$" assigned over the cell's old text.
    std::string typed(1, '$');
    // As Base64, the words can hold a TAB or CR without breaking the grid's rows and cells.
    typed += Base64(words);
    cell.text = std::move(typed);
    *text = FormatCell(cell);
    return JoinRows(rows);
}

std::string CellDescription(std::string_view shown)
{
    // "!7" becomes "tick 2" and "!11" becomes "cross 2"; a number outside 1 to 13 is left as
    // ordinary text.
    if (shown.size() > 1 && shown[0] == '!') {
        int n = SymbolNumber(shown);
        if (n >= 1 && n <= 5)
            return "face " + std::to_string(n);
        if (n >= 6 && n <= 9)
            return "tick " + std::to_string(n - 5);
        if (n >= 10 && n <= 13)
            return "cross " + std::to_string(n - 9);
    }
    std::string text(shown);
    for (char& c : text)
        if (c == '|')
            c = ' ';
    return TrimBlanks(text);
}

std::string ReadableText(std::string_view grid)
{
    std::vector<std::vector<std::string>> rows = SplitRows(grid);
    std::vector<std::string> headings;
    // SplitRows gives at least one row and each row at least one cell, so rows[0] and cells[0]
    // exist even for an empty grid.
    for (const std::string& cell : rows[0])
        headings.push_back(CellDescription(CellText(ParseCell(cell))));

    std::string out;
    // With the headings "Reading" and "Maths" over the second and third columns, a row of "Term
    // 1", "~" and "=" gives "Term 1: Maths".
    for (size_t r = 0; r < rows.size(); r++) {
        const std::vector<std::string>& cells = rows[r];
        std::string rowHeading = CellDescription(CellText(ParseCell(cells[0])));
        std::string line;
        for (size_t c = 0; c < cells.size(); c++) {
            Cell cell = ParseCell(cells[c]);
            const std::string heading = c < headings.size() ? headings[c] : "";
            std::string piece;
            switch (cell.Kind()) {
            case Tick:
                if (cell.text[0] == '=')
                    piece = heading.empty() ? "ticked" : heading;
                break;
            case Choice:
            case Typed: {
                std::string description = CellDescription(CellText(cell));
                if (!description.empty())
                    piece = r > 0 && !heading.empty() ? heading + ": " + description : description;
                break;
            }
            case Fixed:
                // Fixed words show up only as row or column headings, so a row of nothing else
                // adds no line.
                break;
            }
            if (piece.empty())
                continue;
            if (!line.empty())
                line += ", ";
            line += piece;
        }
        if (!line.empty())
            out += rowHeading.empty() ? line + "\n" : rowHeading + ": " + line + "\n";
    }
    return out;
}

} // namespace qv::grid
