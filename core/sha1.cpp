/*
 * Hashes a message in one go: pads a copy to whole 64-byte blocks, runs 80 rounds on each and
 * returns the five state words as hex.
 */
#include "core/sha.h"

namespace qv {

// n must be 1 to 31, since a shift by 32 is undefined.
static uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

std::string Sha1Hex(std::string_view bytes)
{
    // Padded whole: 0x80, zeros to 56 mod 64, then the bit length big-endian.
    std::string m(bytes);
    // Counts the message without its padding. Three bytes pad to one block; 60 leave no room for
    // the length and pad to 128.
    uint64_t bitLength = (uint64_t)bytes.size() * 8;
    m += '\x80';
    while (m.size() % 64 != 56) m += '\0';
    for (int i = 7; i >= 0; i--) m += (char)(unsigned char)(bitLength >> (i * 8));

    uint32_t h[5] = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
    const unsigned char* p = (const unsigned char*)m.data();
    for (size_t off = 0; off < m.size(); off += 64) {
        uint32_t w[80];
        for (int t = 0; t < 16; t++)
            w[t] = (uint32_t)p[off + 4 * t] << 24 | (uint32_t)p[off + 4 * t + 1] << 16 | (uint32_t)p[off + 4 * t + 2] << 8 | p[off + 4 * t + 3];
        for (int t = 16; t < 80; t++) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int t = 0; t < 80; t++) {
            uint32_t f, k;
            if (t < 20) { f = (b & c) | (~b & d); k = 0x5A827999; }
            else if (t < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1; }
            else if (t < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDC; }
            else { f = b ^ c ^ d; k = 0xCA62C1D6; }
            uint32_t tmp = Rotl(a, 5) + f + e + k + w[t];
            e = d; d = c; c = Rotl(b, 30); b = a; a = tmp;
        }
        // Added, not assigned: each block builds on the state before it, modulo 2^32.
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e;
    }
    std::string digest;
    // High byte first, whatever the machine's own order.
    for (uint32_t v : h)
        for (int i = 3; i >= 0; i--) digest += (char)(unsigned char)(v >> (i * 8));
    return HexLower(digest);
}

} // namespace qv
