/*
 * Drives and watches real windows from a test: finds a top-level window, feeds it mouse and
 * keyboard input, copies its pixels off the screen and runs a program as a child process. The
 * input calls first bring the window to the front, then go through one sender that pumps this
 * thread's messages after each batch, so windows owned by the test thread keep running. The pauses
 * are part of the sequence, since a window takes in input over several frames. Failure comes back
 * as false, null or -1.
 */
#include "win_session.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/process.h"

namespace qvtest {

// Seconds on a clock that never goes backwards, so a change of the system time can't stretch or
// cut short a deadline.
static double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string DisplayProblem()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this name and Windows' own doesn't, so finding it is the test for Wine.
    bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
    if (!wine)
        return {};
    wchar_t display[256];
    DWORD n = GetEnvironmentVariableW(L"DISPLAY", display, 256);
    if (n > 0 && n < 256)
        return {};
    return "Wine has no X display for windows: run ctest under xvfb-run (xvfb-run -a ctest ...)";
}

HWND FindTopWindow(const std::wstring& className, const std::wstring& title)
{
    // A null class or title matches any in FindWindowW, whereas an empty string would be compared
    // as a title.
    HWND found = FindWindowW(className.empty() ? nullptr : className.c_str(), title.empty() ? nullptr : title.c_str());
    return found && IsWindowVisible(found) ? found : nullptr;
}

void PumpMessages(int ms)
{
    double end = Now() + ms / 1000.0;
    // Runs at least once, so a wait of 0 ms still empties the queue.
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (Now() < end);
}

HWND WaitForTopWindow(const std::wstring& className, const std::wstring& title, double seconds)
{
    double end = Now() + seconds;
    while (Now() < end) {
        if (HWND w = FindTopWindow(className, title))
            return w;
        // Pumped rather than slept, so a window made by this thread can finish appearing.
        PumpMessages(50);
    }
    return nullptr;
}

namespace {

bool Send(std::vector<INPUT> inputs)
{
    // SendInput returns how many events it inserted; a smaller count means some input didn't get
    // in.
    UINT sent = SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages(60);
    return sent == inputs.size();
}

INPUT Key(WORD vk, WORD scan, DWORD flags)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    return in;
}

void BringToFront(HWND window)
{
    SetForegroundWindow(window);
    SetActiveWindow(window);
    SetFocus(window);
    PumpMessages(100);
}

} // namespace

bool ClickClient(HWND window, int x, int y)
{
    BringToFront(window);
    POINT at{x, y};
    // The cursor calls take screen coordinates, so the client point is converted after the window
    // has come forward.
    ClientToScreen(window, &at);
    if (!SetCursorPos(at.x, at.y))
        return false;
    PumpMessages(150); // a frame that sees the pointer there before the press
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Two sends, not one batch: the pumping in Send keeps the button down for about 60 ms.
    return Send({down}) && Send({up});
}

