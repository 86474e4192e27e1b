// What the Windows window tests read from the desktop: top-level windows, the
// pixels a window shows, and programs started as the user would start them.
#pragma once
#include <windows.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace qvtest {

// Under Wine windows need an X display; empty when there is one (or no Wine),
// else what the tester must do.
std::string DisplayProblem();

// A visible top-level window of the class with exactly this title (either
// may be empty: any); null when there is none yet.
HWND FindTopWindow(const std::wstring& className, const std::wstring& title);
HWND WaitForTopWindow(const std::wstring& className, const std::wstring& title, double seconds);
// Dispatches this thread's messages for about ms milliseconds.
void PumpMessages(int ms);

// Input as the desktop's own devices give it (SendInput), to the window,
// which is brought to the front first: a click at a point of its client
// area; keys by virtual-key code, a chord's keys down in order and up in
// reverse; text typed as characters.
bool ClickClient(HWND window, int x, int y);
// The left button pressed at one point of the client area, the pointer moved
// in steps to another and the button let go there.
bool DragClient(HWND window, int fromX, int fromY, int toX, int toY);
// The pointer moved to a point of the client area, no button pressed.
bool PointAt(HWND window, int x, int y);
bool PressKeys(HWND window, const std::vector<WORD>& keys);
bool TypeText(HWND window, const std::wstring& text);
// The client area's size.
SIZE ClientSize(HWND window);

using qv::test::Picture;
// The window's client area as the desktop shows it (BGRA; nothing may cover it).
bool ReadClientPicture(HWND hwnd, Picture& out);

// A started program with its own console streams sent to a file.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();
    bool Start(const std::filesystem::path& program, const std::vector<std::wstring>& args,
        const std::filesystem::path& outputFile);
    // The exit code, or -1 when it was still running after seconds (it is then ended).
    int Wait(double seconds);
    DWORD Id() const { return info.dwProcessId; }

private:
    PROCESS_INFORMATION info{};
};


} // namespace qvtest
