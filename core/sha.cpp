/*
 * Writes bytes as hex and computes HMAC-SHA256 as two hashes, the second taking in the first one's
 * digest.
 */
#include "core/sha.h"

namespace qv {

std::string HexLower(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string HmacSha256(std::string_view key, std::string_view message)
{
    // A key over 64 bytes is replaced by its 32-byte digest; then zeros fill the block.
    std::string k = key.size() > 64 ? Sha256Digest(key) : std::string(key);
    k.resize(64, '\0');
    std::string inner(64, '\0'), outer(64, '\0');
    for (size_t i = 0; i < 64; i++) {
        inner[i] = (char)(k[i] ^ 0x36);
        outer[i] = (char)(k[i] ^ 0x5C);
    }
    Sha256 h;
    h.Update(inner);
    h.Update(message);
    std::string innerDigest = h.Finish();
    // Finish has reset h, so the outer hash starts afresh.
    h.Update(outer);
    h.Update(innerDigest);
    return h.Finish();
}

} // namespace qv
