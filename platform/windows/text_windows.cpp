/*
 * Converts between UTF-16 and UTF-8 in two calls each way, the first for the length and the second
 * to fill a string of that size.
 */
#include "platform/text.h"

#include <windows.h>

namespace qv::platform {

std::string ToUtf8(const std::wstring& wide)
{
    // The conversion call treats a length of 0 as an error, so empty text returns early.
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring ToWide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), out.data(), n);
    return out;
}

} // namespace qv::platform
