/*
 * Turns a file's bytes into rows of cells and picks out the headings. ReadTable and ReadKeyedTable
 * follow the same path: the size is checked, DecodeText makes UTF-8 of the bytes, SplitCsv cuts
 * that into rows, and rows without content are dropped while the heading row is looked for. A text
 * in message means that the table wasn't read, so it has to be tested before the rows are used.
 * CellByAliases then finds a keyed row's cells through the headings that NormaliseHeading
 * prepared.
 */
#include "import/text_table.h"

#include <algorithm>
#include <cstdint>

#include "core/out_of_memory.h"
#include "core/text.h"

namespace qv::imports {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// A code point as UTF-8; a surrogate or anything past U+10FFFF can't be
// written validly and becomes U+FFFD.
void AppendScalar(std::string& out, uint32_t cp)
{
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    AppendUtf8(out, cp);
}

std::string DecodeUtf16(std::string_view bytes, bool little)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) -> uint32_t {
        auto lo = (unsigned char)bytes[little ? i : i + 1];
        auto hi = (unsigned char)bytes[little ? i + 1 : i];
        return (uint32_t)hi << 8 | lo;
    };
    size_t i = 2;
    while (i + 1 < bytes.size()) {
        uint32_t u = unit(i);
        i += 2;
        // Two units join into one code point: D83D DE00 gives 3D * 400 + 200 + 10000 = 1F600, all
        // in hexadecimal. A high surrogate without its partner goes on to AppendScalar and becomes
        // U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
            uint32_t next = unit(i);
            // Only a low surrogate pairs; any other unit is read on its own.
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendScalar(out, (u - 0xD800) * 0x400 + (next - 0xDC00) + 0x10000);
                i += 2;
                continue;
            }
        }
        AppendScalar(out, u);
    }
    return out;
}

// The length of the valid UTF-8 sequence at i, or 0. Overlong forms and
// surrogates are refused, so text that passes is valid as it stands.
size_t Utf8Length(std::string_view s, size_t i)
{
    auto b = [&](size_t k) { return (unsigned char)s[k]; };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, F5 and above lie past U+10FFFF, and 80 to BF
    // can't begin a sequence, so these all get 0.
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : (c & 0xF0) == 0xE0 ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; k++)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0; // overlong
    if (c == 0xED && b(i + 1) >= 0xA0) return 0; // surrogate
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && b(i + 1) >= 0x90) return 0; // past U+10FFFF
    return n;
}

bool IsUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Windows-1252's 80 to 9F; its five unassigned places keep their own number.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string DecodeCp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        auto c = (unsigned char)ch;
        // Outside 80 to 9F a byte's value is its code point, so E9 becomes U+00E9.
        AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

bool RowHasContent(const Row& row)
{
    // A cell of blanks counts as content; a line of separators alone doesn't.
    for (const std::string& cell : row)
        if (!cell.empty()) return true;
    return false;
}

std::string ColumnName(size_t index)
{
    std::string name = "Column ";
    name += std::to_string(index + 1);
    return name;
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool ContainsAny(const Row& row, const char* const* words)
{
    for (const std::string& cell : row) {
        std::string lower = ToLower(cell);
        // The words are sought inside the cell, so name is found in Surname as well.
        for (const char* const* w = words; *w; w++)
            if (lower.find(*w) != std::string::npos) return true;
    }
    return false;
}

} // namespace

std::string DecodeText(std::string_view bytes)
{
    auto at = [&](size_t i) { return (unsigned char)bytes[i]; };
    if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) return DecodeUtf16(bytes, true);
    if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) return DecodeUtf16(bytes, false);
    // After a UTF-8 mark the bytes are taken as UTF-8 whatever they hold; a
    // broken sequence there becomes U+FFFD rather than staying broken.
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return ValidUtf8(bytes.substr(3));
    // This test has to come before Windows-1252, which takes any bytes at all: C3 A9 is one
    // accented letter here and would become two characters there.
    if (IsUtf8(bytes)) return std::string(bytes);
    return DecodeCp1252(bytes);
}

