#include "core/crc32.h"
#include "core/zip.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace qv::archive {

namespace {

uint32_t Get16(std::string_view s, uint64_t at)
{
    return uint32_t((unsigned char)s[at]) | uint32_t((unsigned char)s[at + 1]) << 8;
}

uint32_t Get32(std::string_view s, uint64_t at) { return Get16(s, at) | Get16(s, at + 2) << 16; }
uint64_t Get64(std::string_view s, uint64_t at) { return uint64_t(Get32(s, at)) | uint64_t(Get32(s, at + 4)) << 32; }

bool Fail(std::string* error, const char* text)
{
    if (error) *error = text;
    return false;
}

const char* const kNotZip = "This isn't a zip archive.";
const char* const kDamaged = "The archive is damaged.";
const char* const kMethod = "The archive uses a kind of compression this program can't read.";
const char* const kTooLarge = kZipTooLarge;

const uint64_t kEndSize = 22;
const uint64_t kLongestComment = 65535;

// Where one entry's record points, read and checked against the archive's
// bounds; nothing is unpacked yet.
struct Record {
    std::string_view name;
    uint32_t method = 0, crc = 0;
    uint64_t storedSize = 0, fullSize = 0;
    uint64_t local = 0;  // the local header
    uint64_t dataAt = 0; // its data, just after the local header
};

// Sizes and the header's place that don't fit 32 bits are 0xFFFFFFFF in the
// record and follow, 64 bits each, in its ZIP64 extra field (id 1).
bool ReadZip64Extra(std::string_view extra, Record& r)
{
    const bool wide[3] = {r.fullSize == 0xFFFFFFFF, r.storedSize == 0xFFFFFFFF, r.local == 0xFFFFFFFF};
    if (!wide[0] && !wide[1] && !wide[2]) return true;
    for (uint64_t at = 0; at + 4 <= extra.size();) {
        const uint32_t id = Get16(extra, at), length = Get16(extra, at + 2);
        if (at + 4 + length > extra.size()) return false;
        if (id == 1) {
            uint64_t* fields[3] = {&r.fullSize, &r.storedSize, &r.local};
            uint64_t place = at + 4;
            for (int k = 0; k < 3; k++) {
                if (!wide[k]) continue;
                if (place + 8 > at + 4 + length) return false;
                *fields[k] = Get64(extra, place);
                place += 8;
            }
            return true;
        }
        at += 4 + length;
    }
    return false;
}

bool ReadRecords(std::string_view archive, std::vector<Record>& records, std::string* error,
                 const ZipLimits& limits)
{
    const uint64_t size = archive.size();
    if (size < kEndSize) return Fail(error, kNotZip);

    // The end record is the last thing in the archive but for its comment.
    uint64_t lowest = size > kEndSize + kLongestComment ? size - kEndSize - kLongestComment : 0;
    uint64_t end = size - kEndSize;
    while (archive.compare(end, 4, "PK\x05\x06") != 0) {
        if (end == lowest) return Fail(error, kNotZip);
        end--;
    }

    uint64_t count = Get16(archive, end + 10);
    uint64_t at = Get32(archive, end + 16);
    // A field at its largest value says the ZIP64 end record holds it; its
    // locator lies just before the ordinary end record.
    if ((count == 0xFFFF || at == 0xFFFFFFFF) && end >= 20 && archive.compare(end - 20, 4, "PK\x06\x07") == 0) {
        const uint64_t record = Get64(archive, end - 20 + 8);
        if (record > end - 20 || end - 20 - record < 56 || archive.compare(record, 4, "PK\x06\x06") != 0)
            return Fail(error, kDamaged);
        count = Get64(archive, record + 32);
        at = Get64(archive, record + 48);
    }
    if (count > limits.entries) return Fail(error, kTooLarge);
    uint64_t total = 0;
    records.reserve(count);
    for (uint64_t i = 0; i < count; i++) {
        if (at > size || at + 46 > size || archive.compare(at, 4, "PK\x01\x02") != 0) return Fail(error, kDamaged);
        Record r;
        r.method = Get16(archive, at + 10);
        r.crc = Get32(archive, at + 16);
        r.storedSize = Get32(archive, at + 20);
        r.fullSize = Get32(archive, at + 24);
        const uint32_t nameLen = Get16(archive, at + 28);
        const uint32_t extraLen = Get16(archive, at + 30);
        const uint32_t commentLen = Get16(archive, at + 32);
        r.local = Get32(archive, at + 42);
        if (at + 46 + nameLen + extraLen > size) return Fail(error, kDamaged);
        r.name = archive.substr(at + 46, nameLen);
        if (!ReadZip64Extra(archive.substr(at + 46 + nameLen, extraLen), r)) return Fail(error, kDamaged);

        if (r.local > size || r.local + 30 > size || archive.compare(r.local, 4, "PK\x03\x04") != 0) return Fail(error, kDamaged);
        r.dataAt = r.local + 30 + Get16(archive, r.local + 26) + Get16(archive, r.local + 28);
        if (r.storedSize > size || r.dataAt + r.storedSize > size) return Fail(error, kDamaged);
        if (r.method != 0 && r.method != 8) return Fail(error, kMethod);

        // Several entries may claim one entry's data, so the total counts
        // each of them.
        if (r.fullSize > limits.entrySize || total + r.fullSize > limits.totalSize) return Fail(error, kTooLarge);
        total += r.fullSize;
        records.push_back(r);
        at += 46 + nameLen + extraLen + commentLen;
    }

    // Each entry owns its header and data: entries that share bytes make a
    // small archive unpack to far more than it holds, so none is unpacked.
    std::vector<const Record*> byPlace;
    for (const Record& r : records) byPlace.push_back(&r);
    std::sort(byPlace.begin(), byPlace.end(), [](const Record* a, const Record* b) { return a->local < b->local; });
    for (size_t i = 1; i < byPlace.size(); i++)
        if (byPlace[i]->local < byPlace[i - 1]->dataAt + byPlace[i - 1]->storedSize) return Fail(error, kDamaged);
    return true;
}

bool ReadEntries(std::string_view archive, std::vector<ZipEntry>& out, const Inflater& inflater,
                 std::string* error, const ZipLimits& limits)
{
    std::vector<Record> records;
    if (!ReadRecords(archive, records, error, limits)) return false;
    for (const Record& r : records) {
        ZipEntry entry;
        entry.name = r.name;
        std::string_view stored = archive.substr(r.dataAt, r.storedSize);
        if (r.method == 0) {
            if (r.storedSize != r.fullSize) return Fail(error, kDamaged);
            entry.data = stored;
        } else {
            if (!inflater) return Fail(error, kMethod);
            // An empty entry needs no inflating, and a size of 0 would ask
            // the inflater for "any length".
            if (r.fullSize > 0 && !inflater(stored, r.fullSize, entry.data)) return Fail(error, kDamaged);
        }
        // A damaged entry must not pass for a good one.
        if (entry.data.size() != r.fullSize || Crc32(entry.data) != r.crc) return Fail(error, kDamaged);
        out.push_back(std::move(entry));
    }
    return true;
}

} // namespace

bool ReadZip(std::string_view archive, std::vector<ZipEntry>& out, const Inflater& inflater, std::string* error,
             const ZipLimits& limits)
{
    out.clear();
    try {
        return ReadEntries(archive, out, inflater, error, limits);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Within the limits, but more than this computer can hold just now.
    out.clear();
    return Fail(error, kTooLarge);
}

bool IsSafeEntryName(std::string_view name)
{
    if (name.empty() || name.find('\0') != name.npos || name.find(':') != name.npos) return false;
    if (name.back() == '/') name.remove_suffix(1); // a folder
    size_t start = 0;
    while (true) {
        size_t stop = name.find_first_of("/\\", start);
        std::string_view part = name.substr(start, stop == name.npos ? name.npos : stop - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (stop == name.npos) return true;
        start = stop + 1;
    }
}

} // namespace qv::archive
