#include "platform/files.h"

#include <windows.h>

namespace qv::platform {

ReadOutcome ReadFileUpTo(const std::filesystem::path& path, uint64_t maxSize, std::string& out)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return ReadOutcome::Missing;
        // A folder can't be opened as a file at all.
        DWORD attributes = GetFileAttributesW(path.c_str());
        bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        return folder ? ReadOutcome::NotAFile : ReadOutcome::Failed;
    }
    // Pipes and devices (CON, NUL and the like) are no files to read whole.
    if (GetFileType(f) != FILE_TYPE_DISK) {
        CloseHandle(f);
        return ReadOutcome::NotAFile;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f, &size)) {
        CloseHandle(f);
        return ReadOutcome::Failed;
    }
    if ((unsigned long long)size.QuadPart > maxSize || (unsigned long long)size.QuadPart >= SIZE_MAX) {
        CloseHandle(f);
        return ReadOutcome::TooLarge;
    }
    std::string bytes;
    bytes.resize((size_t)size.QuadPart);
    char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        DWORD want = left > 0x40000000 ? 0x40000000 : (DWORD)left, got = 0;
        ok = ::ReadFile(f, p, want, &got, nullptr) && got > 0; // 0 bytes: the file shrank under us
        p += got;
        left -= got;
    }
    CloseHandle(f);
    if (!ok) return ReadOutcome::Failed;
    out = std::move(bytes);
    return ReadOutcome::Read;
}

// A new file beside path under a fresh name: CREATE_NEW never opens a name
// that is already there, and a link (reparse point) there is not followed.
static HANDLE CreateCopy(const std::filesystem::path& path, std::filesystem::path& copy)
{
    for (int tries = 0; tries < 16; tries++) {
        copy = CopyPathFor(path, RandomTag());
        HANDLE f = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (f != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return f;
    }
    return INVALID_HANDLE_VALUE;
}

// OwnerOnly needs nothing more here: the folders it's used in (the user's
// application data) already keep other users out.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes, FileAccess /*access*/)
{
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec); // a failure shows at the open

    std::filesystem::path copy;
    HANDLE f = CreateCopy(path, copy);
    if (f == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        DWORD want = left > 0x40000000 ? 0x40000000 : (DWORD)left, put = 0;
        ok = WriteFile(f, p, want, &put, nullptr) && put == want;
        p += put;
        left -= put;
    }
    ok = ok && FlushFileBuffers(f); // the bytes are on disk before the name points at them
    ok = CloseHandle(f) && ok;
    // The copy sits in the same folder, so the move is a rename, never a copy.
    if (!ok || !MoveFileExW(copy.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(copy.c_str());
        return false;
    }
    RemoveLeftoverCopies(path);
    return true;
}

bool FileBeside::Open(const std::filesystem::path& path, FileAccess)
{
    Abandon();
    // The folder must be there: a file chosen in a folder that doesn't exist
    // is refused, never a folder made for it.
    HANDLE f = CreateCopy(path, copy_);
    if (f == INVALID_HANDLE_VALUE) return false;
    path_ = path;
    handle_ = reinterpret_cast<intptr_t>(f);
    return true;
}

bool FileBeside::Write(std::string_view bytes)
{
    if (!IsOpen()) return false;
    HANDLE f = reinterpret_cast<HANDLE>(handle_);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        DWORD want = left > 0x40000000 ? 0x40000000 : (DWORD)left, put = 0;
        if (!WriteFile(f, p, want, &put, nullptr) || put != want) return false;
        p += put;
        left -= put;
    }
    return true;
}

bool FileBeside::Commit()
{
    if (!IsOpen()) return false;
    HANDLE f = reinterpret_cast<HANDLE>(handle_);
    handle_ = kClosed;
    bool ok = FlushFileBuffers(f);
    ok = CloseHandle(f) && ok;
    if (!ok || !MoveFileExW(copy_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(copy_.c_str());
        return false;
    }
    return true;
}

void FileBeside::Abandon()
{
    if (!IsOpen()) return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kClosed;
    DeleteFileW(copy_.c_str());
}

bool CanWriteIn(const std::filesystem::path& folder)
{
    std::filesystem::path probe;
    HANDLE f = CreateCopy(folder / L".write-test", probe);
    if (f == INVALID_HANDLE_VALUE) return false;
    CloseHandle(f);
    DeleteFileW(probe.c_str());
    return true;
}

} // namespace qv::platform
