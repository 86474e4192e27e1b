// Zip archives written and read in memory: one disk, stored or DEFLATE
// entries, UTF-8 names. The writer keeps 32-bit sizes and offsets and adds
// the ZIP64 end records when there are 65,535 entries or more; the reader
// also takes ZIP64 sizes and offsets. No encryption, no archive comment or
// extra fields written.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::archive {

// Raw DEFLATE compressor; an empty result means "store it as it is".
using Compressor = std::function<std::string(std::string_view data)>;
// Raw DEFLATE inflater: (compressed, expected size, out) -> true when out holds
// exactly the expected number of bytes.
using Inflater = std::function<bool(std::string_view compressed, uint64_t expectedSize, std::string& out)>;

struct ZipWriter {
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint32_t size = 0;           // uncompressed
        uint32_t compressedSize = 0; // as stored
        uint32_t offset = 0;         // of the local header in out
        uint16_t method = 0;         // 0 stored, 8 deflated
    };

    Compressor compress; // may be empty: every entry is stored
    // Stamped on every entry; year in full, month 1 to 12.
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::vector<Entry> entries;
    std::string out; // local headers and data so far

    // name: UTF-8 with "/" separators, written unchanged.
    void Add(std::string_view name, std::string_view data);
    // The whole archive; out is left empty and the writer is done.
    std::string Finish();
};

struct ZipEntry {
    std::string name; // as stored in the central directory, unchecked
    std::string data; // uncompressed
};

// How much a reader unpacks before it calls the archive too large: each
// entry's size, all entries' sizes together (packed data can unpack to far
// more than the archive's own size) and the number of entries. Callers set what their files need: a .docx or a support package is
// a few megabytes.
struct ZipLimits {
    uint64_t entrySize = uint64_t(256) << 20;
    uint64_t totalSize = uint64_t(1) << 30;
    uint32_t entries = 10000;
};
// The error of an archive past its limits, for callers that say which.
inline constexpr const char* kZipTooLarge = "The archive is too large to open.";

// Reads every entry, in central-directory order. inflater may be empty, and
// then only stored entries can be read. On failure out holds the entries read
// before the bad one (callers discard it) and error, when given, a sentence
// for the user. Each entry's length and CRC-32 are checked. Sizes are checked
// against the limits, and entries that share bytes (one entry's header or
// data inside another's) are refused, before anything is unpacked; running
// out of memory fails the read rather than escaping it.
bool ReadZip(std::string_view archive, std::vector<ZipEntry>& out, const Inflater& inflater,
             std::string* error = nullptr, const ZipLimits& limits = {});

// Whether an entry's name can be used as a relative path under a folder:
// not empty, no leading "/" or "\", no drive or stream colon, no "." or ".."
// parts, no empty parts (one trailing "/" marks a folder and is allowed), no
// NUL. Both "/" and "\" count as separators.
bool IsSafeEntryName(std::string_view name);

} // namespace qv::archive
