// The main window as the entry and the main loop drive it: qv::Host plus
// making the window, starting graphics, and the loop's waits and event drain.
// The application never sees this side; it talks to qv::Host only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/host.h"

namespace qv {

// The saved placement of the main window, as the settings hold it.
struct WindowPlacement {
    HostRect rect;
    bool maximised = false;
};

// What the window asks of the application, and tells it. All are called on
// the UI thread from inside DrainEvents (or a frame); any may be empty.
struct WindowCallbacks {
    std::function<bool()> closeRequested;   // true: the window may go now
    // The desktop ends the session (SIGTERM or SIGINT here, logging off or
    // shutting down on Windows): keep what must be kept; the window then goes
    // without asking, and soon, for the system won't wait long.
    std::function<void()> sessionEnding;
    std::function<void()> drawFrame;        // the window was resized: draw at once
    std::function<void(std::vector<std::string> files, float x, float y)> filesDropped;
    std::function<void()> themeChanged;     // DPI or colour scheme changed
    std::function<bool()> mainWindowShown;  // signed in: the larger minimum size applies
    std::function<WindowPlacement()> savedPlacement; // for RestoreRect and WasMaximised
    // While a tutorial plays or a video is made the real mouse and keys go
    // to it, not to the UI. key is the virtual key of a Key; x and y are
    // client pixels of the mouse.
    std::function<bool()> inputTakenOver;
    std::function<void(TakenInput kind, float x, float y, int key)> takenInput;
};

struct DrainResult {
    bool sawEvent = false;
    bool quit = false;   // the window was destroyed; the loop ends
};

class MainWindow : public Host {
public:
    // The first, fixed-size window: w x h at 96 DPI times the system scale,
    // centred in the primary display's work area, not yet shown.
    virtual bool Open(int w, int h, const std::string& title) = 0;
    // The graphics device on the open window (a hardware device, else the
    // software one). False when neither starts.
    virtual bool StartGraphics() = 0;
    virtual void SetCallbacks(WindowCallbacks callbacks) = 0;
    // The callbacks in force, so that a modal loop can put its own in for a while.
    virtual const WindowCallbacks& Callbacks() const = 0;
    virtual void Show(bool maximised) = 0;
    virtual bool IsMaximised() = 0;
    // The window's normal (not maximised) rectangle, for saving.
    virtual HostRect NormalRect() = 0;

    // The loop's waits. WaitEvents returns early when an event (or a Wake)
    // arrives; WaitFrameLatency waits for the swap chain when it can.
    virtual void WaitEvents(int timeoutMs) = 0;
    virtual void WaitFrameLatency() = 0;
    virtual DrainResult DrainEvents() = 0;
    virtual bool IsMinimised() = 0;
    virtual void WaitWhileMinimised() = 0;

    // The ordered release at shut-down: capture targets, then the device,
    // then the window.
    virtual void Close() = 0;

    // What the user is told when StartGraphics fails; it names the graphics API.
    virtual const char* GraphicsFailedMessage() = 0;
    // Why nobody could see the window or a box, "" when they could.
    virtual std::string NoDisplayReason() { return ""; }
};

// The desktop's window.
std::unique_ptr<MainWindow> MakeMainWindow();

} // namespace qv
