// getrandom: the kernel's source, waiting only until it is first seeded.
#include "platform/secure_random.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace qv::platform {

uint32_t SecureRandom32()
{
    uint32_t value = 0;
    auto* out = reinterpret_cast<unsigned char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        ssize_t n = getrandom(out + got, sizeof value - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("The computer's random source failed.");
        }
        got += size_t(n);
    }
    return value;
}

} // namespace qv::platform
