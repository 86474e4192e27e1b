// A private virtual X screen for the window tests, and what they read from it
// through X itself and its own tools (xwd, xwininfo, xprop).
#pragma once
#include <sys/types.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace qvtest {

// Xvfb on a free display number, with Mesa's software GL. Ends with the object.
class XScreen {
public:
    XScreen() = default;
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    ~XScreen() { Stop(); }
    // The screen's size in pixels.
    bool Start(int width = 1280, int height = 1024);
    void Stop();
    const std::string& Display() const { return display; }

private:
    std::string display;
    pid_t pid = -1;
};

// A top-level window whose title is exactly title; 0 when there is none yet.
unsigned long FindWindow(const std::string& display, const std::string& title);
// Every such window, from the bottom of the stack to the top.
std::vector<unsigned long> FindWindows(const std::string& display, const std::string& title);
// The shown top-level windows, from the bottom of the stack to the top.
std::vector<unsigned long> StackingOrder(const std::string& display);

// A plain white window of the test's own, shown above the others, for as
// long as the object lives.
class PlainWindow {
public:
    PlainWindow() = default;
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    ~PlainWindow();
    bool Open(const std::string& display, int x, int y, int w, int h);
    unsigned long Id() const { return id; }

private:
    void* connection = nullptr;
    unsigned long id = 0;
};
// Waits up to seconds for it.
unsigned long WaitForWindow(const std::string& display, const std::string& title, double seconds);
// Asks the window to close as a window manager's close button does.
bool SendClose(const std::string& display, unsigned long window);
// Gives the window the keyboard and presses (or lets go of) the key with
// this X key symbol there.
bool SendKey(const std::string& display, unsigned long window, unsigned long keysym, bool down);

// Input as the server's own devices give it (XTest), so that the program
// sees the pointer where it is: the pointer goes to the point of the window
// and the left button is clicked there. Keys go to the window, which gets
// the keyboard first: a chord's keys go down in order and up in reverse;
// text is typed a character at a time (ASCII).
bool Click(const std::string& display, unsigned long window, int x, int y);
// The left button pressed and let go at once, both in one flush, as a
// touchpad's tap or a quick tool sends them: the program gets them together,
// and most likely while it sleeps, as the pointer came there first and the
// program drew that.
bool QuickClick(const std::string& display, unsigned long window, int x, int y);
// A click of that button (1 left, 3 right) with the keys held down around it.
bool ClickWith(const std::string& display, unsigned long window, int x, int y, unsigned int button,
    const std::vector<unsigned long>& held);
// Two clicks there, quickly enough to count as a double click.
bool DoubleClick(const std::string& display, unsigned long window, int x, int y);
// The left button pressed at one point, the pointer moved in steps to
// another and the button let go there, a frame or more between steps.
bool Drag(const std::string& display, unsigned long window, int fromX, int fromY, int toX, int toY);
// The left button pressed at one point; a moment later the pointer moved to
// another and the button let go there in one flush, as a quick hand or a
// loaded machine's slow frame brings them together.
bool QuickDrag(const std::string& display, unsigned long window, int fromX, int fromY, int toX, int toY);
bool PressKeys(const std::string& display, unsigned long window, const std::vector<unsigned long>& keysyms);
// The pointer to the point, then the wheel turned notches towards the user
// (negative: away), a notch at a time.
bool Scroll(const std::string& display, unsigned long window, int x, int y, int notches);
bool TypeText(const std::string& display, unsigned long window, const std::string& text);
// The pointer moved from one point of the window to another in steps evenly
// spread over the given seconds (no button).
bool MovePointerOver(const std::string& display, unsigned long window, int fromX, int fromY, int toX, int toY,
    int steps, double seconds);

// The window's size as the server has it.
struct WindowSize {
    int w = 0;
    int h = 0;
};
WindowSize SizeOf(const std::string& display, unsigned long window);
// Waits up to seconds for the window to take that size.
bool WaitForSize(const std::string& display, unsigned long window, int w, int h, double seconds);
// Waits up to seconds for a window of exactly that title (the same window,
// titled anew).
bool WaitForTitle(const std::string& display, const std::string& title, double seconds);

using qv::test::Picture;
// The window's pixels as the X server holds them (RGB), through xwd.
bool ReadWindowPicture(const std::string& display, unsigned long window, Picture& out);

// A command's standard output (the shell runs it).
std::string Output(const std::string& command);

// A started program; its standard error goes to a file.
class Child {
public:
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const std::string& stderrPath);
    // The exit code, or -1 when it was still running after seconds (it is then killed).
    int Wait(double seconds);
    bool Running();
    // Asks it to end as the desktop does at log-out (SIGTERM): the program
    // closes as if its window were closed.
    void AskToEnd();
    // Ends it at once (SIGKILL), as a crash or a power cut would: nothing is tidied up.
    void Kill();
    // Sends it a signal, by its id.
    void Signal(int signal);
    pid_t Pid() const { return pid; } // -1 once it has ended
    ~Child();

private:
    pid_t pid = -1;
    int status = -1;
};

// Presses Return on a message box until the program that shows it has
// ended, as a teacher would press it again: a box found before it is mapped
// takes no keys yet. The program's exit code.
int DismissUntilEnded(const std::string& display, unsigned long box, Child& program);


} // namespace qvtest
