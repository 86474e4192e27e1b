/*
 * Computes SHA-256 over input that arrives in pieces. Update first completes a partly filled
 * block, then hands whole blocks straight from the caller's memory to Compress and keeps the
 * remainder; Finish pads, writes out the digest and resets the object. Compress goes either to the
 * portable rounds or to the x86 SHA instructions, and both take and leave the state in the same
 * order of words. Between calls blockUsed is below 64, which Finish needs for its padding byte.
 */
#include "core/sha.h"
#include "core/sha256_blocks.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define QV_SHA256_X86 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define QV_SHA256_X86 0
#endif

namespace qv {

// The alignment is required by _mm_load_si128 in CompressShaNi, which reads four constants at a
// time.
alignas(16) static const uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be 1 to 31, since a shift by 32 is undefined.
static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Works on whole blocks and updates state in place; padding is the caller's part.
static void CompressPortable(uint32_t state[8], const uint8_t* p, size_t blocks)
{
    for (; blocks > 0; blocks--, p += 64) {
        uint32_t w[64];
        for (int t = 0; t < 16; t++)
            w[t] = (uint32_t)p[4 * t] << 24 | (uint32_t)p[4 * t + 1] << 16 | (uint32_t)p[4 * t + 2] << 8 | p[4 * t + 3];
        for (int t = 16; t < 64; t++) {
            uint32_t s0 = Rotr(w[t - 15], 7) ^ Rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            uint32_t s1 = Rotr(w[t - 2], 17) ^ Rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            // Word 16, for example, comes from words 0, 1, 9 and 14.
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; t++) {
            uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[t] + w[t];
            uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order matters: each variable takes its neighbour's old value before that one is
            // overwritten.
            h = g; g = f; f = e; e = d + t1;
            d = c; c = b; b = a; a = t1 + t2;
        }
        // The block's result is added to the state it started from, modulo 2^32, which chains the
        // blocks.
        state[0] += a; state[1] += b; state[2] += c; state[3] += d;
        state[4] += e; state[5] += f; state[6] += g; state[7] += h;
    }
}

#if QV_SHA256_X86
// The SHA extensions keep the state as two halves, ABEF and CDGH, and do two
// rounds per instruction; the message schedule runs four words at a time.
__attribute__((target("sha,sse4.1"))) static void CompressShaNi(uint32_t state[8], const uint8_t* p, size_t blocks)
{
    // Reverses the bytes within each 32-bit word, as the message is big-endian and x86 isn't.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // The words are rearranged once here and put back after the last block, so the loop itself
    // stays in the instructions' order.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[0]), 0xB1); // CDAB
    __m128i s1 = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[4]), 0x1B);  // EFGH
    __m128i s0 = _mm_alignr_epi8(tmp, s1, 8);   // ABEF
    s1 = _mm_blend_epi16(s1, tmp, 0xF0);        // CDGH

    for (; blocks > 0; blocks--, p += 64) {
        const __m128i abefSaved = s0, cdghSaved = s1;
        // A ring of the last 16 schedule words, four to a vector. In group 5, w[1] still holds
        // words 4 to 7 and is overwritten with 20 to 23.
        __m128i w[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; g++) {
            __m128i& cur = w[g & 3];
            if (g < 4) {
                cur = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(p + 16 * g)), byteSwap);
            } else {
                // w[t-16] + s0(w[t-15]) + w[t-7], then s1 of the two before.
                __m128i t7 = _mm_alignr_epi8(w[(g - 1) & 3], w[(g - 2) & 3], 4);
                // cur still holds the words 16 back. The second step must come last, because the
                // upper two new words depend on the lower two, which it makes itself.
                cur = _mm_sha256msg1_epu32(cur, w[(g - 3) & 3]);
                cur = _mm_sha256msg2_epu32(_mm_add_epi32(cur, t7), w[(g - 1) & 3]);
            }
            __m128i wk = _mm_add_epi32(cur, _mm_load_si128((const __m128i*)&kRound[4 * g]));
            s1 = _mm_sha256rnds2_epu32(s1, s0, wk);
            // The instruction reads only the low two words of wk, so the upper pair is moved down.
            // The first call leaves the new ABEF in s1 and the second puts it in s0, so the halves
            // are back in their places after four rounds.
            s0 = _mm_sha256rnds2_epu32(s0, s1, _mm_shuffle_epi32(wk, 0x0E));
        }
        s0 = _mm_add_epi32(s0, abefSaved);
        s1 = _mm_add_epi32(s1, cdghSaved);
    }

    tmp = _mm_shuffle_epi32(s0, 0x1B);     // FEBA
    s1 = _mm_shuffle_epi32(s1, 0xB1);      // DCHG
    s0 = _mm_blend_epi16(tmp, s1, 0xF0);   // DCBA
    s1 = _mm_alignr_epi8(s1, tmp, 8);      // HGFE
    _mm_storeu_si128((__m128i*)&state[0], s0);
    _mm_storeu_si128((__m128i*)&state[4], s1);
}

