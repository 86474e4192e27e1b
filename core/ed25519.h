// Ed25519 signature checking and the SHA-512 it hashes with, written here so
// both builds check update signatures with the same code.
#pragma once
#include <string>
#include <string_view>

namespace qv::crypto {

// The 64-byte SHA-512 digest of bytes.
std::string Sha512(std::string_view bytes);

// Plain Ed25519 (no context, no pre-hashing): publicKey 32 bytes, signature
// 64 bytes (R then S). S must be below the group order; the key's y is taken
// as its 255 bits stand; the check is [S]B - [k]A == R without the cofactor.
bool Ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature);

} // namespace qv::crypto
