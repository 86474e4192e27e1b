// The running program: its arguments, its own file and its environment.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qv::platform {

// The arguments after the program name, in UTF-8.
std::vector<std::string> CommandLineArgs();

// The program's own file; empty when it can't be told.
std::filesystem::path ExePath();

// An environment variable's value in UTF-8; empty when unset.
std::string EnvironmentVariable(const char* name);

} // namespace qv::platform
