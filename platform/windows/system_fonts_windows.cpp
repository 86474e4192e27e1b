// Font files from the Windows fonts folder and the registry's list of
// installed fonts; the menu font from the system's non-client metrics.
#include "platform/system_fonts.h"

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "platform/text.h"

namespace qv::platform {
namespace {

std::filesystem::path FontsFolder()
{
    PWSTR wide = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &wide)))
        folder = wide;
    CoTaskMemFree(wide);
    return folder;
}

// Any entry at all counts: that is all the fonts list can tell.
bool Exists(const std::string& utf8)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(ToWide(utf8)), ec);
}

const std::string& FontsFolderUtf8()
{
    static const std::string folder = ToUtf8(FontsFolder().wstring());
    return folder;
}

// The fonts folder's copy of a file name; "" when it isn't there.
std::string FontsFolderFile(const std::string& name)
{
    std::string path = FontsFolderPath(FontsFolderUtf8(), name);
    if (FontsFolderUtf8().empty() && path != name)
        return {}; // without the folder only absolute names can be found
    return Exists(path) ? path : std::string();
}

void ReadFontsKey(HKEY root, std::vector<SystemFontEntry>& entries)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; index++) {
        wchar_t name[512];
        DWORD nameSize = DWORD(std::size(name));
        BYTE data[1040];
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            continue;
        std::wstring file(reinterpret_cast<const wchar_t*>(data), dataSize / sizeof(wchar_t));
        file = file.substr(0, file.find(L'\0'));
        for (SystemFontEntry& entry : FontListEntries(ToUtf8(std::wstring(name, nameSize)), ToUtf8(file), FontsFolderUtf8()))
            entries.push_back(std::move(entry));
    }
    RegCloseKey(key);
}

} // namespace

const std::vector<SystemFontEntry>& ListSystemFonts()
{
    // Built once; a static's initialisation is already thread-safe.
    static const std::vector<SystemFontEntry> fonts = [] {
        std::vector<SystemFontEntry> entries;
        ReadFontsKey(HKEY_LOCAL_MACHINE, entries);
        ReadFontsKey(HKEY_CURRENT_USER, entries);
        return entries;
    }();
    return fonts;
}

SystemFont FindSystemFont(const std::string& family, bool bold, bool italic)
{
    return MatchSystemFont(ListSystemFonts(), family, bold, italic, Exists, FontsFolderFile);
}

std::string FindFontFile(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (std::string path = FontsFolderFile(name); !path.empty())
            return path;
    return {};
}

std::string UiFontFile(bool bold)
{
    if (bold)
        return FindFontFile({"segoeuib.ttf", "tahomabd.ttf", "segoeui.ttf", "tahoma.ttf"});
    return FindFontFile({"segoeui.ttf", "tahoma.ttf"});
}

int MenuFontHeight()
{
    // Windows 10 1607 and later; looked up so that an older user32 only loses the size.
    using Fn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto fn = user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, "SystemParametersInfoForDpi"))) : nullptr;
    if (!fn)
        return 0;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!fn(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, 96))
        return 0;
    return static_cast<int>(metrics.lfMenuFont.lfHeight);
}

} // namespace qv::platform
