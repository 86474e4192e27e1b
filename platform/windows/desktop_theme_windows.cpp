// The app theme and accent colour Windows keeps in the user's registry, with
// DWM's colorization colour when the accent can't be read.
#include "platform/desktop_theme.h"

#include <windows.h>
#include <dwmapi.h>

namespace qv::platform {
namespace {

bool ReadDword(const wchar_t* key, const wchar_t* name, DWORD& value)
{
    DWORD size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

} // namespace

bool DesktopPrefersDark()
{
    DWORD light = 1;
    return ReadDword(L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme", light)
        && light == 0;
}

bool DesktopAccentColour(uint32_t& rgb)
{
    DWORD abgr = 0;
    if (ReadDword(L"Software\\Microsoft\\Windows\\DWM", L"AccentColor", abgr)) {
        rgb = RgbFromAbgr(abgr);
        return true;
    }
    DWORD argb = 0;
    BOOL opaque = FALSE;
    if (SUCCEEDED(DwmGetColorizationColor(&argb, &opaque))) {
        rgb = argb & 0xFFFFFFu;
        return true;
    }
    return false;
}

} // namespace qv::platform
