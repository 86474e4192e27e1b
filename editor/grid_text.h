// The text of a grid section and the pure operations that read and change
// it. Rows end at CR (every LF is ignored), cells are split at TAB; a cell
// is an optional "#w,h#" size, an optional "<" or ">" and its content:
//   $base64   a typed box holding the decoded words
//   a/=b/c    a choice list, the item starting "=" chosen
//   ~x  =x    a tick box, not ticked or ticked (showing x)
//   anything else fixed text: headings, labels, symbols
// Rows and columns count from 0. Nothing here fails: out-of-range cells and
// clicks on fixed cells give the text back unchanged.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::grid {

enum CellKind : int { Fixed = 0, Tick = 1, Choice = 2, Typed = 3 };

struct Cell {
    std::string size; // "#...#" as written, or empty
    char align = 0;   // '<', '>' or 0
    std::string text; // the content

    CellKind Kind() const;
};

// The pieces between separators; always at least one.
std::vector<std::string> SplitAt(std::string_view text, char separator);
// Without leading and trailing spaces and TABs.
std::string TrimBlanks(std::string_view text);
std::vector<std::vector<std::string>> SplitRows(std::string_view grid);
// Cells joined with TAB, rows with CR, trailing CRs removed.
std::string JoinRows(const std::vector<std::vector<std::string>>& rows);

Cell ParseCell(std::string_view cellText);
std::string FormatCell(const Cell& cell);
// An empty cell for a row or column out of range.
Cell GetCell(std::string_view grid, int row, int column);

// A choice list's items as shown (marks removed, trimmed); none for other
// kinds. chosen, when given, gets the first marked item's index or -1.
std::vector<std::string> Choices(const Cell& cell, int* chosen = nullptr);
// What the cell shows: a typed box its words, a choice its chosen item, a
// ticked box what follows "=", fixed text itself; otherwise "".
std::string CellText(const Cell& cell);

// A click: a tick box toggles (ticking clears the row's other ticks), a
// choice list moves its mark on (back: the one before), wrapping round.
std::string ClickCell(std::string_view grid, int row, int column, bool back);
// The typed box (or an empty cell) holding words; other cells unchanged.
std::string SetTypedText(std::string_view grid, int row, int column, std::string_view words);

// How a shown text reads: "!1" to "!13" as "face n", "tick n" or "cross n",
// otherwise "|" as a blank, trimmed.
std::string CellDescription(std::string_view shown);
// The whole grid as plain lines: "row heading: what is chosen, ...".
std::string ReadableText(std::string_view grid);

} // namespace qv::grid
