// The class of the program's main window, by which the "-mcp" bridge tells
// whether a copy of the program is running before it starts one, and a
// second start finds the first copy's window.
#pragma once
#include <cstdint>
#include <string>

#include "core/product.h"

namespace qv::platform {

// The product's one-word name followed by "Window": the Win32 window class,
// and the X window class on Linux.
inline std::string MainWindowClass()
{
    return std::string(kProductName) + "Window";
}

// A top-level window of that class exists (on this user's desktop; on Linux
// the X display the environment names).
bool ProgramWindowExists();

// Brings the main window of the program's process processId to the front,
// restored when minimised, as far as the desktop lets another program do so.
// Nothing happens when there's no such window.
void BringProgramWindowForward(int32_t processId);

} // namespace qv::platform
