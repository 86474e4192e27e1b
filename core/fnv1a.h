// The 64-bit FNV-1a hash: quick over short texts, and the same everywhere,
// so a hash written into a key can be compared across frames and runs.
#pragma once
#include <cstdint>
#include <string_view>

namespace qv {

inline uint64_t Fnv1a(std::string_view text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

} // namespace qv
