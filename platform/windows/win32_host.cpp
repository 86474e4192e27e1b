// The window itself: making it, its graphics and backends, its placement and
// animation, and the main loop's waits and message drain.
#include "platform/windows/win32_host.h"

#include <dwmapi.h>
#include <algorithm>
#include <cmath>
#include "imgui_impl_dx11.h"
#include "imgui_impl_win32.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace qv {

static constexpr int kIconResource = 101;

// ProgramWindowExists builds the same name to find a running window; the two must stay equal.
static std::wstring ClassName()
{
    return platform::ToWide(std::string(kProductName) + "Window");
}

// The system's DPI; 96 on a Windows 10 older than 1607, which lacks the call.
static UINT SystemDpi()
{
    using Fn = UINT(WINAPI*)();
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto fn = user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem"))) : nullptr;
    UINT dpi = fn ? fn() : 0;
    return dpi ? dpi : 96;
}

std::unique_ptr<MainWindow> MakeMainWindow()
{
    return std::make_unique<Win32Host>();
}

const char* Win32Host::GraphicsFailedMessage()
{
    return "Direct3D 11 couldn't start on this computer, so the program can't run.";
}

// Registers the window class unless it already exists, then makes the window, still hidden,
// centred on the primary monitor's work area. w and h are sizes at 96 DPI: at 144 the scale is
// 1.5, and 400 by 300 becomes 600 by 450.
bool Win32Host::Open(int w, int h, const std::string& title)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::wstring className = ClassName();
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (!GetClassInfoExW(instance, className.c_str(), &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WndProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Without a brush Windows doesn't erase the client area, which could flash before a frame
        // is drawn.
        wc.hbrBackground = nullptr;
        wc.lpszClassName = className.c_str();
        if (!RegisterClassExW(&wc))
            return false;
    }

    float scale = float(SystemDpi()) / 96.0f;
    int width = int(float(w) * scale);
    int height = int(float(h) * scale);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT& work = info.rcWork;
    int x = work.left + (work.right - work.left - width) / 2;
    int y = work.top + (work.bottom - work.top - height) / 2;

    // Fixed size: the sign-in window. The main window is made resizable later.
    closing = false;
    // Messages reach WndProc before this call returns, and so before hwnd is assigned below; the
    // last argument lets the creation messages carry this object.
    HWND made = CreateWindowExW(WS_EX_ACCEPTFILES, className.c_str(), platform::ToWide(title).c_str(),
        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width, height, nullptr, nullptr, instance, this);
    if (!made)
        return false;
    hwnd = made;
    // The copy Wake reads from other threads; hwnd is left to the window's own thread.
    wakeTarget = made;
    dpiScale = ImGui_ImplWin32_GetDpiScaleForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
    return true;
}

bool Win32Host::StartGraphics()
{
    return hwnd && d3d.Create(hwnd);
}

// A request to maximise comes first. Otherwise the main window is shown as it stands, and the
// sign-in window follows showCommand.
void Win32Host::Show(bool maximised)
{
    if (!hwnd)
        return;
    bool signedIn = callbacks.mainWindowShown && callbacks.mainWindowShown();
    int command;
    if (maximised)
        command = SW_MAXIMIZE;
    else if (signedIn)
        command = SW_SHOW;
    else
        // The sign-in window has a fixed size: never shown maximised.
        command = showCommand == SW_SHOWMAXIMIZED ? SW_SHOWNORMAL : showCommand;
    ShowWindow(hwnd, command);
}

// Textures are released before the device, and the graphics before the window they were created
// for.
void Win32Host::Close()
{
    EndCapture();
    for (ID3D11ShaderResourceView* view : textures)
        view->Release();
    textures.clear();
    d3d.Release();
    if (hwnd) {
        // The loop is over by now, or never ran: no quit message for it.
        closing = true;
        DestroyWindow(hwnd);
        closing = false;
    }
    hwnd = nullptr;
    wakeTarget = nullptr;
}

