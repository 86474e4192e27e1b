// The shell's "open" verb, in a normal window.
#include <windows.h>

#include <shellapi.h>

#include "platform/open_for_user.h"
#include "platform/text.h"

namespace qv::platform {

bool OpenForUser(const std::string& path)
{
    if (path.empty())
        return false;
    std::wstring wide = ToWide(path);
    HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace qv::platform
