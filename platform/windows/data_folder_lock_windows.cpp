#include "platform/data_folder_lock.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace qv::platform {

namespace {

// Windows' locks keep every other handle from the bytes they cover: the one
// byte locked lies far past the process id, which stays readable.
OVERLAPPED LockedByte()
{
    OVERLAPPED at{};
    at.OffsetHigh = 1;
    return at;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE held = INVALID_HANDLE_VALUE; // the lock file, open while the lock is held

} // namespace

bool HoldDataFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path path = folder / kDataFolderLockName;
    // Not inheritable (no security attributes): a program started from here
    // never keeps the lock.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool writable = file != INVALID_HANDLE_VALUE;
    if (!writable)
        file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    OVERLAPPED at = LockedByte();
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const bool held = GetLastError() == ERROR_LOCK_VIOLATION;
        CloseHandle(file);
        return !held;
    }
    if (writable) {
        const std::string id = std::to_string(GetCurrentProcessId()) + "\r\n";
        DWORD written = 0;
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        if (WriteFile(file, id.data(), DWORD(id.size()), &written, nullptr))
            SetEndOfFile(file);
    }
    LetGoOfDataFolder();
    held = file; // open until the program lets go or ends, and the lock with it
    return true;
}

void LetGoOfDataFolder()
{
    if (held != INVALID_HANDLE_VALUE) {
        // At once: a closed handle's locks go only when the system gets to it.
        OVERLAPPED at = LockedByte();
        UnlockFileEx(held, 0, 1, 0, &at);
        CloseHandle(held);
    }
    held = INVALID_HANDLE_VALUE;
}

int32_t DataFolderHolder(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / kDataFolderLockName;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char text[32] = {};
    DWORD n = 0;
    BOOL read = ::ReadFile(file, text, sizeof text - 1, &n, nullptr);
    CloseHandle(file);
    if (!read || n == 0)
        return 0;
    long id = std::strtol(text, nullptr, 10);
    return id > 0 ? int32_t(id) : 0;
}

} // namespace qv::platform
