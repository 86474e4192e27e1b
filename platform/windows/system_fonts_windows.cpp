// Font files from the Windows fonts folder; the menu font from the system's
// non-client metrics.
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

bool IsFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string FindFontFile(const std::vector<std::string>& names)
{
    std::filesystem::path folder = FontsFolder();
    for (const std::string& name : names) {
        std::filesystem::path path(ToWide(name));
        if (!path.is_absolute()) {
            if (folder.empty())
                continue;
            path = folder / path;
        }
        if (IsFile(path))
            return ToUtf8(path.wstring());
    }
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
