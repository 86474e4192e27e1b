// The name of the last command run from the user interface, which the crash
// handler prints in its report. A plain buffer: written on the user-interface
// thread, read without a lock at the moment of a crash.
#pragma once
#include <string_view>

namespace qv::crash {

extern char LastCommand[96];

// Keeps at most the first 95 bytes, each CR and LF as a blank, then a zero
// byte.
void NoteLastCommand(std::string_view name);

} // namespace qv::crash
