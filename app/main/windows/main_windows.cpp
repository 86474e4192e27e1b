// The program's entry on Windows: prepare the process (DPI awareness, COM),
// read the command line, then run the window.
#include <windows.h>
#include <objbase.h>
#include <shellscalingapi.h>

#include "app/app.h"
#include "app/main_loop.h"
#include "platform/windows/win32_host.h"

// The application object and its window live for the whole process.
static qv::App app;
static qv::Win32Host host;

template <typename Fn>
static Fn Lookup(const wchar_t* module, const char* name)
{
    HMODULE m = GetModuleHandleW(module);
    if (!m)
        m = LoadLibraryW(module);
    return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// Per-monitor awareness (version 2) where Windows has it; each older system
// gets the best it knows. The manifest asks for the same; this covers a copy
// started without it.
static void EnableDpiAwareness()
{
    using ContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using ThreadFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using ProcessFn = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
    if (auto set = Lookup<ContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        return;
    }
    if (auto set = Lookup<ThreadFn>(L"user32.dll", "SetThreadDpiAwarenessContext")) {
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        return;
    }
    if (auto set = Lookup<ProcessFn>(L"shcore.dll", "SetProcessDpiAwareness")) {
        set(PROCESS_PER_MONITOR_DPI_AWARE);
        return;
    }
    SetProcessDPIAware();
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int nCmdShow)
{
    EnableDpiAwareness();
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        return 1;
    qv::StartOptions options = qv::ReadStartOptions();
    host.SetShowCommand(nCmdShow);
    int code = qv::RunProgram(app, host, options);
    CoUninitialize();
    return code;
}
