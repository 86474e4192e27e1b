// Random bytes as an imported file: decoding must always give valid UTF-8,
// and splitting and both table readers must neither crash nor hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text.h"
#include "import/pupil_columns.h"
#include "import/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text = qv::imports::DecodeText(bytes);
    if (qv::ValidUtf8(text) != text) std::abort();
    (void)qv::imports::SplitCsv(text);
    qv::imports::Table table = qv::imports::ReadTable(bytes, size % 2 == 0);
    for (const auto& row : table.rows)
        if (row.size() > table.headings.size()) std::abort();
    static const char* const kKeys[] = {"upn", "session", nullptr};
    qv::imports::KeyedTable keyed = qv::imports::ReadKeyedTable(bytes, kKeys);
    for (const auto& row : keyed.rows) (void)qv::imports::CellByAliases(keyed, row, "ref|upn");
    (void)qv::imports::BuildPupils(table, qv::imports::MatchPupilColumns(table, {}), {});
    (void)qv::imports::ReadNameList(bytes, {}, 1);
    return 0;
}
