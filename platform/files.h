// Whole-file reading and the safe writer that every data file goes through.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace qv::platform {

// True when the whole file was read into out; out is left alone on failure.
bool ReadFile(const std::filesystem::path& path, std::string& out);

enum class FileAccess {
    Normal,    // the usual rights for a new file of this user
    OwnerOnly, // readable by this user alone (mode 0600 on Linux; Windows'
               // per-user folders already keep others out)
};

// Writes path + ".new", flushes it to disk, moves it over path and flushes the
// folder, so a reader sees the old file or the new one, never half of one.
// Missing parent folders are made. False when the file doesn't now hold
// exactly these bytes; a failed move deletes the copy.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes,
                     FileAccess access = FileAccess::Normal);

} // namespace qv::platform