// CompressShaNi may run only when this is true; on another processor its instructions would fault.
// SSSE3 is tested for the byte shuffle and align, SSE4.1 for the blend, and leaf 7 reports the SHA
// extensions.
static bool CpuHasShaNi()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    bool sse41 = (c & (1u << 19)) != 0, ssse3 = (c & (1u << 9)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return sse41 && ssse3 && (b & (1u << 29)) != 0;
}
#endif

using CompressFn = void (*)(uint32_t*, const uint8_t*, size_t);

static CompressFn PickCompress()
{
#if QV_SHA256_X86
    if (CpuHasShaNi()) return CompressShaNi;
#endif
    return CompressPortable;
}

// Chosen once (on first use, so other files' start-up code may hash too).
static void Compress(uint32_t state[8], const uint8_t* data, size_t blocks)
{
    // A local static is initialised once even if several threads arrive together.
    static const CompressFn chosen = PickCompress();
    chosen(state, data, blocks);
}

namespace sha256_blocks {

void Portable(uint32_t state[8], const uint8_t* data, size_t blocks) { CompressPortable(state, data, blocks); }

// On false the state is untouched and nothing has been hashed.
bool Accelerated(uint32_t state[8], const uint8_t* data, size_t blocks)
{
#if QV_SHA256_X86
    if (CpuHasShaNi()) {
        CompressShaNi(state, data, blocks);
        return true;
    }
#endif
    (void)state, (void)data, (void)blocks;
    return false;
}

} // namespace sha256_blocks

static const uint32_t kInitial[8] = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };

Sha256::Sha256() : block{}, blockUsed(0), total(0) { std::memcpy(state, kInitial, sizeof(state)); }

void Sha256::Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }

void Sha256::Update(const void* data, size_t size)
{
    if (size == 0)
        return; // data may be null then, and memcpy must not see it
    const uint8_t* p = (const uint8_t*)data;
    total += size;
    if (blockUsed > 0) {
        // With 60 bytes waiting and 200 arriving, 4 complete the block, 192 go through as three
        // whole blocks and 4 are kept.
        size_t take = std::min(size, 64 - blockUsed);
        std::memcpy(block + blockUsed, p, take);
        blockUsed += take;
        p += take;
        size -= take;
        // Still short of a block, so the input is used up and there is nothing to compress yet.
        if (blockUsed < 64) return;
        Compress(state, block, 1);
        blockUsed = 0;
    }
    if (size >= 64) {
        Compress(state, p, size / 64);
        p += size / 64 * 64;
        size %= 64;
    }
    if (size > 0) {
        std::memcpy(block, p, size);
        blockUsed = size;
    }
}

std::string Sha256::Finish()
{
    uint64_t bitLength = total * 8;
    block[blockUsed++] = 0x80;
    // The length needs the last 8 bytes. A final part of 55 bytes plus 0x80 just fits; one of 56
    // needs a further block.
    if (blockUsed > 56) {
        std::memset(block + blockUsed, 0, 64 - blockUsed);
        Compress(state, block, 1);
        blockUsed = 0;
    }
    std::memset(block + blockUsed, 0, 56 - blockUsed);
    // The length in bits, high byte first.
    for (int i = 0; i < 8; i++) block[56 + i] = (uint8_t)(bitLength >> (56 - 8 * i));
    Compress(state, block, 1);

    std::string digest(32, '\0');
    // Each state word is written high byte first, whatever the machine's own order.
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 4; j++) digest[(size_t)(4 * i + j)] = (char)(uint8_t)(state[i] >> (24 - 8 * j));
    *this = Sha256();
    return digest;
}

std::string Sha256::FinishHex() { return HexLower(Finish()); }

std::string Sha256Digest(std::string_view bytes)
{
    Sha256 h;
    h.Update(bytes);
    return h.Finish();
}

std::string Sha256Hex(std::string_view bytes) { return HexLower(Sha256Digest(bytes)); }

} // namespace qv
