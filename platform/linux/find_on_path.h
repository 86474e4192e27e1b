// Programs of the desktop that the Linux build runs by name.
#pragma once
#include <filesystem>

namespace qv::platform {

// The program's file in a folder of PATH; empty when there is none.
std::filesystem::path FindOnPath(const char* name);

} // namespace qv::platform
