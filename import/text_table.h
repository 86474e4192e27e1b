// The first steps of every import: a file's bytes as UTF-8 text whatever
// their encoding, comma- or tab-separated text as rows of cells, and the two
// ways of reading a table from them (by a few pupil words, or by a caller's
// keywords with the headings normalised for lookup).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::imports {

using Row = std::vector<std::string>;

struct Table {
    std::vector<std::string> headings; // as many as the widest row has cells
    std::vector<Row> rows;             // data rows as split (may be shorter)
    bool hasHeadings = false;          // a heading row was recognised
    std::string message;               // "" or "The file is empty."
};

struct KeyedTable {
    std::vector<std::string> headings; // normalised; empty without a heading row
    std::vector<Row> rows;
    std::string message; // "" or why the file wasn't read
};

// What an import reads at most: a whole school's list is a few megabytes
// and a few hundred thousand cells, and each cell read takes tens of bytes
// whatever its length.
inline constexpr size_t kMostImportBytes = size_t(32) << 20;
inline constexpr size_t kMostCells = 1000000;
inline constexpr size_t kMostCellsInRow = 2000;
inline constexpr const char* kImportTooLarge =
    "The file is larger than 32 MB, far larger than any school's list, so it wasn't read.";
inline constexpr const char* kTooManyCells =
    "The file has more than 1,000,000 cells, far more than any school's list, so it wasn't read.";
inline constexpr const char* kTooManyCellsInRow =
    "A row of the file has more than 2,000 cells, far more than any school's list, so it wasn't read.";

// UTF-16 by its mark, UTF-8 when it is (a mark or not), else Windows-1252.
// The result is always valid UTF-8: what can't be read becomes U+FFFD.
std::string DecodeText(std::string_view bytes);
// Tab-separated when the first line holds a tab, else comma-separated;
// double quotes as spreadsheets write them; cells never trimmed. Past
// kMostCells, or kMostCellsInRow in a row, nothing: error (when given) says
// which.
std::vector<Row> SplitCsv(std::string_view text, std::string* error = nullptr);
Table ReadTable(std::string_view bytes, bool noHeadings);
// Lower-cased, without NUL, space ' + : ( ) - ? and ", white space trimmed.
std::string NormaliseHeading(std::string_view heading);
// keywords: lower-case words, the list ending with a null entry.
KeyedTable ReadKeyedTable(std::string_view bytes, const char* const* keywords);
// aliases: "a|b|c"; the first alias that names a heading decides.
std::string CellByAliases(const KeyedTable& table, const Row& row, std::string_view aliases);

} // namespace qv::imports
