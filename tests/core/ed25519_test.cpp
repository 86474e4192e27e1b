// Signature checking against RFC 8032's vectors and, natively, against
// libsodium on many random and damaged signatures.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/ed25519.h"
#include "tests/support/support.h"

#ifndef _WIN32
#include <sodium.h>
#endif

namespace {

using qv::crypto::Ed25519Verify;

std::string Hex(const char* hex)
{
    std::string out;
    for (; hex[0] && hex[1]; hex += 2)
        out += (char)std::stoi(std::string(hex, 2), nullptr, 16);
    return out;
}

struct Vector {
    const char* key;
    const char* message;
    const char* signature;
};

// RFC 8032, section 7.1, tests 1 to 3.
const Vector kRfc[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
        "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
        "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

// S + L as 32 little-endian bytes (S below L, so no carry leaves the top).
std::string AddOrder(std::string s)
{
    static const unsigned char order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2,
        0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    int carry = 0;
    for (int i = 0; i < 32; i++) {
        int sum = (unsigned char)s[i] + order[i] + carry;
        s[i] = (char)(sum & 0xff);
        carry = sum >> 8;
    }
    return s;
}

TEST(Ed25519, AcceptsTheRfcVectorsAndRefusesEveryDamage)
{
    for (const Vector& v : kRfc) {
        std::string key = Hex(v.key), message = Hex(v.message), signature = Hex(v.signature);
        EXPECT_TRUE(Ed25519Verify(key, message, signature)) << v.key;
        for (size_t at : {size_t(0), size_t(31), size_t(32), size_t(63)}) {
            std::string bad = signature;
            bad[at] ^= 0x01;
            EXPECT_FALSE(Ed25519Verify(key, message, bad)) << v.key << " byte " << at;
        }
        std::string otherKey = key;
        otherKey[0] ^= 0x02;
        EXPECT_FALSE(Ed25519Verify(otherKey, message, signature));
        EXPECT_FALSE(Ed25519Verify(key, message + "x", signature));
        // S + L satisfies the same equation, but S must be below L.
        std::string high = signature.substr(0, 32) + AddOrder(signature.substr(32));
        EXPECT_FALSE(Ed25519Verify(key, message, high));
        EXPECT_FALSE(Ed25519Verify(key.substr(0, 31), message, signature));
        EXPECT_FALSE(Ed25519Verify(key, message, signature.substr(0, 63)));
        EXPECT_FALSE(Ed25519Verify(key, message, signature + "x"));
    }
    // S equal to L itself.
    std::string atOrder = Hex(kRfc[0].signature).substr(0, 32) + AddOrder(std::string(32, '\0'));
    EXPECT_FALSE(Ed25519Verify(Hex(kRfc[0].key), "", atOrder));
}

#ifndef _WIN32
TEST(Ed25519, AgreesWithLibsodiumOnRandomAndDamagedSignatures)
{
    ASSERT_GE(sodium_init(), 0);
    std::mt19937 rng(61);
    int accepted = 0;
    for (int i = 0; i < 3000; i++) {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES], sig[crypto_sign_BYTES];
        crypto_sign_keypair(pk, sk);
        std::string message = qv::test::RandomBytes(rng() % 400, rng());
        crypto_sign_detached(sig, nullptr, (const unsigned char*)message.data(), message.size(), sk);
        switch (i % 4) {
        case 1: sig[rng() % 64] ^= (unsigned char)(1u << (rng() % 8)); break;
        case 2: pk[rng() % 32] ^= (unsigned char)(1u << (rng() % 8)); break;
        case 3: if (!message.empty()) message[rng() % message.size()] ^= 0x20; break;
        default: break;
        }
        std::string key((const char*)pk, 32), signature((const char*)sig, 64);
        bool ours = Ed25519Verify(key, message, signature);
        bool theirs = crypto_sign_verify_detached(sig, (const unsigned char*)message.data(), message.size(), pk) == 0;
        ASSERT_EQ(ours, theirs) << "case " << i;
        accepted += ours;
    }
    EXPECT_GE(accepted, 750); // every unchanged one, and the empty-message cases
}

// Keys libsodium alone refuses: small-order points and a y written at p or
// above. Ours makes only the checks it was asked for, so these are accepted
// where the equation holds; listed here so a change on either side shows.
TEST(Ed25519, DiffersFromLibsodiumOnlyOnTheKeysItRefusesBesides)
{
    ASSERT_GE(sodium_init(), 0);
    unsigned char s[32] = {7}; // S = 7
    unsigned char r[32];
    ASSERT_EQ(crypto_scalarmult_ed25519_base_noclamp(r, s), 0);
    std::string signature = std::string((const char*)r, 32) + std::string((const char*)s, 32);

    // The identity as the key: [k]A vanishes, so R = [S]B verifies any message.
    std::string identity(32, '\0');
    identity[0] = 1;
    EXPECT_TRUE(Ed25519Verify(identity, "anything", signature));
    EXPECT_NE(crypto_sign_verify_detached((const unsigned char*)signature.data(), (const unsigned char*)"anything", 8,
                  (const unsigned char*)identity.data()), 0);

    // y = p + 1 stands for y = 1, the identity again, in a form libsodium calls non-canonical.
    std::string wide(32, '\xff');
    wide[0] = (char)0xee;
    wide[31] = 0x7f;
    EXPECT_TRUE(Ed25519Verify(wide, "anything", signature));
    EXPECT_NE(crypto_sign_verify_detached((const unsigned char*)signature.data(), (const unsigned char*)"anything", 8,
                  (const unsigned char*)wide.data()), 0);
}
#endif

} // namespace
