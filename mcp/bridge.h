// The "-mcp" mode: a window-less bridge between an outside assistant's
// standard input and output and the running program (mcp/stdio_bridge.h).
#pragma once

namespace qv {
struct StartOptions;
}

namespace qv::mcp {

// Reads and forwards until standard input ends. The process's exit code: 0
// at the end of input, 2 when standard input or output is missing. Only the
// options' data-folder choice is used, for a copy it starts.
int RunStdioBridge(const StartOptions& options);

} // namespace qv::mcp
