/*
 * Checks the SHA-1, SHA-256, SHA-512 and HMAC-SHA-256 code in three ways. Published digests pin
 * down fixed inputs. Other tests compare two routes to one answer: pieces against the whole
 * message, a long key against its digest, and the accelerated block function against the portable
 * one. Finally, random inputs are hashed both here and by the openssl tool, where that is
 * installed. Random data comes from generators with fixed seeds, so a failure repeats on the next
 * run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "core/ed25519.h"
#include "core/sha.h"
#include "core/sha256_blocks.h"
#include "tests/support/support.h"

using qv::HexLower;

// n bytes seeded from rng, so that one generator drives a whole test.
static std::string RandomBytes(std::mt19937& rng, size_t n)
{
    // Takes one number from rng as the seed, so successive calls give different bytes while the
    // whole sequence stays the same from run to run.
    return qv::test::RandomBytes(n, rng());
}

TEST(Sha, KnownDigests)
{
    EXPECT_EQ(HexLower(qv::crypto::Sha512("abc")),
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(qv::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(qv::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // These 56 bytes don't leave room in a 64-byte block for the padding byte and the 8-byte
    // length (56 + 9 = 65), so the padding spills into a second block.
    EXPECT_EQ(qv::Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(qv::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(qv::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(qv::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding has a block to itself.
    EXPECT_EQ(qv::Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(HexLower(qv::Sha256Digest("abc")), qv::Sha256Hex("abc"));
    EXPECT_EQ(qv::Sha256Digest("abc").size(), 32u);
}

TEST(Sha, HmacMatchesPublishedVectors)
{
    // RFC 4231 cases 1, 2 and 6 (a key longer than a block).
    EXPECT_EQ(HexLower(qv::HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(HexLower(qv::HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(HexLower(qv::HmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Sha, HmacKeyLongerThanABlockActsAsItsDigest)
{
    // One byte over the 64-byte block, the shortest key that HMAC replaces by its digest.
    const std::string key(65, 'k');
    EXPECT_EQ(qv::HmacSha256(key, "message"), qv::HmacSha256(qv::Sha256Digest(key), "message"));
    // 64 bytes is still used as it is.
    const std::string block(64, 'k');
    EXPECT_NE(qv::HmacSha256(block, "message"), qv::HmacSha256(qv::Sha256Digest(block), "message"));
}

TEST(Sha, IncrementalMatchesWholeForAnySplit)
{
    std::mt19937 rng(11);
    const std::string message = RandomBytes(rng, 5000);
    const std::string whole = qv::Sha256Digest(message);
    for (int round = 0; round < 200; round++) {
        qv::Sha256 h;
        size_t pos = 0;
        while (pos < message.size()) {
            // Pieces run from 0 to 149 bytes: empty updates, ones that stay inside a block, and
            // ones that fill a block left half full and go on past the next.
            size_t piece = std::min<size_t>(rng() % 150, message.size() - pos);
            h.Update(std::string_view(message).substr(pos, piece));
            pos += piece;
        }
        ASSERT_EQ(h.Finish(), whole) << round;
    }
    qv::Sha256 reused; // starts again after Finish
    reused.Update("junk");
    reused.Finish();
    reused.Update("abc");
    EXPECT_EQ(reused.FinishHex(), qv::Sha256Hex("abc"));
}

TEST(Sha, AcceleratedBlocksMatchPortableBlocks)
{
    uint32_t probe[8] = {};
    uint8_t zero[64] = {};
    // A trial call on throwaway data tells whether the processor can do this at all. Without it
    // the test would compare against a state nobody had worked on.
    if (!qv::sha256_blocks::Accelerated(probe, zero, 1)) GTEST_SKIP() << "no SHA extensions on this processor";
    std::mt19937 rng(5);
    for (size_t blocks : { 1, 2, 3, 17 }) {
        std::string data = RandomBytes(rng, blocks * 64);
        uint32_t a[8], b[8];
        // Both sides start from the same random state; the chained assignment draws one number for
        // the two. The block functions are thus tried from states other than the standard starting
        // one.
        for (int i = 0; i < 8; i++) a[i] = b[i] = (uint32_t)rng();
        qv::sha256_blocks::Portable(a, (const uint8_t*)data.data(), blocks);
        qv::sha256_blocks::Accelerated(b, (const uint8_t*)data.data(), blocks);
        EXPECT_EQ(std::vector<uint32_t>(a, a + 8), std::vector<uint32_t>(b, b + 8)) << blocks;
    }
}

#ifndef _WIN32
// Lengths around the padding edges of one and two blocks, and a few large ones.
static std::vector<size_t> InterestingLengths()
{
    std::vector<size_t> lengths;
    // The run covers the places where padding needs another block: 55 to 56 and 119 to 120 for
    // 64-byte blocks, 111 to 112 for SHA-512's 128-byte ones. The list below adds later edges such
    // as 183 to 184 and 239 to 240.
    for (size_t n = 0; n <= 130; n++) lengths.push_back(n);
    for (size_t n : { 183, 184, 191, 192, 193, 239, 240, 255, 256, 257, 1000, 4095, 4096, 65537, 300001 })
        lengths.push_back(n);
    return lengths;
}

// openssl's answer for a file, as lower-case hex.
static std::string OpensslDigest(const std::string& args, const std::string& bytes)
{
    qv::test::TempFolder folder("qv_sha");
    const std::filesystem::path file = folder / "input";
    // No digest equals this sentence, so the caller's comparison fails and prints the reason.
    if (!qv::test::WriteWholeFile(file, bytes))
        return "the input couldn't be written";
    // With -r the digest comes first on the line, followed by a space and the file name, so
    // cutting at the first space leaves the hex. If openssl fails, the result is empty and the
    // comparison fails.
    std::string command = "openssl dgst " + args + " -r '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out.substr(0, out.find(' '));
}
#endif

TEST(Sha, AgreesWithOpensslOnRandomInputs)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs the openssl tool";
#else
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl isn't installed";
    std::mt19937 rng(3);
    for (size_t n : InterestingLengths()) {
        std::string bytes = RandomBytes(rng, n);
        // About a third of the keys have 64 to 163 bytes, the others 1 to 64, so keys on both
        // sides of the block size are tried.
        std::string key = RandomBytes(rng, rng() % 3 == 0 ? 64 + rng() % 100 : 1 + rng() % 64);
        ASSERT_EQ(qv::Sha256Hex(bytes), OpensslDigest("-sha256", bytes)) << n;
        ASSERT_EQ(qv::Sha1Hex(bytes), OpensslDigest("-sha1", bytes)) << n;
        ASSERT_EQ(HexLower(qv::crypto::Sha512(bytes)), OpensslDigest("-sha512", bytes)) << n;
        // The key goes over as hex, because random bytes can't be passed on a command line as they
        // are.
        ASSERT_EQ(HexLower(qv::HmacSha256(key, bytes)),
                  OpensslDigest("-sha256 -mac HMAC -macopt hexkey:" + HexLower(key), bytes))
            << n << " key " << key.size();
    }
#endif
}
