/*
 * Waits for a process by its id, asking for SYNCHRONIZE access alone; false covers a bad id, a
 * failed open and a timeout alike.
 */
#include "platform/process_wait.h"
#include <windows.h>

namespace qv::platform {

bool WaitForProcessEnd(int32_t pid, int timeoutMs)
{
    if (pid <= 0)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    bool ended = WaitForSingleObject(process, DWORD(timeoutMs)) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

} // namespace qv::platform
