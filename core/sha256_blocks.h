// The SHA-256 block functions behind qv::Sha256, open to tests so that both
// the portable one and the processor's own are checked on every machine
// that has it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qv::sha256_blocks {

void Portable(uint32_t state[8], const uint8_t* data, size_t blocks);
// False (and nothing done) when the processor has no SHA extensions.
bool Accelerated(uint32_t state[8], const uint8_t* data, size_t blocks);

} // namespace qv::sha256_blocks