// Needs Open and StartGraphics first. When the second backend fails the first is shut down again,
// so backendsStarted means that both are running.
bool Win32Host::InitBackends()
{
    if (!hwnd || !d3d.device)
        return false;
    if (!ImGui_ImplWin32_Init(hwnd))
        return false;
    if (!ImGui_ImplDX11_Init(d3d.device, d3d.context)) {
        ImGui_ImplWin32_Shutdown();
        return false;
    }
    backendsStarted = true;
    return true;
}

void Win32Host::ShutdownBackends()
{
    if (!backendsStarted)
        return;
    ImGui_ImplDX11_Shutdown();
    ImGui_ImplWin32_Shutdown();
    backendsStarted = false;
}

// The animation moves the window first, so that the backend's new frame picks up the size it has
// now.
void Win32Host::BeginFrame()
{
    StepAnimation();
    ImGui_ImplDX11_NewFrame(); // makes its device objects when it has none yet
    ImGui_ImplWin32_NewFrame();
}

// Has Windows work out the frame again after a style or title bar change; the other flags leave
// position, size, order and focus alone.
void Win32Host::FrameChanged()
{
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Host::SetDarkTitleBar(bool dark)
{
    if (!hwnd)
        return;
    BOOL value = dark ? TRUE : FALSE;
    // 20 is the immersive dark mode attribute; older Windows 10 builds knew it as 19.
    if (FAILED(DwmSetWindowAttribute(hwnd, 20, &value, sizeof(value))))
        DwmSetWindowAttribute(hwnd, 19, &value, sizeof(value));
    if (IsWindowVisible(hwnd))
        FrameChanged();
}

// COLORREF keeps red in the lowest byte, so the order is turned round: 0x112233 becomes 0x332211.
static COLORREF ToColorRef(int rgb)
{
    auto v = unsigned(rgb);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void Win32Host::SetTitleBarColours(int caption, int text, int border)
{
    if (!hwnd)
        return;
    // Caption, caption text and border colours; Windows before 11 ignores them.
    const std::pair<DWORD, COLORREF> attributes[] = {
        {35, ToColorRef(caption)}, {36, ToColorRef(text)}, {34, ToColorRef(border)}};
    for (const auto& [attribute, colour] : attributes)
        DwmSetWindowAttribute(hwnd, attribute, &colour, sizeof(colour));
}

void Win32Host::SetTitle(const std::string& utf8)
{
    if (hwnd)
        SetWindowTextW(hwnd, platform::ToWide(utf8).c_str());
}

// Posted and not sent, so the window gets WM_CLOSE from the message loop and not in the middle of
// the caller's work.
void Win32Host::RequestClose()
{
    if (hwnd)
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

// WM_NULL asks for nothing, but its arrival ends a wait in WaitEvents or WaitWhileMinimised.
void Win32Host::Wake()
{
    // Any thread: only the handle copy meant for it is read here.
    if (HWND target = wakeTarget.load())
        PostMessageW(target, WM_NULL, 0, 0);
}

// Discards key presses and typed characters still waiting. Key releases stay queued, so a key that
// is down now is still seen to come up.
void Win32Host::DropQueuedKeys()
{
    MSG msg;
    for (UINT kind : {UINT(WM_KEYDOWN), UINT(WM_SYSKEYDOWN), UINT(WM_CHAR), UINT(WM_SYSCHAR)})
        while (PeekMessageW(&msg, nullptr, kind, kind, PM_REMOVE)) {
        }
}

RECT Win32Host::WorkArea()
{
    HMONITOR monitor = hwnd ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    return info.rcWork;
}

// Scales from 96 DPI and cuts to the work area: 1400 by 900 at a scale of 1.5 wants 2100 by 1350,
// which on a work area of 1920 by 1040 becomes exactly that area.
HostRect Win32Host::CenteredRect(int w, int h)
{
    RECT work = WorkArea();
    int workW = work.right - work.left;
    int workH = work.bottom - work.top;
    HostRect r;
    r.w = std::min(workW, int(float(w) * dpiScale));
    r.h = std::min(workH, int(float(h) * dpiScale));
    r.x = work.left + (workW - r.w) / 2;
    r.y = work.top + (workH - r.h) / 2;
    return r;
}

HostRect Win32Host::WindowRect()
{
    RECT r{};
    if (hwnd)
        GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A saved rectangle counts only while it touches a monitor, since the window could otherwise open
// out of sight after a screen is unplugged. An empty or missing one gives the centred default.
HostRect Win32Host::RestoreRect()
{
    WindowPlacement saved = callbacks.savedPlacement ? callbacks.savedPlacement() : WindowPlacement{};
    const HostRect& s = saved.rect;
    if (s.w > 0 && s.h > 0) {
        RECT want{s.x, s.y, s.x + s.w, s.y + s.h};
        if (MonitorFromRect(&want, MONITOR_DEFAULTTONULL))
            return s;
    }
    return CenteredRect(1400, 900);
}

bool Win32Host::WasMaximised()
{
    return callbacks.savedPlacement && callbacks.savedPlacement().maximised;
}

bool Win32Host::IsMaximised()
{
    return hwnd && IsZoomed(hwnd);
}

bool Win32Host::IsMinimised()
{
    return hwnd && IsIconic(hwnd);
}

// Where the window goes back to from maximised or minimised, while WindowRect gives where it is
// now.
HostRect Win32Host::NormalRect()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!hwnd || !GetWindowPlacement(hwnd, &placement))
        return {};
    const RECT& r = placement.rcNormalPosition;
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Starts from the window's present place; BeginFrame takes the further steps. Without a duration
// the step is taken here at once, with no wait for a frame.
void Win32Host::AnimateTo(const HostRect& to, float seconds, bool atEndMaximise)
{
    animation.Start(WindowRect(), to, seconds, atEndMaximise);
    if (animation.seconds == 0)
        StepAnimation();
}

void Win32Host::StepAnimation()
{
    if (!animation.running || !hwnd)
        return;
    bool done = false;
    HostRect r = animation.Step(done);
    SetWindowPos(hwnd, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
    // Maximising comes after the last move, so that the normal rectangle Windows remembers is the
    // animation's target.
    if (done && animation.maximiseAtEnd)
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
}

// Switches the sizing border and the maximise box together and keeps the other style bits. Windows
// caches the frame, so the new style needs FrameChanged to take effect.
void Win32Host::SetResizable(bool on)
{
    if (!hwnd)
        return;
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const LONG_PTR sizing = WS_THICKFRAME | WS_MAXIMIZEBOX;
    SetWindowLongPtrW(hwnd, GWL_STYLE, on ? style | sizing : style & ~sizing);
    FrameChanged();
}

bool Win32Host::ReducedMotion()
{
    // Starts as TRUE, so a failed query counts as animations being on.
    BOOL animations = TRUE;
    SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0);
    return !animations;
}

void Win32Host::WaitEvents(int timeoutMs)
{
    // MWMO_INPUTAVAILABLE also returns for messages already seen but still queued, such as a
    // button release DrainEvents left there; without it the wait could run on past them. A
    // negative timeout becomes 0, because -1 cast to DWORD would be INFINITE.
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(std::max(timeoutMs, 0)), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32Host::WaitFrameLatency()
{
    // The limit of 100 ms means that a handle that isn't signalled slows the loop but can't stop
    // it.
    if (d3d.latencyHandle && !d3d.occluded)
        WaitForSingleObjectEx(d3d.latencyHandle, 100, TRUE);
}

// Dispatches messages until the queue is empty or releaseHold keeps a mouse button release back.
// Each message is looked at before it is removed, so a held release keeps its place, and those
// behind it wait too.
DrainResult Win32Host::DrainEvents()
{
    DrainResult result;
    // An ended session counts as quitting even with no WM_QUIT in the queue.
    result.quit = sessionEnded;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        result.sawEvent = true;
        const UINT m = msg.message;
        if ((m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_XBUTTONUP) && releaseHold.Hold())
            break; // left on the queue for the next drain
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            break;
        if (msg.message == WM_QUIT)
            result.quit = true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return result;
}

// Blocks with no time limit until a new message arrives, so an idle minimised window costs no
// processor time.
void Win32Host::WaitWhileMinimised()
{
    WaitMessage();
}

} // namespace qv
