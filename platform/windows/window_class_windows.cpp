/*
 * Finds a top-level window by its class name, either within one process, to restore it and bring
 * it forward, or in any process, to tell whether one exists.
 */
#include "platform/window_class.h"

#include <windows.h>

#include "platform/text.h"

namespace qv::platform {

namespace {

struct OwnedWindow {
    DWORD process = 0;
    std::wstring className;
    HWND found = nullptr;
};

BOOL CALLBACK LookAtWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<OwnedWindow*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[256];
    if (process == search->process && GetClassNameW(window, name, 256) > 0 && search->className == name) {
        search->found = window;
        // Stops the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

} // namespace

void BringProgramWindowForward(int32_t processId)
{
    if (processId <= 0)
        return;
    OwnedWindow search{DWORD(processId), ToWide(MainWindowClass()), nullptr};
    EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&search));
    // EnumWindows returns FALSE for an early stop as well as a failure, so the handle is tested
    // instead.
    if (!search.found)
        return;
    // This process was started by the user just now, so Windows lets it
    // hand the foreground on.
    if (IsIconic(search.found))
        ShowWindow(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
}

bool ProgramWindowExists()
{
    // The caller's own window counts too, once it's created.
    return FindWindowW(ToWide(MainWindowClass()).c_str(), nullptr) != nullptr;
}

} // namespace qv::platform
