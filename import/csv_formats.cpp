/*
 * Matches a saved CSV format to an opened table and turns formats into JSON text and back.
 * MakeCsvFormat stores headings where PupilColumns has column numbers, and ColumnsFromFormat looks
 * those headings up again, so a match survives columns being moved. Both sides go through
 * NormaliseHeading, because headings are compared as exact strings. No file is opened here: text
 * goes in and out, and CsvFormatsFileName supplies only a name.
 */
#include "import/csv_formats.h"

#include <algorithm>

#include "core/json.h"

namespace qv::imports {

namespace {

std::vector<std::string> Normalised(const std::vector<std::string>& headings)
{
    std::vector<std::string> out;
    out.reserve(headings.size());
    for (const std::string& h : headings) out.push_back(NormaliseHeading(h));
    return out;
}

} // namespace

// Say a format has headings upn, surname and form, and matches the first two. A table with the
// same three in another order gives 2, one with only upn and surname gives 1, and one without
// surname gives 0.
int CsvFormat::Fit(const Table& table) const
{
    std::vector<std::string> have = Normalised(table.headings);
    // Without headings only the number of columns can be compared, so such a format never gets 2.
    if (noHeadings) return headings.size() == have.size() ? 1 : 0;
    for (const auto& [key, heading] : columns)
        if (std::find(have.begin(), have.end(), heading) == have.end()) return 0;
    // Both lists are sorted copies, so column order doesn't count, though a heading that appears
    // twice must do so in both.
    std::vector<std::string> mine = headings;
    std::sort(have.begin(), have.end());
    std::sort(mine.begin(), mine.end());
    return have == mine ? 2 : 1;
}

// Only the name is taken from named; the rest comes from the table and the current matches.
CsvFormat MakeCsvFormat(const CsvFormat& named, const Table& table, const PupilColumns& columns, bool noHeadings)
{
    CsvFormat format;
    format.name = named.name;
    format.noHeadings = noHeadings;
    format.headings = Normalised(table.headings);
    for (int f = 0; f < kFieldCount; f++) {
        int col = columns.column[f];
        // A negative or too large column number leaves the field out of the map, and Fit then
        // doesn't ask for it.
        if (col >= 0 && (size_t)col < format.headings.size()) format.columns[kFields[f].key] = format.headings[col];
    }
    return format;
}

PupilColumns ColumnsFromFormat(const CsvFormat& format, const Table& table)
{
    PupilColumns c;
    std::vector<std::string> have = Normalised(table.headings);
    for (int f = 0; f < kFieldCount; f++) {
        auto at = format.columns.find(kFields[f].key);
        if (at == format.columns.end()) continue;
        auto found = std::find(have.begin(), have.end(), at->second);
        // The first column with the heading is taken. With headings form and upn, a field saved as
        // upn gets column 1. A field not found keeps the value PupilColumns starts with.
        if (found != have.end()) c.column[f] = (int)(found - have.begin());
    }
    return c;
}

std::vector<CsvFormat> ReadCsvFormats(std::string_view text)
{
    std::vector<CsvFormat> formats;
    json::Value top;
    if (!json::Parse(text, top) || top.type != json::TypeArray) return formats;
    for (const json::Value& item : top.items) {
        CsvFormat f;
        f.name = item.GetString("name");
        // An item without a name is skipped, and the ones after it are still read.
        if (f.name.empty()) continue;
        f.noHeadings = item.GetString("noHeadings") == "true";
        for (const json::Value& h : item.Get("headings").items) f.headings.push_back(h.AsString());
        const json::Value& columns = item.Get("columns");
        // Keys are kept without checking them against kFields. ColumnsFromFormat ignores an
        // unknown one, but Fit still needs its heading in the table.
        for (size_t i = 0; i < columns.keys.size(); i++) f.columns[columns.keys[i]] = columns.values[i].AsString();
        formats.push_back(std::move(f));
    }
    return formats;
}

std::string WriteCsvFormats(const std::vector<CsvFormat>& formats)
{
    json::Value top = json::MakeArray();
    for (const CsvFormat& f : formats) {
        json::Value item = json::MakeObject();
        item.Set("name", json::MakeString(f.name));
        item.Set("noHeadings", json::MakeBool(f.noHeadings));
        json::Value headings = json::MakeArray();
        for (const std::string& h : f.headings) headings.Push(json::MakeString(h));
        item.Set("headings", std::move(headings));
        // The map keeps its keys in byte order, as the file wants them.
        json::Value columns = json::MakeObject();
        for (const auto& [key, heading] : f.columns) columns.Set(key, json::MakeString(heading));
        item.Set("columns", std::move(columns));
        top.Push(std::move(item));
    }
    std::string out;
    json::WritePretty(out, top);
    out += '\n';
    return out;
}

// Other characters, such as spaces, dots and slashes, are dropped, so the code can't add a folder
// to the name. "AB-12" gives "csv-formats-ab12.json".
std::string CsvFormatsFileName(std::string_view schoolCode)
{
    std::string part;
    for (char c : schoolCode) {
        if (c >= 'A' && c <= 'Z') part += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) part += c;
    }
    if (part.empty()) part = "school";
    std::string name = "csv-formats-";
    name += part;
    name += ".json";
    return name;
}

const char* FitWords(int fit)
{
    return fit == 2 ? "  (fits)" : fit == 1 ? "  (fits, other columns too)" : "  (different columns)";
}

} // namespace qv::imports
