// SHA-1, SHA-256 (whole or incremental) and HMAC-SHA256. Digests are byte
// strings; the Hex forms are lower-case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// For short texts only (password digests and the like): copies its input.
std::string Sha1Hex(std::string_view bytes);

std::string Sha256Hex(std::string_view bytes);
std::string Sha256Digest(std::string_view bytes); // 32 raw bytes

// Feed a download piece by piece without holding it whole.
class Sha256 {
public:
    Sha256();
    void Update(std::string_view bytes);
    void Update(const void* data, size_t size);
    // The digest of everything fed (32 raw bytes); the object starts again
    // afterwards, ready for a new message.
    std::string Finish();
    std::string FinishHex();

private:
    uint32_t state[8];
    uint8_t block[64];
    size_t blockUsed;
    uint64_t total;
};

// RFC 2104 with a 64-byte block; 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view message);

// Lower-case hexadecimal, two digits a byte, high half first.
std::string HexLower(std::string_view bytes);

} // namespace qv
