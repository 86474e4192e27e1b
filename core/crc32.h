// CRC-32 as zip, PNG and gzip use it (reflected polynomial 0xEDB88320).
#pragma once
#include <cstdint>
#include <string_view>

namespace qv {

// The CRC-32 of data. To checksum in pieces, pass the previous result as crc.
uint32_t Crc32(std::string_view data, uint32_t crc = 0);

} // namespace qv
