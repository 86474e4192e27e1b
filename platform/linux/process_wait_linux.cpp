#include "platform/process_wait.h"
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>

namespace qv::platform {

bool WaitForProcessEnd(int32_t pid, int timeoutMs)
{
    if (pid <= 0)
        return false;
    // A process descriptor becomes readable when the process ends; it can't
    // be confused with a later process that reuses the number.
    int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    int n;
    do {
        n = poll(&p, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    close(fd);
    return n > 0;
}

} // namespace qv::platform
