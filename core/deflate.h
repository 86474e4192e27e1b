// Raw DEFLATE (RFC 1951: no zlib header, no checksum), the coder of zip entries.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::archive {

// The raw DEFLATE form of data, made by zlib at level 6. Empty when
// compression fails, and for empty data (its stream would be a lone empty
// block).
std::string RawDeflate(std::string_view data);

// Inflates raw DEFLATE data into out. expectedSize 0 means unknown; otherwise
// the result must be exactly that long. False for bad data or a wrong length.
bool Inflate(std::string_view compressed, uint64_t expectedSize, std::string& out);

// Inflates raw DEFLATE data of unknown size that may not grow beyond limit
// bytes, so a hostile stream can't take more memory than its use needs.
// False for bad data or a longer result.
bool InflateAtMost(std::string_view compressed, uint64_t limit, std::string& out);

} // namespace qv::archive
