#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace qv::platform {

namespace {
int held = -1; // the lock file, open while the lock is held
} // namespace

bool HoldDataFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = (folder / kDataFolderLockName).string();
    // Close-on-exec: a program started from here must not keep the lock
    // after this one has ended.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool writable = fd >= 0;
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // a lock needs no write access
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    if (writable && ::ftruncate(fd, 0) == 0) {
        const std::string id = std::to_string(::getpid()) + "\n";
        // Unnoted, the lock still holds; only bringing this window forward is lost.
        [[maybe_unused]] ssize_t noted = ::pwrite(fd, id.data(), id.size(), 0);
    }
    LetGoOfDataFolder();
    held = fd; // open until the program lets go or ends, and the lock with it
    return true;
}

void LetGoOfDataFolder()
{
    if (held >= 0)
        ::close(held);
    held = -1;
}

int32_t DataFolderHolder(const std::filesystem::path& folder)
{
    const std::string path = (folder / kDataFolderLockName).string();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    char text[32] = {};
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    long id = std::strtol(text, nullptr, 10);
    return id > 0 && id <= INT32_MAX ? int32_t(id) : 0;
}

} // namespace qv::platform