std::vector<Row> SplitCsv(std::string_view text, std::string* error)
{
    size_t lineEnd = text.find_first_of("\r\n");
    std::string_view first = text.substr(0, lineEnd);
    char separator = first.find('\t') != std::string_view::npos ? '\t' : ',';

    std::vector<Row> rows;
    Row row;
    std::string cell;
    bool quoted = false, content = false;
    size_t cells = 0;
    // Counted as each cell ends, before it is kept.
    auto room = [&] {
        // The row doesn't hold the current cell yet, so the 2,000th cell of a row still passes and
        // the 2,001st stops the reading. The empty result then gives up the rows already split as
        // well.
        if (++cells <= kMostCells && row.size() < kMostCellsInRow)
            return true;
        if (error)
            *error = cells > kMostCells ? kTooManyCells : kTooManyCellsInRow;
        return false;
    };
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one, while separators and line ends are
                // plain text that stays in the cell.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    i++;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            content = true;
        } else if (c == separator) {
            if (!room()) return {};
            row.push_back(std::move(cell));
            cell.clear();
            content = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF is one line end, or each such line would be followed by an empty row.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
            if (!room()) return {};
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            content = false;
        } else if ((unsigned char)c == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] == 0xA0) {
            // A non-breaking space, C2 A0 in UTF-8, becomes an ordinary one; inside quotes it is
            // kept.
            cell += ' ';
            i++;
        } else {
            cell += c;
            content = true;
        }
    }
    // The last line may lack a line end. The content flag keeps the empty last cell of a text
    // ending in a separator, while a text ending in a line end adds no further row.
    if (content || !cell.empty()) {
        if (!room()) return {};
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

static Table ReadWholeTable(std::string_view bytes, bool noHeadings)
{
    Table table;
    if (bytes.size() > kMostImportBytes) {
        table.message = kImportTooLarge;
        return table;
    }
    std::vector<Row> rows;
    for (Row& row : SplitCsv(DecodeText(bytes), &table.message))
        if (RowHasContent(row)) rows.push_back(std::move(row));
    if (!table.message.empty())
        return table;
    if (rows.empty()) {
        table.message = "The file is empty.";
        return table;
    }
    size_t width = 0;
    for (const Row& row : rows) width = std::max(width, row.size());

    if (noHeadings) {
        for (size_t i = 0; i < width; i++) table.headings.push_back(ColumnName(i));
        table.rows = std::move(rows);
        return table;
    }
    static const char* const kPupilWords[] = {"name", "gender", "pronoun", "upn", nullptr};
    // Without a row holding one of the words, the first row serves as headings and hasHeadings
    // stays false. Otherwise the rows above the heading are dropped: for Class list, then
    // Surname,Forename, then Smith,Ann, heading is 1 and one data row remains.
    size_t heading = 0;
    for (size_t r = 0; r < rows.size(); r++) {
        if (ContainsAny(rows[r], kPupilWords)) {
            heading = r;
            table.hasHeadings = true;
            break;
        }
    }
    for (size_t i = 0; i < width; i++) {
        const std::string* cell = i < rows[heading].size() ? &rows[heading][i] : nullptr;
        bool blank = !cell || Trim(*cell).empty();
        table.headings.push_back(blank ? ColumnName(i) : *cell);
    }
    for (size_t r = heading + 1; r < rows.size(); r++) table.rows.push_back(std::move(rows[r]));
    return table;
}

std::string NormaliseHeading(std::string_view heading)
{
    std::string out;
    out.reserve(heading.size());
    for (char c : heading) {
        switch (c) {
        // Pupil's Name (legal) becomes pupilsnamelegal. Tabs and line ends aren't dropped here,
        // only trimmed from the ends below.
        case '\0': case ' ': case '\'': case '+': case ':': case '(': case ')': case '-': case '?': case '"':
            continue;
        default: out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
    }
    size_t start = 0, end = out.size();
    while (start < end && IsWhite(out[start])) start++;
    while (end > start && IsWhite(out[end - 1])) end--;
    return out.substr(start, end - start);
}

static KeyedTable ReadWholeKeyedTable(std::string_view bytes, const char* const* keywords)
{
    KeyedTable table;
    if (bytes.size() > kMostImportBytes) {
        table.message = kImportTooLarge;
        return table;
    }
    bool found = false;
    // Rows before the heading row are passed over. If no row holds a keyword, headings and rows
    // stay empty without a message.
    for (Row& row : SplitCsv(DecodeText(bytes), &table.message)) {
        if (!RowHasContent(row)) continue;
        if (found) {
            table.rows.push_back(std::move(row));
        } else if (ContainsAny(row, keywords)) {
            found = true;
            for (const std::string& cell : row) table.headings.push_back(NormaliseHeading(cell));
        }
    }
    return table;
}

std::string CellByAliases(const KeyedTable& table, const Row& row, std::string_view aliases)
{
    for (std::string_view alias : SplitAt(aliases, '|')) {
        // A blank heading is stored as an empty text, so an empty alias would match it.
        if (alias.empty()) continue;
        // The order of the aliases counts, not that of the columns. They have to be written as
        // NormaliseHeading writes headings, and a row too short for the column gives an empty text
        // without trying the next alias.
        for (size_t i = 0; i < table.headings.size(); i++)
            if (table.headings[i] == alias) return i < row.size() ? row[i] : std::string();
    }
    return {};
}

Table ReadTable(std::string_view bytes, bool noHeadings)
{
    Table table;
    // When ReadWithinMemory answers false, rows and headings are emptied, so that the message
    // doesn't come with part of a table.
    if (!ReadWithinMemory([&] { table = ReadWholeTable(bytes, noHeadings); }, table.message)) {
        table.rows.clear();
        table.headings.clear();
    }
    return table;
}

KeyedTable ReadKeyedTable(std::string_view bytes, const char* const* keywords)
{
    KeyedTable table;
    if (!ReadWithinMemory([&] { table = ReadWholeKeyedTable(bytes, keywords); }, table.message)) {
        table.rows.clear();
        table.headings.clear();
    }
    return table;
}

} // namespace qv::imports
