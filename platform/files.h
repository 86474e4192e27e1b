// Whole-file reading and the safe writer that every data file goes through.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace qv::platform {

// True when the whole file was read into out; out is left alone when the file
// can't be opened.
bool ReadFile(const std::filesystem::path& path, std::string& out);

// Writes path + ".new", flushes it to disk, moves it over path and flushes the
// folder, so a reader sees the old file or the new one, never half of one.
// Missing parent folders are made. False (and no ".new" left behind after a
// failed move) when the file doesn't now hold exactly these bytes.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes);

} // namespace qv::platform
