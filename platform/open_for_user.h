// Opening a finished file or folder for the user with the program the
// desktop chooses for it.
#pragma once
#include <string>

namespace qv::platform {

// Hands the path (UTF-8) to the desktop's opener as one argument, never
// through a shell; whether the opener started. It doesn't wait.
bool OpenForUser(const std::string& path);

} // namespace qv::platform
