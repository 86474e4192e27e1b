// Random text as a formats file: what is read is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "import/csv_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<qv::imports::CsvFormat> formats = qv::imports::ReadCsvFormats(text);
    std::vector<qv::imports::CsvFormat> again = qv::imports::ReadCsvFormats(qv::imports::WriteCsvFormats(formats));
    if (again.size() != formats.size()) std::abort();
    for (size_t i = 0; i < formats.size(); i++)
        if (again[i].name != formats[i].name || again[i].noHeadings != formats[i].noHeadings
            || again[i].headings != formats[i].headings || again[i].columns != formats[i].columns)
            std::abort();
    return 0;
}