// Moves as the mouse makes them, so the window hears of each one.
static bool MoveTo(HWND window, int x, int y)
{
    POINT at{x, y};
    ClientToScreen(window, &at);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute moves run from 0 to 65535 across the primary screen. At 1920 pixels wide, x = 960
    // gives 960 * 65535 / 1919 = 32784, and the last pixel, 1919, gives 65535. The max keeps the
    // divisor from being zero.
    move.mi.dx = LONG(at.x * 65535 / std::max(1, GetSystemMetrics(SM_CXSCREEN) - 1));
    move.mi.dy = LONG(at.y * 65535 / std::max(1, GetSystemMetrics(SM_CYSCREEN) - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The cursor is put there too: Wine can drop a moved event on a loaded machine.
    bool ok = SetCursorPos(at.x, at.y) && Send({move});
    PumpMessages(100); // a frame that sees the pointer there
    return ok;
}

bool PointAt(HWND window, int x, int y)
{
    BringToFront(window);
    return MoveTo(window, x, y);
}

bool DragClient(HWND window, int fromX, int fromY, int toX, int toY)
{
    BringToFront(window);
    auto moveTo = [window](int x, int y) { return MoveTo(window, x, y); };
    if (!moveTo(fromX, fromY))
        return false;
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    if (!Send({down}))
        return false;
    PumpMessages(100);
    constexpr int kSteps = 8;
    // Multiplying before dividing lands the last step exactly on the target: from 10 to 50 the
    // steps go 15, 20, and so on to 50.
    for (int i = 1; i <= kSteps; i++)
        if (!moveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps))
            return false;
    // Held a moment at the end, as a hand does: a loaded machine's frame
    // could otherwise take the last move and the release together, and a
    // splitter let go in the frame it moved doesn't move.
    PumpMessages(100);
    return Send({up});
}

bool PressKeys(HWND window, const std::vector<WORD>& keys)
{
    BringToFront(window);
    bool ok = true;
    // Send stands before "&& ok" so that it runs even after a failure; otherwise one lost key
    // would stop the later keys and leave held ones unreleased.
    for (WORD k : keys)
        ok = Send({Key(k, WORD(MapVirtualKeyW(k, MAPVK_VK_TO_VSC)), 0)}) && ok;
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        ok = Send({Key(*k, WORD(MapVirtualKeyW(*k, MAPVK_VK_TO_VSC)), KEYEVENTF_KEYUP)}) && ok;
    return ok;
}

bool TypeText(HWND window, const std::wstring& text)
{
    BringToFront(window);
    bool ok = true;
    // With KEYEVENTF_UNICODE the virtual key must be 0 and the scan field carries the UTF-16 unit,
    // so text doesn't depend on the keyboard layout. A character beyond 16 bits goes as its two
    // surrogates, one after the other.
    for (wchar_t c : text)
        ok = Send({Key(0, WORD(c), KEYEVENTF_UNICODE), Key(0, WORD(c), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)}) && ok;
    return ok;
}

SIZE ClientSize(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

bool ReadClientPicture(HWND hwnd, Picture& out)
{
    RECT client{};
    if (!GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0)
        return false;
    int w = client.right, h = client.bottom;
    // From the screen, as the desktop composed it: a flip-model swap chain
    // need not fill the window's own surface.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    HDC source = GetDC(nullptr);
    if (!source)
        return false;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap && memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, w, h, source, origin.x, origin.y, SRCCOPY);
        // GDI may batch its drawing, so it is flushed before the bitmap's memory is read directly.
        GdiFlush();
        if (ok) {
            out.w = w;
            out.h = h;
            // Rows of 32-bit pixels need no padding: 100 by 50 gives a pitch of 400 and 20,000
            // bytes.
            out.pitch = w * 4;
            out.order = qv::test::Channels::BGRA;
            auto* p = static_cast<const uint8_t*>(bits);
            out.bytes.assign(p, p + size_t(w) * size_t(h) * 4);
        }
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, source);
    return ok;
}

bool Child::Start(const std::filesystem::path& program, const std::vector<std::wstring>& args,
    const std::filesystem::path& outputFile)
{
    std::wstring line = qv::platform::QuoteArgument(program.wstring());
    for (const std::wstring& a : args)
        line += L" " + qv::platform::QuoteArgument(a);
    // The TRUE makes the file handle inheritable; without it the child couldn't write to its
    // output streams.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = output;
    si.hStdError = output;
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &info);
    // The child holds its own inherited copy, so this one can close at once.
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (!ok) {
        // Cleared so that Wait and the destructor see no process.
        info = {};
        return false;
    }
    CloseHandle(info.hThread);
    info.hThread = nullptr;
    return true;
}

int Child::Wait(double seconds)
{
    if (!info.hProcess)
        return -1;
    if (WaitForSingleObject(info.hProcess, DWORD(seconds * 1000)) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 99);
        // TerminateProcess returns before the process is gone, so its end is awaited, for 5
        // seconds at most.
        WaitForSingleObject(info.hProcess, 5000);
        CloseHandle(info.hProcess);
        info.hProcess = nullptr;
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    // A null handle marks the child as finished: a second Wait returns -1 and the destructor
    // doesn't close it again.
    info.hProcess = nullptr;
    return int(code);
}

Child::~Child()
{
    if (info.hProcess)
        Wait(0);
}

} // namespace qvtest
