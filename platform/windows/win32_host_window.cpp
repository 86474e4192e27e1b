// The main window's procedure: resizing with a live redraw, the close
// sequence, dropped files, colour-scheme and DPI changes, and the input a
// playing tutorial takes over.
#include "platform/windows/win32_host.h"

#include <dwmapi.h>
#include <shellapi.h>
#include <windowsx.h>
#include <string>
#include <vector>
#include "platform/text.h"

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace qv {

static UINT WindowDpi(HWND hwnd)
{
    using Fn = UINT(WINAPI*)(HWND);
    static const auto fn = [] {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow"))) : nullptr;
    }();
    UINT dpi = fn ? fn(hwnd) : 0;
    return dpi ? dpi : 96;
}

LRESULT CALLBACK Win32Host::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg == WM_NCCREATE) {
        auto* host = static_cast<Win32Host*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
        host->hwnd = hwnd;
    }
    auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!host)
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        host->hwnd = nullptr;
        host->wakeTarget = nullptr;
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    return host->HandleMessage(msg, wparam, lparam);
}

// While a tutorial plays (or a video is made) the real input goes to it; the
// UI never sees it, and the tutorial draws its own pointer.
bool Win32Host::TakeTutorialInput(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result)
{
    bool mouse = (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEHWHEEL) || msg == WM_MOUSELEAVE;
    bool keyDown = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    bool keyOther = msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYUP || msg == WM_SYSCHAR;
    bool cursor = msg == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT;
    if (!mouse && !keyDown && !keyOther && !cursor)
        return false;
    if (!callbacks.inputTakenOver || !callbacks.inputTakenOver())
        return false;

    if (cursor) {
        SetCursor(nullptr);
        result = 1;
        return true;
    }
    result = 0;
    if (!callbacks.takenInput || keyOther)
        return true;
    if (keyDown) {
        callbacks.takenInput(TakenInput::Key, 0, 0, int(wparam));
        return true;
    }
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL)
        ScreenToClient(hwnd, &p); // wheel messages carry screen positions
    else if (msg == WM_MOUSELEAVE)
        p = POINT{0, 0};
    TakenInput kind = msg == WM_MOUSEMOVE ? TakenInput::MouseMove : TakenInput::OtherMouse;
    callbacks.takenInput(kind, float(p.x), float(p.y), 0);
    return true;
}

void Win32Host::OnSize(WPARAM wparam, LPARAM lparam)
{
    if (wparam == SIZE_MINIMIZED)
        return;
    d3d.Resize(LOWORD(lparam), HIWORD(lparam));
    // Windows holds the loop during a drag, so the window repaints from here.
    if (callbacks.drawFrame)
        callbacks.drawFrame();
    if (inSizeMove)
        DwmFlush();
}

void Win32Host::OnDropFiles(HDROP drop)
{
    POINT point{};
    DragQueryPoint(drop, &point);
    std::vector<std::string> files;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; i++) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length, L'\0');
        if (length && DragQueryFileW(drop, i, name.data(), length + 1) == length)
            files.push_back(platform::ToUtf8(name));
    }
    DragFinish(drop);
    if (!files.empty() && callbacks.filesDropped)
        callbacks.filesDropped(std::move(files), float(point.x), float(point.y));
}

LRESULT Win32Host::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam)
{
    LRESULT taken = 0;
    if (TakeTutorialInput(msg, wparam, lparam, taken))
        return taken;
    if (backendsStarted && ImGui_ImplWin32_WndProcHandler(hwnd, msg, wparam, lparam))
        return 1;

    switch (msg) {
    case WM_DESTROY:
        if (!closing)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        OnSize(wparam, lparam);
        return 0;
    case WM_CLOSE:
        // The application may refuse: it saves first and closes when that ends.
        if (!callbacks.closeRequested || callbacks.closeRequested())
            DestroyWindow(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE; // nothing is lost by ending: WM_ENDSESSION keeps the unsaved changes
    case WM_ENDSESSION:
        // Windows may end the process as soon as this returns, so what must be
        // kept is kept now; the loop then ends and tidies up if there's time.
        if (wparam && !sessionEnded) {
            sessionEnded = true;
            if (callbacks.sessionEnding)
                callbacks.sessionEnding();
            PostQuitMessage(0);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTINGCHANGE:
        if (lparam && lstrcmpiW(reinterpret_cast<LPCWSTR>(lparam), L"ImmersiveColorSet") == 0 && callbacks.themeChanged)
            callbacks.themeChanged();
        break;
    case WM_GETMINMAXINFO: {
        int dpi = int(WindowDpi(hwnd));
        bool mainShown = callbacks.mainWindowShown && callbacks.mainWindowShown();
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize.x = MulDiv(mainShown ? 800 : 360, dpi, 96);
        info->ptMinTrackSize.y = MulDiv(mainShown ? 500 : 420, dpi, 96);
        return 0;
    }
    case WM_SYSCOMMAND:
        // Alt alone never opens the system menu.
        if ((wparam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_ENTERSIZEMOVE:
        inSizeMove = true;
        d3d.vsync = false;
        return 0;
    case WM_EXITSIZEMOVE:
        inSizeMove = false;
        d3d.vsync = d3d.captureWidth == 0; // a capture runs without vsync
        return 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wparam));
        return 0;
    case WM_DPICHANGED: {
        dpiScale = float(HIWORD(wparam)) / 96.0f;
        if (!animation.running) {
            const RECT* r = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Fonts and sizes follow at the next frame.
        if (callbacks.themeChanged)
            callbacks.themeChanged();
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        if (callbacks.themeChanged)
            callbacks.themeChanged();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

} // namespace qv
