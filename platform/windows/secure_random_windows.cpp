// BCryptGenRandom with the system's preferred generator.
#include "platform/secure_random.h"

#include <stdexcept>

#include <windows.h>
#include <bcrypt.h>

namespace qv::platform {

uint32_t SecureRandom32()
{
    uint32_t value = 0;
    // BCryptGenRandom returns an NTSTATUS, 0 for success; anything else throws, so a caller never
    // gets the initial zero as if it were random.
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        throw std::runtime_error("The computer's random source failed.");
    return value;
}

} // namespace qv::platform
