// Random bytes through the bzip2 decoder into the tar reader, and straight into
// a tar reader too (random bytes rarely get past bzip2's checksums). A filter
// that refuses everything keeps the run off the disk while every header,
// name check and pax record is still read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/bzip2.h"
#include "core/tar_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path root = std::filesystem::temp_directory_path() / "qv_fuzz_tar_never_made";
    const qv::archive::NameFilter refuseAll = [](const std::string&) { return false; };

    std::string error;
    qv::archive::TarReader tar(root, &refuseAll, &error);
    size_t at = 0;
    // Small, uneven pieces reach the bit reader's refill edges.
    auto source = [&](uint8_t* buffer, size_t wanted) {
        size_t n = std::min({wanted, size - at, size_t(1 + at % 97)});
        std::memcpy(buffer, data + at, n);
        at += n;
        return n;
    };
    auto sink = [&](const uint8_t* bytes, size_t count) { return tar.Feed(bytes, count); };
    qv::archive::DecodeBzip2(source, sink, error);

    std::string rawError;
    qv::archive::TarReader raw(root, &refuseAll, &rawError);
    for (size_t i = 0; i < size; i += 333)
        if (!raw.Feed(data + i, std::min<size_t>(333, size - i)))
            break;
    if (std::filesystem::exists(root))
        __builtin_trap(); // a refused member must never touch the disk
    return 0;
}
