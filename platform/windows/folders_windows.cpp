/*
 * Finds the user's standard folders through the shell and the temporary folder through the system.
 * A folder that can't be found or made comes back as an empty path, so callers test for that.
 * PrivateTempFolder builds on TempFolder and passes its empty result on.
 */
#include "platform/folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace qv::platform {

std::filesystem::path KnownFolderPath(KnownFolder folder)
{
    // Any value other than the three tested gives the local application data folder.
    const KNOWNFOLDERID& id = folder == KnownFolder::Documents        ? FOLDERID_Documents
                              : folder == KnownFolder::Videos         ? FOLDERID_Videos
                              : folder == KnownFolder::RoamingAppData ? FOLDERID_RoamingAppData
                                                                      : FOLDERID_LocalAppData;
    PWSTR path = nullptr;
    HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path);
    std::filesystem::path result;
    if (SUCCEEDED(hr) && path) result = path;
    CoTaskMemFree(path); // freed on failure too
    return result;
}

std::filesystem::path TempFolder()
{
    // GetTempPath2W (a private folder for SYSTEM processes) only exists on
    // newer Windows.
    using TempPathFn = DWORD(WINAPI*)(DWORD, LPWSTR);
    // The newer function is looked up at run time, since importing it would keep the program from
    // loading where it doesn't exist.
    TempPathFn get = GetTempPathW;
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll"))
        if (FARPROC p = GetProcAddress(kernel, "GetTempPath2W")) get = reinterpret_cast<TempPathFn>(reinterpret_cast<void*>(p));
    wchar_t buffer[MAX_PATH + 2];
    DWORD n = get(MAX_PATH + 2, buffer);
    // Success returns the length without the NUL, at most 261 in this buffer of 262; a larger
    // number is the size it would have needed.
    if (n == 0 || n > MAX_PATH + 1) return {};
    return std::filesystem::path(std::wstring(buffer, n));
}

// Windows gives every user a temporary folder of their own.
std::filesystem::path PrivateTempFolder(std::string_view name)
{
    std::filesystem::path folder = TempFolder();
    if (folder.empty()) return folder;
    folder /= std::filesystem::path(std::string(name));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself decides, not create_directories, which returns false for one already
    // there. A plain file of that name gives an empty path.
    return std::filesystem::is_directory(folder, ec) ? folder : std::filesystem::path();
}

} // namespace qv::platform
