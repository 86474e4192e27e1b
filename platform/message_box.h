// The start-up error box, shown before (or instead of) the main window.
#pragma once
#include <string>

namespace qv::platform {

// An error box with no owner; it returns when the user dismisses it. The text
// also goes to standard error, for a machine with no one to see the box.
void ShowErrorBox(const std::string& caption, const std::string& text);

// Why no window or box can be seen on this computer, "" when one can: a
// Linux session with neither DISPLAY nor WAYLAND_DISPLAY, where the window
// would open on a driver that shows nothing.
std::string NoDisplayReason();

} // namespace qv::platform
