#include "platform/linux/memory_policy.h"

#include <malloc.h>

namespace qv::platform {

void SetMemoryPolicy()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // No block is mapped on its own: glibc caps the threshold at 32 MB, and
    // a large school's copy and section texts run past it.
    mallopt(M_MMAP_MAX, 0);
#endif
}

} // namespace qv::platform
