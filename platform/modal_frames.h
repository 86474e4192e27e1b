// Frames the program draws while a dialog runs: its own file chooser, or a
// note while the desktop's dialog is open in another window. They run in a
// UI context of their own over the program's window, because the caller is
// in the middle of a frame of the main context, which is left as it was.
#pragma once
#include <functional>

namespace qv {
class MainWindow;
}

namespace qv::platform {

// The window the frames go to. The main loop sets it once the window's
// graphics run and clears it (null) before the window closes.
void SetModalWindow(MainWindow* window);
MainWindow* ModalWindow();

// Runs frames until frame returns false. Each drains the window's events
// into the frames' own context (with the caller's fonts and style), calls
// frame between the UI library's NewFrame and Render, and presents; when
// nothing happens it waits up to idleWaitMs for input. Closing the window
// ends the frames, and the close is passed on afterwards. False, with frame
// never called, when there is no window.
bool RunModalFrames(const std::function<bool()>& frame, int idleWaitMs);

// Waits until done() is true, keeping the window drawn with a note meanwhile
// (or only waiting when there is no window). False when the window was
// closed before that.
bool WaitWithFrames(const std::function<bool()>& done, const char* note);

} // namespace qv::platform
