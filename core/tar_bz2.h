// Unpacks a .tar.bz2 file into a folder in one streaming pass, on a worker
// thread that can watch progress and stop it.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/tar_reader.h"

namespace qv::archive {

struct Progress {
    std::atomic<uint64_t> bytesRead{0}; // of the archive file, for a progress bar on another thread
};

// filter may be empty (everything is extracted); limits bound what the
// archive may make (a small archive can unpack to gigabytes); progress and
// cancel may be null. The cancel flag is read before every read
// of the file. Files and folders already made stay when extraction fails or
// stops; a file cut off part-way is removed. An archive that ends before its
// end blocks, or with a member's data still owed, is cut short.
bool ExtractTarBz2(const std::filesystem::path& archive, const std::filesystem::path& destination,
                   const NameFilter& filter, const TarLimits& limits, std::string& error, Progress* progress,
                   const std::atomic<bool>* cancel);

} // namespace qv::archive
