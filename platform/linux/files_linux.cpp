#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {

static bool WriteAll(int fd, const char* p, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

ReadOutcome ReadFileUpTo(const std::filesystem::path& path, uint64_t maxSize, std::string& out)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadOutcome::NotAFile;
    }
    if ((uint64_t)st.st_size > maxSize) {
        ::close(fd);
        return ReadOutcome::TooLarge;
    }
    // The size is only a hint: files under /proc say 0 and still have bytes,
    // so read on to the end, but never past the limit.
    std::string bytes;
    bytes.resize(st.st_size > 0 ? (size_t)st.st_size + 1 : 4096);
    size_t used = 0;
    ReadOutcome outcome = ReadOutcome::Read;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { outcome = ReadOutcome::Failed; break; }
        if (n == 0) break;
        used += (size_t)n;
        if (used > maxSize) { outcome = ReadOutcome::TooLarge; break; } // it grew as we read
    }
    ::close(fd);
    if (outcome != ReadOutcome::Read) return outcome;
    bytes.resize(used);
    out = std::move(bytes);
    return outcome;
}

// A new file beside path under a fresh name: O_EXCL never opens a name that is
// already there, a link included, so nothing planted there is written through.
static int CreateCopy(const std::filesystem::path& path, mode_t mode, std::filesystem::path& copy)
{
    for (int tries = 0; tries < 16; tries++) {
        copy = CopyPathFor(path, RandomTag());
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes, FileAccess access)
{
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec); // a failure shows at the open

    std::filesystem::path copy;
    int fd = CreateCopy(path, access == FileAccess::OwnerOnly ? 0600 : 0666, copy);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0; // the bytes are on disk before the name points at them
    ok = (::close(fd) == 0) && ok;
    // rename replaces a link at path itself, never the file it points to.
    if (!ok || ::rename(copy.c_str(), path.c_str()) != 0) {
        ::unlink(copy.c_str());
        return false;
    }
    // Make the rename itself survive a power cut.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveLeftoverCopies(path);
    return true;
}

bool FileBeside::Open(const std::filesystem::path& path, FileAccess access)
{
    Abandon();
    // The folder must be there: a file chosen in a folder that doesn't exist
    // is refused, never a folder made for it.
    int fd = CreateCopy(path, access == FileAccess::OwnerOnly ? 0600 : 0666, copy_);
    if (fd < 0) return false;
    path_ = path;
    handle_ = fd;
    return true;
}

bool FileBeside::Write(std::string_view bytes)
{
    return IsOpen() && WriteAll(int(handle_), bytes.data(), bytes.size());
}

bool FileBeside::Commit()
{
    if (!IsOpen()) return false;
    int fd = int(handle_);
    handle_ = kClosed;
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(copy_.c_str(), path_.c_str()) != 0) {
        ::unlink(copy_.c_str());
        return false;
    }
    return true;
}

void FileBeside::Abandon()
{
    if (!IsOpen()) return;
    ::close(int(handle_));
    handle_ = kClosed;
    ::unlink(copy_.c_str());
}

bool CanWriteIn(const std::filesystem::path& folder)
{
    std::filesystem::path probe;
    int fd = CreateCopy(folder / ".write-test", 0600, probe);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace qv::platform
