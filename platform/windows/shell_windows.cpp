#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/text.h"

namespace qv::platform {

bool OpenWithShell(const std::string& target)
{
    if (target.empty())
        return false;
    std::wstring wide = ToWide(target);
    HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32; // the call's way of saying it worked
}

} // namespace qv::platform
