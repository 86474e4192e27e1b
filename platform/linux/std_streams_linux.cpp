/*
 * Checks, reads and writes the process's standard streams through raw descriptors, retrying calls
 * that a signal interrupts.
 */
#include "platform/std_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qv::platform {

bool HasStandardStreams()
{
    return fcntl(STDIN_FILENO, F_GETFD) != -1 && fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

long ReadStandardInput(char* buffer, size_t size)
{
    ssize_t n;
    do
        n = read(STDIN_FILENO, buffer, size);
    while (n < 0 && errno == EINTR);
    // 0 means end of input, a negative value failure.
    return static_cast<long>(n);
}

bool WriteStandardOutput(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure too, since retrying it could loop forever.
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

} // namespace qv::platform
