// The operating system's cryptographically secure random source, for what
// must not be guessed (new passwords).
#pragma once
#include <cstdint>

namespace qv::platform {

// One 32-bit value from the system's source; throws std::runtime_error when
// the source fails, so nobody is handed something weaker.
uint32_t SecureRandom32();

} // namespace qv::platform
