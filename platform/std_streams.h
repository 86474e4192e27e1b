// The process's standard input and output as raw bytes (binary on Windows,
// where the "-mcp" bridge reads and writes them through their handles).
#pragma once
#include <cstddef>
#include <string_view>

namespace qv::platform {

// Both standard input and standard output exist.
bool HasStandardStreams();
// Up to size bytes: the count, 0 at the end of input, below 0 on failure.
long ReadStandardInput(char* buffer, size_t size);
// Writes all of bytes; false when writing failed.
bool WriteStandardOutput(std::string_view bytes);

} // namespace qv::platform
