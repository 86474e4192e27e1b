// Finding a program the way a shell would, without a shell.
#pragma once
#include <filesystem>

namespace qv::platform {

// The program's file in the first folder of PATH that has it as an
// executable file; empty when none does.
std::filesystem::path FindOnPath(const char* name);

} // namespace qv::platform
