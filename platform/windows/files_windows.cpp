#include "platform/files.h"

#include <windows.h>

namespace qv::platform {

bool ReadFile(const std::filesystem::path& path, std::string& out)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(f, &size) && (unsigned long long)size.QuadPart < SIZE_MAX;
    std::string bytes;
    if (ok) {
        bytes.resize((size_t)size.QuadPart);
        char* p = bytes.data();
        size_t left = bytes.size();
        while (ok && left > 0) {
            DWORD want = left > 0x40000000 ? 0x40000000 : (DWORD)left, got = 0;
            ok = ::ReadFile(f, p, want, &got, nullptr) && got > 0; // 0 bytes: the file shrank under us
            p += got;
            left -= got;
        }
    }
    CloseHandle(f);
    if (ok) out = std::move(bytes);
    return ok;
}

// OwnerOnly needs nothing more here: the folders it's used in (the user's
// application data) already keep other users out.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes, FileAccess /*access*/)
{
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec); // a failure shows at the open

    std::filesystem::path copy = path;
    copy += L".new";
    HANDLE f = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    if (!ok) return false;

    if (!MoveFileExW(copy.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(copy.c_str());
        return false;
    }
    return true;
}

} // namespace qv::platform
