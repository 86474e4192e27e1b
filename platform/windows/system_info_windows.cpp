/*
 * Asks Windows for facts about the computer and its user as short UTF-8 texts; the display, user
 * and computer names come back empty when their query fails.
 */
#include "platform/system_info.h"

#include <windows.h>

#include "platform/text.h"

namespace qv::platform {

std::string OsDescription()
{
    // GetVersionEx lies to programs without a manifest entry; ntdll doesn't.
    using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"))
        if (auto get = (RtlGetVersion)(void*)GetProcAddress(ntdll, "RtlGetVersion")) get(&version);
    return WindowsDescription(version.dwMajorVersion, version.dwBuildNumber);
}

std::string DisplayMode()
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return {};
    return DisplayModeText((int)mode.dmPelsWidth, (int)mode.dmPelsHeight, (int)mode.dmDisplayFrequency);
}

std::string SystemUserName()
{
    wchar_t name[256];
    DWORD size = 256;
    // GetUserNameW counts the terminating null: "anna" gives 5, and 4 characters are kept.
    // GetComputerNameW leaves it out on success.
    return GetUserNameW(name, &size) ? ToUtf8(std::wstring(name, size ? size - 1 : 0)) : std::string();
}

std::string ComputerName()
{
    // Room for the longest NetBIOS name, 15 characters, and the null.
    wchar_t name[16];
    DWORD size = 16;
    return GetComputerNameW(name, &size) ? ToUtf8(std::wstring(name, size)) : std::string();
}

} // namespace qv::platform
