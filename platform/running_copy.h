// Whether a copy of this program is running with its window, for the "-mcp"
// bridge, which must not start a second one.
#pragma once

namespace qv::platform {

// Windows: a top-level window of the program's window class exists. Linux:
// a process of this user runs the program's own file, not as a bridge.
bool ProgramWindowExists();

} // namespace qv::platform
