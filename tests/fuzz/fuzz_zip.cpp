// Random bytes into the zip reader and the inflater. Whatever reads must
// survive a round trip through the writer and the compressor.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/deflate.h"
#include "core/zip.h"

// The lowest bit of the first byte picks the target for the rest. When it is set, the bytes are
// inflated, and whatever comes out must survive deflating and inflating again. When it is clear,
// they are read as a zip, whose entries are written and read back. Input that can't be read ends
// the run quietly; a broken round trip aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(bytes) + 1, size - 1);

    if (bytes[0] & 1) {
        std::string out;
        // Empty output stops here too, since the check below takes an empty packed string for a
        // failure.
        if (!qv::archive::Inflate(input, 0, out) || out.empty()) return 0;
        std::string again;
        std::string packed = qv::archive::RawDeflate(out);
        if (packed.empty() || !qv::archive::Inflate(packed, out.size(), again) || again != out) abort();
        return 0;
    }

    std::vector<qv::archive::ZipEntry> entries;
    std::string error;
    if (!qv::archive::ReadZip(input, entries, qv::archive::Inflate, &error)) {
        if (error.empty()) abort();
        return 0;
    }
    qv::archive::ZipWriter writer;
    writer.compress = qv::archive::RawDeflate;
    for (const auto& e : entries) {
        (void)qv::archive::IsSafeEntryName(e.name);
        writer.Add(e.name, e.data);
    }
    std::vector<qv::archive::ZipEntry> back;
    if (!qv::archive::ReadZip(writer.Finish(), back, qv::archive::Inflate)) abort();
    if (back.size() != entries.size()) abort();
    for (size_t i = 0; i < back.size(); i++)
        if (back[i].name != entries[i].name || back[i].data != entries[i].data) abort();
    return 0;
}
