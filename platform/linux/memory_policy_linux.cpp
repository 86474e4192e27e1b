#include "platform/linux/memory_policy.h"

#include <malloc.h>

namespace qv::platform {

void SetMemoryPolicy()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

} // namespace qv::platform
