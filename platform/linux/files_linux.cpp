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

bool ReadFile(const std::filesystem::path& path, std::string& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The size is only a hint: files under /proc say 0 and still have bytes,
    // so read on to the end.
    struct stat st {};
    std::string bytes;
    bytes.resize(::fstat(fd, &st) == 0 && st.st_size > 0 ? (size_t)st.st_size + 1 : 4096);
    size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        used += (size_t)n;
    }
    ::close(fd);
    if (!ok) return false;
    bytes.resize(used);
    out = std::move(bytes);
    return true;
}

bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes, FileAccess access)
{
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec); // a failure shows at the open

    std::filesystem::path copy = path;
    copy += ".new";
    mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // A stale copy keeps its old mode through O_CREAT; set it before any byte goes in.
    bool ok = access != FileAccess::OwnerOnly || ::fchmod(fd, 0600) == 0;
    ok = ok && WriteAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0; // the bytes are on disk before the name points at them
    ok = (::close(fd) == 0) && ok;
    if (!ok) return false;

    if (::rename(copy.c_str(), path.c_str()) != 0) {
        ::unlink(copy.c_str());
        return false;
    }
    // Make the rename itself survive a power cut.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace qv::platform
