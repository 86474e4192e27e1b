/*
 * Reports a key as down only while a window of this process has the foreground, because
 * GetAsyncKeyState reads the keyboard system-wide.
 */
#include "platform/key_state.h"

#include <windows.h>

namespace qv::platform {

bool KeyDownInOwnWindow(int virtualKey)
{
    if ((GetAsyncKeyState(virtualKey) & 0x8000) == 0)
        return false;
    HWND front = GetForegroundWindow();
    DWORD owner = 0;
    return front && GetWindowThreadProcessId(front, &owner) && owner == GetCurrentProcessId();
}

} // namespace qv::platform
