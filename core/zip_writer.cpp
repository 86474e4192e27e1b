#include "core/crc32.h"
#include "core/zip.h"

namespace qv::archive {

namespace {

void Put16(std::string& s, uint32_t v)
{
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

uint16_t DosTime(const ZipWriter& w) { return (uint16_t)(w.hour * 2048 + w.minute * 32 + w.second / 2); }
uint16_t DosDate(const ZipWriter& w) { return (uint16_t)((w.year - 1980) * 512 + w.month * 32 + w.day); }

// Method to name length: the same fields in the same order in the local and
// the central header.
void PutEntryFields(std::string& s, const ZipWriter::Entry& e, const ZipWriter& w)
{
    Put16(s, e.method);
    Put16(s, DosTime(w));
    Put16(s, DosDate(w));
    Put32(s, e.crc);
    Put32(s, e.compressedSize);
    Put32(s, e.size);
    Put16(s, (uint32_t)e.name.size());
}

const uint16_t kVersion = 20;
const uint16_t kUtf8Names = 0x0800;

} // namespace

void ZipWriter::Add(std::string_view name, std::string_view data)
{
    Entry e;
    e.name = name;
    e.crc = Crc32(data);
    e.size = (uint32_t)data.size();
    e.offset = (uint32_t)out.size();

    std::string packed;
    if (compress) packed = compress(data);
    bool deflated = !packed.empty() && packed.size() < data.size();
    std::string_view stored = deflated ? std::string_view(packed) : data;
    e.method = deflated ? 8 : 0;
    e.compressedSize = (uint32_t)stored.size();

    out += "PK\x03\x04";
    Put16(out, kVersion);
    Put16(out, kUtf8Names);
    PutEntryFields(out, e, *this);
    Put16(out, 0); // extra field length
    out += name;
    out += stored;
    entries.push_back(std::move(e));
}

std::string ZipWriter::Finish()
{
    const uint32_t dirOffset = (uint32_t)out.size();
    for (const Entry& e : entries) {
        out += "PK\x01\x02";
        Put16(out, kVersion); // made by
        Put16(out, kVersion); // needed
        Put16(out, kUtf8Names);
        PutEntryFields(out, e, *this);
        out.append(12, '\0'); // extra and comment lengths, disk, internal and external attributes
        Put32(out, e.offset);
        out += e.name;
    }
    const uint32_t dirSize = (uint32_t)out.size() - dirOffset;
    out += "PK\x05\x06";
    Put32(out, 0); // this disk, the directory's disk
    Put16(out, (uint32_t)entries.size() & 0xFFFF);
    Put16(out, (uint32_t)entries.size() & 0xFFFF);
    Put32(out, dirSize);
    Put32(out, dirOffset);
    Put16(out, 0); // comment length
    std::string archive = std::move(out);
    out.clear();
    return archive;
}

} // namespace qv::archive
