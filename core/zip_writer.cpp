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

void Put64(std::string& s, uint64_t v)
{
    Put32(s, uint32_t(v & 0xFFFFFFFF));
    Put32(s, uint32_t(v >> 32));
}

const uint16_t kVersion = 20;
const uint16_t kVersionZip64 = 45;
const uint16_t kUtf8Names = 0x0800;
const uint32_t kMostEntries = 0xFFFF; // the end record's field; more need the ZIP64 records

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
    const bool zip64 = entries.size() >= kMostEntries;
    if (zip64) {
        // The ZIP64 end record carries the real count, and its locator lets
        // readers find it from the ordinary end record, whose count says 0xFFFF.
        const uint64_t at = out.size();
        out += "PK\x06\x06";
        Put64(out, 44); // the size of the rest of this record
        Put16(out, kVersionZip64);
        Put16(out, kVersionZip64);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, entries.size());
        Put64(out, entries.size());
        Put64(out, dirSize);
        Put64(out, dirOffset);
        out += "PK\x06\x07";
        Put32(out, 0);
        Put64(out, at);
        Put32(out, 1); // disks
    }
    const uint32_t count = zip64 ? kMostEntries : (uint32_t)entries.size();
    out += "PK\x05\x06";
    Put32(out, 0); // this disk, the directory's disk
    Put16(out, count);
    Put16(out, count);
    Put32(out, dirSize);
    Put32(out, dirOffset);
    Put16(out, 0); // comment length
    std::string archive = std::move(out);
    out.clear();
    return archive;
}

} // namespace qv::archive
