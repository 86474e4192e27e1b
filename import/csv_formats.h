// Saved CSV formats: a set of column matches kept under a name, so that next
// year's file from the same system opens with them.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "import/pupil_columns.h"
#include "import/text_table.h"

namespace qv::imports {

struct CsvFormat {
    std::string name;
    bool noHeadings = false;
    std::vector<std::string> headings;         // normalised, in column order
    std::map<std::string, std::string> columns; // field key to normalised heading

    // 0 doesn't fit, 1 fits (other columns too), 2 fits exactly.
    int Fit(const Table& table) const;
};

CsvFormat MakeCsvFormat(const CsvFormat& named, const Table& table, const PupilColumns& columns, bool noHeadings);
PupilColumns ColumnsFromFormat(const CsvFormat& format, const Table& table);
// A file that isn't a JSON array gives no formats.
std::vector<CsvFormat> ReadCsvFormats(std::string_view text);
std::string WriteCsvFormats(const std::vector<CsvFormat>& formats);
// "csv-formats-" + the code's letters and digits lower-cased (or "school") + ".json".
std::string CsvFormatsFileName(std::string_view schoolCode);
// The words shown after a format's name for its fit.
const char* FitWords(int fit);

} // namespace qv::imports
